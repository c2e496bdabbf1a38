/*
 * Builds the holds step's panel: the hold count with undo, the tool and dot size pickers, and the
 * detection button with its note. Controls write only to the shared TemplateEditorState, and
 * refresh copies the state back into the widgets on stateChanged or a language change, so what is
 * selected on screen follows the state and not the click. Detection is started from here but runs
 * in TemplateDetection, which reports through the same state.
 */
#include "features/generator/presentation/editor/panels/TemplateHoldsPanel.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/Icons.h"
#include "core/widgets/SoftButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/controls/WrapRow.h"
#include "features/generator/presentation/editor/TemplateEditorState.h"
#include "features/generator/presentation/editor/panels/TemplateDetection.h"
#include "features/generator/presentation/editor/panels/TemplateDotSizeButton.h"
#include "features/generator/presentation/editor/panels/TemplatePanelParts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vrex {

namespace templateHoldsMetrics {
inline constexpr int toolsGap = 6;
inline constexpr int readOnlyGap = 4;
inline constexpr int detectGap = 8;
inline constexpr int noteGap = 4;
inline constexpr int detectHeight = 44;
inline constexpr int wrapSpacing = 10;
inline constexpr int wrapRunSpacing = 6;
inline constexpr int sizesSpacing = 6;
inline constexpr QColor detectColour = brand::blue;
}  // namespace templateHoldsMetrics

// The shortcut as a suffix for a label, with its leading space: "A" gives " (A)".
QString TemplateHoldsPanel::keyHint(const QString& letter) { return QStringLiteral(" (") + letter + QLatin1Char(')'); }

TemplateHoldsPanel::TemplateHoldsPanel(TemplateEditorState& state, QWidget* parent) : QWidget(parent), state_(state)
{
    namespace m = templateHoldsMetrics;
    setObjectName(QStringLiteral("templateHoldsPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    countRow_ = new TemplateCountRow([this] { state_.undoHolds(); });
    column->addWidget(countRow_);
    // A widget of fixed height instead of layout spacing, because refresh has to hide it while
    // editing.
    readOnlyGap_ = new QWidget;
    readOnlyGap_->setFixedHeight(m::readOnlyGap);
    column->addWidget(readOnlyGap_);

    // The segments' order must match the values of HoldTool: the chosen index is cast to the enum
    // here, and refresh casts the tool back to an index. Reordering one side alone would select
    // the wrong tool.
    tools_ = new SegmentedControl({{.glyph = Glyph::circle, .objectName = QStringLiteral("templateToolDot")},
                                   {.glyph = Glyph::gesture, .objectName = QStringLiteral("templateToolDraw")},
                                   {.glyph = Glyph::clear, .objectName = QStringLiteral("templateToolErase")}},
                                  templateChoiceStyle());
    tools_->setObjectName(QStringLiteral("templateTools"));
    tools_->setOnChoose([this](int index) { state_.setTool(static_cast<HoldTool>(index)); });
    sizesRow_ = new QWidget;
    auto* sizes = new QHBoxLayout(sizesRow_);
    sizes->setContentsMargins(0, 0, 0, 0);
    sizes->setSpacing(m::sizesSpacing);
    for (int size = 0; size < 3; ++size) {
        // size is captured by value, so each button keeps its own number after the loop moves on.
        dotSizes_[size] = new TemplateDotSizeButton(size, [this, size] { state_.setDotSize(size); });
        sizes->addWidget(dotSizes_[size]);
    }
    toolsRow_ = new WrapRow({tools_, sizesRow_}, m::wrapSpacing, m::wrapRunSpacing);
    toolsRow_->setCentred(true);
    // The wrapper carries the margins above and below the tools, so hiding it removes the gaps
    // too.
    toolsBox_ = new QWidget;
    auto* toolsColumn = new QVBoxLayout(toolsBox_);
    toolsColumn->setContentsMargins(0, m::toolsGap, 0, m::toolsGap);
    toolsColumn->addWidget(toolsRow_);
    column->addWidget(toolsBox_);

    column->addSpacing(m::detectGap);
    // Label and action start empty, since refresh sets both according to whether a detection is
    // running.
    detect_ = new VrexSoftButton(QString(), nullptr, glyphIcon(Glyph::autoAwesome),
                                 {.colour = m::detectColour, .fullWidth = false, .minHeight = m::detectHeight});
    detect_->setObjectName(QStringLiteral("templateDetectButton"));
    column->addWidget(detect_, 0, Qt::AlignLeft);
    note_ = new StyledText(QString(), templateHintStyle);
    note_->setObjectName(QStringLiteral("templateDetectNote"));
    // The note sits in a box with its gap as top margin, so no empty space is left when there is
    // no note.
    noteBox_ = new QWidget;
    auto* noteColumn = new QVBoxLayout(noteBox_);
    noteColumn->setContentsMargins(0, m::noteGap, 0, 0);
    noteColumn->addWidget(note_);
    column->addWidget(noteBox_);

    connect(&state_, &TemplateEditorState::stateChanged, this, &TemplateHoldsPanel::refresh);
    watchL10n(this, [this](const l10n::AppLocalizations&) { refresh(); });
}

void TemplateHoldsPanel::refresh()
{
    const auto l = catalogueOrFallback(this);
    const bool edit = state_.canEdit();
    const auto& t = state_.wallTemplate();
    const int count = t ? int(t->holds().size()) : 0;
    countRow_->setTitle(l->tedHoldsCount(count));
    countRow_->setHelp(edit ? l->tedDotHelp() + QStringLiteral("\n\n") + l->tedDrawHelp() + QStringLiteral("\n\n") +
                                  l->tedEraseHelp()
                            : l->tedHoldsAll());
    countRow_->setUndo(edit, !state_.undoStack().isEmpty());
    readOnlyGap_->setVisible(!edit);

    toolsBox_->setVisible(edit);
    tools_->setLabel(0, l->tedToolDot() + keyHint(QStringLiteral("A")));
    tools_->setLabel(1, l->tedToolDraw() + keyHint(QStringLiteral("S")));
    tools_->setLabel(2, l->tedToolErase() + keyHint(QStringLiteral("D")));
    tools_->setSelected(static_cast<int>(state_.tool()));
    const bool dotTool = state_.tool() == HoldTool::dot;
    // True when the row's state differs from the wanted one: hidden with the dot tool, or shown
    // with another. isHidden reads the row's own flag, whereas isVisible would also be false
    // whenever toolsBox_ is hidden.
    if (sizesRow_->isHidden() == dotTool) {
        sizesRow_->setVisible(dotTool);
        // The row's wanted size changes with the sizes shown or hidden, so the layout is told to
        // ask for it again.
        toolsRow_->updateGeometry();
    }
    for (TemplateDotSizeButton* button : dotSizes_) button->setSelected(button->dotSize() == state_.dotSize());

    detect_->setVisible(edit);
    // While a run is on, the label carries the elapsed seconds and the action is removed, so a
    // press cannot start another run.
    if (state_.detecting()) {
        detect_->setLabel(l->tedDetecting(QString::number(state_.detectSeconds())));
        detect_->setAction(nullptr);
    } else {
        detect_->setLabel(l->tedDetectAll());
        // detectAll is a coroutine that may wait for a dialog or the model, so the press starts it
        // and returns at once.
        detect_->setAction([this] { runUnawaited(TemplateDetection::detectAll(state_, this)); });
    }
    const std::optional<QString>& note = state_.detectNote();
    // The note needs both edit rights and a text; its label is cleared when there is none, so no
    // old message remains.
    noteBox_->setVisible(edit && note.has_value());
    note_->setText(note.value_or(QString()));
}

}  // namespace vrex
