/*
 * Shows an announced release as a strip with an icon, a title, a help button and an update button.
 * The base class follows the provider, keeps the last announcement and shows or hides itself by
 * it, while each subclass fills in a Look, calls build() from its constructor and paints its own
 * background or divider. The subscription begins in the base constructor, before the row exists,
 * so the text code has to cope with missing widgets.
 */
#include "core/update/UpdateNotices.h"

#include "app/l10n/AppLocalizations.h"
#include "core/theme/LookColours.h"
#include "core/theme/ThemeScope.h"
#include "core/update/AppUpdateProvider.h"
#include "core/update/WhatsNew.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/WidgetCatalogue.h"
#include "platform/providers/WidgetRef.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace vrex {

UpdateNotice::UpdateNotice(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Nothing to show until a release is announced.
    setVisible(false);
    // Two levels of "nothing" meet here. A null pointer means there is no value to go by, and the
    // notice stays as it is; a pointer to an empty optional is an answer without a release, and
    // present() then hides the notice.
    providers::watch(
        this, appUpdateProvider,
        [this](const providers::AsyncValue<std::optional<AppUpdateInfo>>& value) {
            // Loading again or failed: the last announcement stays.
            if (const auto* info = value.valueOrNull()) present(*info);
        },
        [](std::exception_ptr) {});
}

void UpdateNotice::build(const Look& look)
{
    // The layout is installed on the notice itself, and a widget takes one layout, so build() is
    // meant to run once per notice.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(look.margins);
    row->setSpacing(0);
    row->addWidget(new IconView(glyphIcon(Glyph::systemUpdate), look.iconSize, look.iconColour));
    row->addSpacing(look.iconGap);
    title_ = new StyledText(QString(), look.titleStyle);
    title_->setMaxLines(2);
    title_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addWidget(title_, 1, Qt::AlignVCenter);
    row->addSpacing(look.spacing);
    help_ = new HitArea(new IconView(glyphIcon(Glyph::helpOutline), look.helpIcon, look.helpColour),
                        [this] {
                            // The announcement is read at the tap, not when the row is built, so
                            // the notes belong to the release shown at that moment.
                            if (shown_) runUnawaited(showWhatsNew(this, *shown_));
                        },
                        QString(), look.helpSize);
    row->addWidget(help_);
    row->addSpacing(look.spacing);
    update_ = new ActionButton(QString(), [this] { runUnawaited(startUpdate(this)); }, look.buttonStyle);
    row->addWidget(update_);
}

void UpdateNotice::present(const std::optional<AppUpdateInfo>& info)
{
    // Stored first, because refreshTexts() reads it; the texts are then in place before the notice
    // becomes visible.
    shown_ = info;
    refreshTexts();
    setVisible(shown_.has_value());
}

void UpdateNotice::refreshTexts()
{
    // The title is null until build() has run. The help and update buttons are made in the same
    // call, so this one test covers all three.
    if (!title_) return;
    const auto l = catalogueOrFallback(this);
    title_->setText(shown_ ? l->updateNewVersionTitle(shown_->version) : QString());
    title_->setAccessibleName(title_->text());
    help_->setToolTip(l->updateWhatsNewTitle());
    help_->setAccessibleName(l->updateWhatsNewTitle());
    update_->setLabel(l->updateNow());
    update_->setAccessibleName(l->updateNow());
}

bool UpdateNotice::event(QEvent* event)
{
    // The language of the place is known once the notice is placed.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) refreshTexts();
    return QWidget::event(event);
}

UpdateAvailableBanner::UpdateAvailableBanner(QWidget* parent) : UpdateNotice(parent)
{
    namespace m = updateBannerMetrics;
    Look look;
    look.margins = QMargins(m::paddingH, m::paddingV, m::paddingH, m::paddingV);
    look.iconGap = m::gap;
    look.spacing = 4;
    look.iconColour = [](const AppTheme&) { return brand::white; };
    look.titleStyle = [](const AppTheme& t) {
        TextStyle style = t.text.titleMedium;
        style.size = updateBannerMetrics::titleSize;
        style.weight = 700;
        style.color = brand::white;
        return style;
    };
    look.helpColour = [](const AppTheme&) { return brand::white; };
    look.buttonStyle = [](const AppTheme& t) {
        // Starts from the theme's filled button and replaces just its colours, so that it stands
        // out as white on the blue card.
        ButtonStyle s = t.filledButton;
        s.background = brand::white;
        s.foreground = brand::blue;
        s.text.color = brand::blue;
        return s;
    };
    look.iconSize = m::iconSize;
    look.helpSize = m::helpSize;
    look.helpIcon = m::helpIcon;
    build(look);
}

void UpdateAvailableBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The gradient spans the current width and is made anew at each paint, so it still ends at the
    // right edge after a resize.
    QLinearGradient gradient(QPointF(0, 0), QPointF(width(), 0));
    gradient.setColorAt(0, updateBannerColours.start);
    gradient.setColorAt(1, updateBannerColours.end);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(QRectF(rect()), updateBannerMetrics::radius, updateBannerMetrics::radius);
}

UpdateAvailableRow::UpdateAvailableRow(QWidget* parent) : UpdateNotice(parent)
{
    namespace m = updateRowMetrics;
    Look look;
    // One more at the bottom for the divider.
    look.margins = QMargins(m::paddingH, m::paddingV, m::paddingH, m::paddingV + 1);
    // What remains between the icon and the text's start: 56 - 16 - 24 = 16. The title thereby
    // begins at the same x as the divider.
    look.iconGap = m::textIndent - m::paddingH - m::iconSize;
    look.spacing = m::trailingGap;
    look.iconColour = [](const AppTheme& t) { return t.colors.accent; };
    look.titleStyle = [](const AppTheme& t) {
        TextStyle style = t.text.bodyLarge;
        style.size = updateRowMetrics::titleSize;
        style.weight = 700;
        style.lineHeight = 0;
        style.color = t.colors.accent;
        return style;
    };
    look.helpColour = [](const AppTheme& t) { return t.colors.textSecondary; };
    look.buttonStyle = [](const AppTheme& t) { return t.filledButton; };
    look.iconSize = m::iconSize;
    look.helpSize = m::helpSize;
    look.helpIcon = m::helpIcon;
    build(look);
    // The extra pixel is the divider's, which leaves the full 56 for the row's content.
    setMinimumHeight(m::minHeight + 1);
    // The divider's colour is looked up in paintEvent(), so a change of theme has to ask for a
    // repaint.
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void UpdateAvailableRow::paintEvent(QPaintEvent*)
{
    // The divider under the row, from where the text starts.
    QPainter painter(this);
    // In a row 300 wide the line starts at 56 and is 244 long, on the last pixel row that the
    // bottom margin keeps free.
    painter.fillRect(QRect(updateRowMetrics::textIndent, height() - 1, width() - updateRowMetrics::textIndent, 1),
                     colorsOf(this).border);
}

}  // namespace vrex
