/*
 * Mirrors the save state as an icon, a label and a tap action, all set together in refresh
 * whenever the state or the language changes. Colours are not stored but derived from the state
 * when asked for. A tap after a failed save runs retry, which saves again through the state and
 * speaks up only if that fails too.
 */
#include "features/generator/presentation/editor/frame/TemplateSaveIndicator.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "features/generator/presentation/editor/frame/TemplateEditorNotes.h"

#include <QHBoxLayout>

namespace vrex {

namespace {

// Idle, pending and saving share the theme's secondary text colour; only the two outcomes have
// fixed colours of their own.
QColor templateSaveColour(const AppTheme& t, TemplateSaveState state)
{
    switch (state) {
    case TemplateSaveState::saved: return brand::successGreen;
    case TemplateSaveState::error: return brand::errorRed;
    default: return t.colors.textSecondary;
    }
}

}  // namespace

TemplateSaveIndicator::TemplateSaveIndicator(TemplateEditorState& state, QWidget* parent)
    : KeyTapDetector(parent), state_(state)
{
    namespace m = templateSaveIndicatorMetrics;
    setObjectName(QStringLiteral("templateSaveIndicator"));
    setRingRadius(m::ringRadius);
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(m::sidePadding, m::verticalPadding, m::sidePadding, m::verticalPadding);
    row->setSpacing(m::gap);
    icon_ = new IconView(glyphIcon(Glyph::cloudUpload), m::iconSize,
                         [this](const AppTheme& t) { return templateSaveColour(t, state_.saveState()); });
    label_ = new StyledText(QString(), [this](const AppTheme& t) {
        return TextStyle{.size = m::textSize, .weight = m::textWeight, .color = templateSaveColour(t, state_.saveState())};
    });
    label_->setMaxLines(1);
    row->addWidget(icon_);
    row->addWidget(label_);
    setChild(content);
    connect(&state_, &TemplateEditorState::stateChanged, this, [this] { refresh(); });
    watchL10n(this, [this](const l10n::AppLocalizations&) { refresh(); });
    refresh();
}

QString TemplateSaveIndicator::text() const
{
    return label_->text();
}

void TemplateSaveIndicator::refresh()
{
    const auto l = l10nOf(this);
    const TemplateSaveState s = state_.saveState();
    setVisible(s != TemplateSaveState::idle);
    switch (s) {
    // The icon is left as it was, since the whole indicator is hidden while idle.
    case TemplateSaveState::idle: label_->setText(QString()); break;
    // Waiting and writing look the same, so nothing changes on screen when a waiting save begins.
    case TemplateSaveState::pending:
    case TemplateSaveState::saving:
        icon_->setIcon(glyphIcon(Glyph::cloudUpload));
        label_->setText(l->genSavingLabel());
        break;
    case TemplateSaveState::saved:
        icon_->setIcon(glyphIcon(Glyph::checkCircle));
        label_->setText(l->commonSaved());
        break;
    case TemplateSaveState::error:
        icon_->setIcon(glyphIcon(Glyph::cloudOff));
        label_->setText(l->tedNotSaved());
        break;
    }
    // Only a failed save is a button.
    if (s == TemplateSaveState::error) {
        // A tap handler cannot await, so the coroutine is started on its own.
        setOnTap([this] { runUnawaited(retry()); });
    } else {
        setOnTap(nullptr);
    }
    // Must follow the switch, because it copies the label's new text for screen readers.
    setAccessibleName(label_->text());
    // The colour depends on the save state, which neither widget is told about, so both are asked
    // to repaint.
    icon_->update();
    label_->update();
    // The label's width differs from state to state, so the app bar has to measure it again.
    updateGeometry();
}

// Does nothing unless the last save failed, so a call that comes after the state has moved on
// starts no second save. After the wait the state is read again: only a repeated failure shows a
// note.
QCoro::Task<> TemplateSaveIndicator::retry()
{
    if (state_.saveState() != TemplateSaveState::error) co_return;
    // The wait is bound to this widget's lifetime, because the lines after it use its members.
    co_await whileAlive(this, state_.saveNow());
    if (state_.saveState() != TemplateSaveState::error) co_return;
    const auto l = l10nOf(this);
    showTemplateEditorNote(this, l->errorGeneric() + QStringLiteral(" (") + state_.saveError().value_or(QString()) +
                                     QStringLiteral(")"));
}

}  // namespace vrex
