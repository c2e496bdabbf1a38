/*
 * Presents the wall's sections for editing: the total on top, then a list of rows, then the button
 * that adds a section. Edits go to the editor state, either directly from a control or after a
 * number dialog, and stateChanged brings the result back through refresh. The rows hold an index
 * rather than a section, and refresh hands them the current section each time. The row widgets are
 * rebuilt just when the number of sections changes, so rows_ and the layout always describe the
 * same set.
 */
#include "features/generator/presentation/editor/panels/TemplateSectionsPanel.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/controls/InfoDot.h"
#include "features/generator/domain/WallGeometry.h"
#include "features/generator/presentation/editor/TemplateEditorState.h"
#include "features/generator/presentation/editor/TemplateStep.h"
#include "features/generator/presentation/editor/panels/AskTemplateNumber.h"
#include "features/generator/presentation/editor/panels/TemplateSectionRow.h"
#include "features/generator/presentation/editor/panels/TemplateStepper.h"

#include <QPainter>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vrex {

namespace {

// A thin rule in the border colour.
class TemplateSectionsDivider : public QWidget {
public:
    TemplateSectionsDivider() { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The theme is looked up at each paint, so the rule takes the colour in force at that
        // time.
        p.fillRect(rect(), themeOf(this)->colors.border);
    }
};

}  // namespace

TemplateSectionsPanel::TemplateSectionsPanel(TemplateEditorState& state, QWidget* parent) : QWidget(parent), state_(state)
{
    namespace m = templateSectionsMetrics;
    setObjectName(QStringLiteral("templateSectionsPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* helpRow = new QHBoxLayout;
    // The stretch comes first, so the help dot added later by the language watcher lands at the
    // right end.
    helpRow->addStretch(1);
    column->addLayout(helpRow);

    auto* totalRow = new QHBoxLayout;
    totalTitle_ = new StyledText(QString(), [](const AppTheme& t) {
        TextStyle style = t.text.bodyMedium;
        style.weight = 700;
        style.color = t.colors.textPrimary;
        return style;
    });
    totalRow->addWidget(totalTitle_, 1, Qt::AlignVCenter);
    // Both buttons read the total from the state at the click, so they step by 0.1 m from the
    // current value and not from the rounded text on screen.
    total_ = new TemplateStepper({.minus = [this] { state_.setTotal(state_.wallTemplate()->totalLengthM() - 0.1); },
                                  .plus = [this] { state_.setTotal(state_.wallTemplate()->totalLengthM() + 0.1); },
                                  .tapValue = [this] { askTotal(); }});
    total_->setObjectName(QStringLiteral("templateTotalStepper"));
    totalRow->addWidget(total_, 0, Qt::AlignVCenter);
    column->addLayout(totalRow);

    fromFloor_ = new StyledText(QString(), [](const AppTheme& t) {
        TextStyle style = t.text.bodySmall;
        style.color = t.colors.textMuted;
        return style;
    });
    fromFloor_->setObjectName(QStringLiteral("templateFromFloor"));
    column->addWidget(fromFloor_);
    warning_ = new StyledText(QString(), [](const AppTheme& t) {
        TextStyle style = t.text.bodySmall;
        style.color = brand::warningAmber;
        return style;
    });
    warning_->setObjectName(QStringLiteral("templateGeometryWarning"));
    warning_->setContentsMargins(0, m::warnGap, 0, 0);
    column->addWidget(warning_);

    column->addSpacing(m::dividerGap / 2);
    column->addWidget(new TemplateSectionsDivider);
    column->addSpacing(m::dividerGap / 2);

    // Left empty here; refresh fills it once a template exists.
    rowsColumn_ = new QVBoxLayout;
    rowsColumn_->setSpacing(0);
    column->addLayout(rowsColumn_);

    add_ = new ActionButton(QString(), [this] { state_.addSection(); }, [](const AppTheme& t) { return t.textButton; });
    add_->setIcon(glyphIcon(Glyph::add), m::addIcon);
    add_->setObjectName(QStringLiteral("templateAddSection"));
    column->addWidget(add_, 0, Qt::AlignLeft);
    column->addStretch(1);

    // Ends with refresh because the height above the floor and the warning are also translated
    // texts, and they are set there.
    watchL10n(this, [this, helpRow](const l10n::AppLocalizations& l) {
        // The explanation is fixed at construction: a new language makes a new dot.
        delete help_;
        help_ = new InfoDot(l.tedSectionsHelp());
        help_->setObjectName(QStringLiteral("templateSectionsHelp"));
        helpRow->addWidget(help_);
        totalTitle_->setText(l.tedTotalHeight());
        add_->setLabel(l.tedAddSlope());
        refresh();
    });
    connect(&state_, &TemplateEditorState::stateChanged, this, &TemplateSectionsPanel::refresh);
    refresh();
}

// Safe to call repeatedly: it writes the state's values into existing widgets and touches the set
// of rows only if the count differs. Without a template nothing is changed.
void TemplateSectionsPanel::refresh()
{
    const std::optional<WallTemplate>& wallTemplate = state_.wallTemplate();
    if (!wallTemplate) return;
    const auto l = catalogueOrFallback(this);
    const bool editable = state_.canEdit();
    const QList<WallSection>& sections = wallTemplate->sections();
    const int count = int(sections.size());
    // Computed afresh from the current template. It gives the height above the floor, which
    // differs from the length along the surface when sections lean, and tells whether the geometry
    // could be solved.
    const WallGeometry geometry(*wallTemplate);

    total_->setValueText(meters(wallTemplate->totalLengthM()));
    total_->setActive(editable);
    fromFloor_->setText(l->tedFromGround(meters(geometry.totalHeight())));
    warning_->setText(l->tedGeometryWarn());
    warning_->setVisible(!geometry.solved());

    // A change of length or angle keeps the count and so the row widgets; rebuilding each time
    // would destroy a slider while it is being dragged.
    if (int(rows_.size()) != count) {
        for (TemplateSectionRow* row : rows_) delete row;
        // The pointers are dangling after the deletion above. The layout needs no cleanup, since
        // Qt takes a deleted widget out of its layout.
        rows_.clear();
        // From the ceiling down, as the sections lie on the photo.
        for (int index = count - 1; index >= 0; --index) {
            // The index is captured by value and stays right as long as the count does. Length and
            // angle are sent separately, with nullopt in place of the one that was not edited.
            TemplateSectionRow::Actions actions{
                .setLength = [this, index](double length) { state_.setSection(index, length, std::nullopt); },
                .setAngle = [this, index](double angle) { state_.setSection(index, std::nullopt, angle); },
                .askLength = [this, index] { askLength(index); },
                .merge = [this, index] { state_.removeSection(index); }};
            auto* row = new TemplateSectionRow(index, std::move(actions));
            rowsColumn_->addWidget(row);
            rows_.push_back(row);
        }
    }
    // Rows run opposite to sections: with three sections, rows_[0] has index 2. The section is
    // therefore looked up by the row's own index, not by its position in rows_.
    for (TemplateSectionRow* row : rows_) row->show(count, sections[row->index()], editable, count >= 2);
    // Disappears at the maximum number of sections and comes back after a merge.
    add_->setVisible(editable && count < TemplateEditorState::kMaxSections);
}

// Asks for the total in a dialog, starting from the current value, and writes the answer to the
// state. Returns at once; the rest happens when the dialog is answered.
void TemplateSectionsPanel::askTotal()
{
    // The panel is passed as a parameter and not captured: a coroutine copies its parameters into
    // its frame, but captures live in the lambda object, which is gone at the end of this
    // statement while the dialog is still open.
    runUnawaited([](TemplateSectionsPanel* self) -> QCoro::Task<> {
        if (!self->state_.wallTemplate()) co_return;
        const auto l = catalogueOrFallback(self);
        // The wait is bound to the panel with whileAlive, because the code after it uses self
        // again.
        auto asking = whileAlive(self, askTemplateNumber(self, l->tedTotalHeightAlong(), self->state_.wallTemplate()->totalLengthM()));
        const std::optional<double> total = co_await asking;
        // Tests whether there is an answer, not its size, so an entered 0 is passed on too. An
        // empty result leaves the total alone.
        if (total) self->state_.setTotal(*total);
    }(this));
}

// The same course as askTotal for a single section. The index counts from 0 at the floor, while
// the dialog's label counts from 1, so index 1 is asked for as section 2.
void TemplateSectionsPanel::askLength(int index)
{
    runUnawaited([](TemplateSectionsPanel* self, int index) -> QCoro::Task<> {
        const std::optional<WallTemplate>& wallTemplate = self->state_.wallTemplate();
        // Both checks come before sections()[index] is read, which requires an index within the
        // list.
        if (!wallTemplate || index >= wallTemplate->sections().size()) co_return;
        const auto l = catalogueOrFallback(self);
        auto asking = whileAlive(self, askTemplateNumber(self, l->tedSectionLength(index + 1), wallTemplate->sections()[index].lengthM));
        const std::optional<double> length = co_await asking;
        // The length is handed over as the optional it came in; nullopt stands for the angle,
        // which was not asked for.
        if (length) self->state_.setSection(index, length, std::nullopt);
    }(this, index));
}

}  // namespace vrex
