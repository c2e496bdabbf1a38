/*
 * Builds a tappable card with a QR tile, a title above a subtitle and a chevron; a tap opens the
 * friend QR sheet. The constructor lays out the row in an inner widget, hands that to the card as
 * its content and finally subscribes to the localisation, which supplies the texts.
 */
#include "core/social/friends/FriendQrCard.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/widgets/Icons.h"
#include "core/social/friends/FriendQrSheet.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/IconView.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace vrex {

namespace friendQrCardParts {

// The brand-blue tile with the white QR code.
class FriendQrTile final : public QWidget {
public:
    explicit FriendQrTile(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(friendQrCardMetrics::tileSize, friendQrCardMetrics::tileSize);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        using namespace friendQrCardMetrics;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(brand::blue);
        painter.drawRoundedRect(QRectF(rect()), tileRadius, tileRadius);
        // Half of the leftover space goes on each side; dividing by 2.0 keeps the half pixel of an
        // odd remainder, as in 7 / 2.0 = 3.5.
        const QRectF icon((width() - tileIconSize) / 2.0, (height() - tileIconSize) / 2.0, tileIconSize, tileIconSize);
        paintIcon(painter, icon, glyphIcon(Glyph::qrCode), brand::white);
    }
};

}  // namespace friendQrCardParts

FriendQrCard::FriendQrCard(QWidget* parent) : QWidget(parent)
{
    using namespace friendQrCardMetrics;
    setObjectName(QStringLiteral("FriendQrCard"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Created without a parent, because it is handed to VrexCard as its content further down.
    auto* inner = new QWidget;
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    // Turned off so the style's default spacing is not added to tileGap.
    row->setSpacing(0);
    row->addWidget(new friendQrCardParts::FriendQrTile(inner), 0, Qt::AlignVCenter);
    row->addSpacing(tileGap);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(subtitleGap);
    title_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = titleSize, .weight = titleWeight, .color = t.colors.textPrimary};
    }, inner);
    subtitle_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = subtitleSize, .weight = 400, .color = t.colors.textSecondary};
    }, inner);
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    // The stretch of 1 gives the text column all spare width, which pushes the chevron to the far
    // end of the row.
    row->addLayout(texts, 1);
    row->setAlignment(texts, Qt::AlignVCenter);
    row->addWidget(new IconView(glyphIcon(Glyph::chevronRight), chevronSize,
                                [](const AppTheme& t) { return t.colors.textMuted; }, inner),
                   0, Qt::AlignVCenter);

    VrexCard::Options options;
    options.padding = QMargins(padding, padding, padding, padding);
    options.radius = radius;
    // A tap callback cannot await the sheet's task, so the task goes to runUnawaited. Capturing
    // this is fine for as long as the card lives, since the card is a child of this widget.
    options.onTap = [this] { runUnawaited(showFriendQrSheet(this)); };
    card_ = new VrexCard(inner, options, this);
    outer->addWidget(card_);

    // The labels were created empty and get their text only here. The subscription comes last
    // because its callback uses title_, subtitle_ and card_, which must all be set by then.
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        title_->setText(l.friendQrTitle());
        subtitle_->setText(l.friendQrCardSubtitle());
        card_->setAccessibleName(l.friendQrTitle());
    });
}

}  // namespace vrex
