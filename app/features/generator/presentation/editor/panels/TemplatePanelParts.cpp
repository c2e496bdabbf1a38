/*
 * Supplies the shared look of the editor's panels as style functions, and the row that heads a
 * hold panel. The style functions copy from the theme or fill a fresh style, so a caller can
 * change the result without touching the theme. The count row keeps the help text and the undo
 * state itself: its information dialog and the undo button's style read them when they run, so the
 * setters may be called in any order and at any time after construction.
 */
#include "features/generator/presentation/editor/panels/TemplatePanelParts.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/controls/InfoDot.h"
#include "core/widgets/dialogs/InfoDialog.h"

#include <QHBoxLayout>

namespace vrex {

TextStyle templateHintStyle(const AppTheme& theme)
{
    TextStyle style = theme.text.bodyMedium;
    style.size = templatePanelPartsMetrics::hintSize;
    style.lineHeight = templatePanelPartsMetrics::hintLineHeight;
    style.color = theme.colors.textSecondary;
    return style;
}

SegmentedControlStyle templateChoiceStyle()
{
    SegmentedControlStyle style;
    style.wrap = false;
    style.paddingX = 12;
    style.paddingY = 7;
    style.radius = 10;
    style.borderWidth = 1;
    style.gap = 4;
    style.iconSize = templatePanelPartsMetrics::iconSize;
    style.iconGap = 6;
    style.content = SegmentedControlStyle::Content::leading;
    style.label = [](const AppTheme& t) { return t.text.labelLarge; };
    style.weight = 500;
    style.selectedWeight = 700;
    style.widthAtSelectedWeight = true;
    style.colours = [](const AppTheme& t, double selection, bool hovered) {
        SegmentColours colours;
        // The two tints add up: a chosen segment has 0.14 of the accent, a hovered unchosen one
        // 0.05, a hovered chosen one 0.19. Values of selection between 0 and 1 blend the fill,
        // border and content together.
        colours.fill = withOpacity(t.colors.accent, 0.14 * selection + (hovered ? 0.05 : 0.0));
        colours.border = lerpColor(t.colors.border, t.colors.accent, selection);
        colours.content = lerpColor(t.colors.textSecondary, t.colors.accent, selection);
        return colours;
    };
    return style;
}

// Here `enabled` changes the colours alone; the caller still has to disable the button itself.
ButtonStyle templateCompactButtonStyle(const AppTheme& theme, bool tonal, bool enabled)
{
    ButtonStyle style = tonal ? theme.tonalButton : theme.outlinedButton;
    style.minHeight = 34;
    style.padding = QMargins(12, 0, 14, 0);
    style.text = theme.text.labelLarge;
    style.text.weight = 600;
    if (!enabled) {
        style.foreground = withOpacity(style.foreground, 0.45);
        style.background = withOpacity(style.background, 0.5);
        style.side = withOpacity(style.side, 0.5);
    }
    return style;
}

TemplateCountRow::TemplateCountRow(std::function<void()> onUndo, QWidget* parent)
    : QWidget(parent), onUndo_(std::move(onUndo))
{
    namespace m = templatePanelPartsMetrics;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    title_ = new StyledText(QString(), [](const AppTheme& t) {
        TextStyle style = t.text.titleMedium;
        style.size = m::titleSize;
        style.weight = m::titleWeight;
        style.color = t.colors.textPrimary;
        return style;
    });
    title_->setObjectName(QStringLiteral("templateCountTitle"));
    row->addWidget(title_, 1, Qt::AlignVCenter);
    // Title and help are read at the click, so the dialog shows what was set last. A blank line in
    // the help separates paragraphs: "A\n\nB" becomes two.
    info_ = new InfoDotButton([this] {
        InfoDialogOptions options{.title = title_->text(), .paragraphs = help_.split(QStringLiteral("\n\n"))};
        runUnawaited(showInfoDialog(options));
    });
    info_->setObjectName(QStringLiteral("templateCountInfo"));
    row->addWidget(info_);
    undo_ = new ActionButton(QString(), {}, [this](const AppTheme& t) {
        ButtonStyle style = t.textButton;
        style.minHeight = 36;
        style.padding = QMargins(8, 0, 10, 0);
        // Runs for as long as the button asks for its style, so it reads the member rather than a
        // copied flag.
        if (!undoEnabled_) style.foreground = withOpacity(t.colors.textMuted, 0.7);
        return style;
    });
    undo_->setObjectName(QStringLiteral("templateUndoButton"));
    undo_->setIcon(glyphIcon(Glyph::restartAlt), m::iconSize);
    row->addWidget(undo_);
    watchL10n(this, [this](const l10n::AppLocalizations& l) { undo_->setLabel(l.tedUndoHolds()); });
}

void TemplateCountRow::setTitle(const QString& title) { title_->setText(title); }

void TemplateCountRow::setHelp(const QString& help) { help_ = help; }

// Brings visibility, enabled state, colour and action into step. No action is attached at
// construction, so the undo button does nothing until this has been called with `enabled` true.
void TemplateCountRow::setUndo(bool shown, bool enabled)
{
    undo_->setVisible(shown);
    undo_->setEnabled(enabled);
    // The flag has to change before the repaint is requested, because the style function reads it.
    // It starts as true, so a first call with false also repaints.
    if (undoEnabled_ != enabled) {
        undoEnabled_ = enabled;
        undo_->update();
    }
    // The callback stays in onUndo_, so it can be attached again after the button was disabled.
    undo_->setAction(enabled ? onUndo_ : std::function<void()>());
}

}  // namespace vrex
