/*
 * Draws the notices of the live page: a tinted banner, a version of it with a retry button, and a
 * centred waiting message. The banner with retry extends the plain one by adding a button to the
 * row its base constructor laid out, so the two depend on the same layout.
 */
#include "features/competitions/presentation/live/CompLiveBanners.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/dialogs/DialogFrame.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace vrex {

namespace liveBannerLook = compLiveBannerMetrics;

CompLiveBanner::CompLiveBanner(QIcon icon, QString text, QColor colour, QWidget* parent)
    : QWidget(parent), colour_(colour)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(liveBannerLook::padding, liveBannerLook::padding, liveBannerLook::padding, liveBannerLook::padding);
    row->setSpacing(liveBannerLook::gap);
    // The icon gets a copy of the banner's colour and ignores the theme passed in, so it stays the
    // same in light and dark mode, while the text below takes its colour from the theme.
    row->addWidget(new IconView(std::move(icon), liveBannerLook::iconSize, [colour](const AppTheme&) { return colour; }, this), 0,
                   Qt::AlignVCenter);
    text_ = new StyledText(std::move(text), [](const AppTheme& t) { return t.text.bodyMedium.withColor(t.colors.textPrimary); },
                           this);
    // The stretch gives the text all the spare width and pushes a widget added after it to the far
    // end of the row.
    row->addWidget(text_, 1, Qt::AlignVCenter);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void CompLiveBanner::setText(const QString& text)
{
    text_->setText(text);
}

void CompLiveBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), liveBannerLook::radius, liveBannerLook::radius);
    // Only the background is painted here, at 14 % opacity, so whatever lies behind the banner
    // shows through; the icon and text are child widgets drawn on top.
    painter.fillPath(box, withOpacity(colour_, liveBannerLook::tint));
}

CompSyncProblemBanner::CompSyncProblemBanner(std::function<void()> onRetry, QWidget* parent)
    : CompLiveBanner(glyphIcon(Glyph::warningAmber), QString(), brand::errorRed, parent)
{
    setObjectName(QStringLiteral("compSyncProblem"));
    retry_ = new ActionButton(QString(), std::move(onRetry), dialogTextButtonStyle(), this);
    retry_->setObjectName(QStringLiteral("compSyncRetry"));
    // The cast relies on the base constructor having installed a QHBoxLayout. If that layout
    // changes type, this line has to change with it.
    static_cast<QHBoxLayout*>(layout())->addWidget(retry_, 0, Qt::AlignVCenter);
    // The banner and its button start with empty texts, and both are set only in this callback.
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        setText(l.compSyncProblemBanner());
        retry_->setLabel(l.compSyncRetry());
    });
}

CompLiveWaiting::CompLiveWaiting(QString text, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(liveBannerLook::side, liveBannerLook::side, liveBannerLook::side, liveBannerLook::side);
    column->setSpacing(liveBannerLook::waitingGap);
    // Equal stretches here and after the text keep the icon and text together in the middle of the
    // height.
    column->addStretch(1);
    column->addWidget(new IconView(glyphIcon(Glyph::hourglass), liveBannerLook::waitingIcon,
                                   [](const AppTheme& t) { return t.colors.textMuted; }, this),
                      0, Qt::AlignHCenter);
    text_ = new StyledText(std::move(text), [](const AppTheme& t) { return t.text.bodyLarge.withColor(t.colors.textSecondary); },
                           this);
    text_->setObjectName(QStringLiteral("compLiveWaitingText"));
    text_->setAlignment(Qt::AlignHCenter);
    // Limits the line length on wide windows; a narrower window still shrinks the text.
    text_->setMaximumWidth(liveBannerLook::waitingWidth);
    column->addWidget(text_, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

}  // namespace vrex
