/*
 * Fills and paints one line of the ranking. setEntry stores the climber, the rank and whether it
 * is the viewer's row, updates the avatar child if the person changed, and asks for a repaint;
 * paintEvent draws the rest from those fields. The avatar is placed in resizeEvent while the
 * name's start is worked out in paintEvent from the same metrics, so the two must change together.
 */
#include "features/competitions/presentation/board/CompRankRow.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/Icons.h"
#include "core/widgets/layout/AvatarView.h"
#include "features/competitions/presentation/board/CompRankParts.h"
#include "features/competitions/presentation/board/RankingRows.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vrex {

namespace {

namespace rm = compRankRowMetrics;

// The four statistics' columns, from the right edge inwards.
QRectF rankStatColumn(const QRectF& row, int index)
{
    // Index 0 is the leftmost column: with padding 12 and columns 38 wide it starts 164 left of
    // the row's right edge, and index 3 ends 12 before that edge.
    const double w = compRankPartsMetrics::statWidth;
    return QRectF(row.right() - rm::padding - (4 - index) * w, row.top(), w, row.height());
}

// The colour emoji come from a bitmap font scaled at every draw: each medal is drawn once per pixel
// ratio and kept, so scrolling and new rankings paint a picture instead.
QPixmap rankMedalPicture(int rank, double pixelRatio)
{
    static QHash<QPair<int, int>, QPixmap> pictures;
    // The ratio enters the key in whole hundredths, 1.25 as 125, so the hash compares integers.
    // Nothing is evicted; paintEvent asks only for ranks 1 to 3, which keeps the table small.
    const QPair<int, int> key(rank, int(pixelRatio * 100));
    if (const auto found = pictures.constFind(key); found != pictures.constEnd()) return *found;
    const QFont font = TextStyle{.size = rm::medalSize}.font();
    const QFontMetricsF metrics(font);
    const QString text = rankPlaceText(rank);
    const QSizeF size(std::ceil(metrics.horizontalAdvance(text)) + 2, std::ceil(metrics.height()));
    // Sized in device pixels but tagged with its ratio, so the painter below works in logical
    // units: at ratio 2 a 30 by 26 medal gets 60 by 52 pixels. The fill is needed because a new
    // QImage starts with undefined pixels.
    QImage image((size * pixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::transparent);
    {
        // The scope ends the painter before the image is moved from.
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(QPointF(0, 0), size), Qt::AlignCenter, text);
    }
    const QPixmap picture = QPixmap::fromImage(std::move(image));
    pictures.insert(key, picture);
    return picture;
}

}  // namespace

QString rankInitialOf(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return QStringLiteral("?");
    // A surrogate pair is one character.
    const int length = trimmed.at(0).isHighSurrogate() && trimmed.size() > 1 ? 2 : 1;
    return trimmed.left(length).toUpper();
}

CompRankRow::CompRankRow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("compRankRow"));
    avatar_ = new AvatarView({.radius = rm::avatarRadius, .initialSize = rm::initialSize, .initialUnderPhoto = true},
                             QAccessible::Graphic, this);
    avatar_->setFocusPolicy(Qt::NoFocus);
    watchTheme(this, [this](const AppTheme&) { update(); });
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        you_ = l.compYou();
        update();
    });
}

void CompRankRow::setEntry(const LeaderboardEntry& entry, int rank, bool own)
{
    // Must be compared before entry_ is overwritten. New scores for the same climber leave the
    // letter and the photo alone.
    const bool samePerson = entry.uid == entry_.uid && entry.name == entry_.name && entry.photoUrl == entry_.photoUrl;
    entry_ = entry;
    rank_ = rank;
    own_ = own;
    if (!samePerson) {
        avatar_->setInitial(rankInitialOf(entry.name));
        avatar_->setPhoto(entry.photoUrl.value_or(QString()).trimmed());
    }
    setAccessibleName(placeText() + u' ' + nameText());
    update();
}

QString CompRankRow::placeText() const
{
    return rankPlaceText(rank_);
}

QString CompRankRow::nameText() const
{
    if (!own_) return entry_.name;
    return entry_.name + QStringLiteral(" (") + you_ + u')';
}

void CompRankRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const double side = 2 * rm::avatarRadius;
    // In a row 60 high this is a 34 by 34 square at x 46 and y 13. Its right edge at 80 plus the
    // gap of 10 gives the 90 where paintEvent starts the name.
    avatar_->setGeometry(int(rm::padding + rm::placeWidth), int((height() - side) / 2), int(side), int(side));
}

void CompRankRow::paintEvent(QPaintEvent*)
{
    const AppColors& colours = colorsOf(this);
    const auto l = l10nOf(this);
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // A pen is centred on its path, so without this inset of 0.75 the outer half of the viewer's
    // outline would be clipped. The other rows take the same inset to keep the columns aligned.
    const QRectF row = QRectF(rect()).adjusted(rm::ownBorder / 2, rm::ownBorder / 2, -rm::ownBorder / 2, -rm::ownBorder / 2);

    // The card: the viewer's tinted and outlined in the accent.
    QPainterPath card;
    card.addRoundedRect(row, rm::radius, rm::radius);
    painter.fillPath(card, colours.surface);
    if (own_) {
        painter.fillPath(card, withOpacity(colours.accent, rm::ownTint));
        painter.setPen(QPen(withOpacity(colours.accent, rm::ownBorderOpacity), rm::ownBorder));
    } else {
        painter.setPen(QPen(colours.border, rm::borderWidth));
    }
    painter.drawPath(card);

    // The place.
    const QRectF place(row.left() + rm::padding / 2.0, row.top(), rm::placeWidth, row.height());
    if (rank_ >= 1 && rank_ <= 3) {
        const QPixmap medal = rankMedalPicture(rank_, devicePixelRatioF());
        const QSizeF size = medal.deviceIndependentSize();
        // The target is in logical units, the source in the pixmap's own pixels.
        painter.drawPixmap(QRectF(place.center() - QPointF(size.width(), size.height()) / 2, size), medal, QRectF(medal.rect()));
    } else {
        const TextStyle placeStyle{.size = rm::placeSize, .weight = rm::placeWeight, .color = colours.textSecondary};
        painter.setFont(placeStyle.font());
        painter.setPen(placeStyle.color);
        painter.drawText(place, Qt::AlignCenter, placeText());
    }

    // The name, cut with an ellipsis before the flag and the statistics.
    const double nameLeft = rm::padding + rm::placeWidth + 2 * rm::avatarRadius + rm::avatarGap;
    const double statsLeft = rankStatColumn(row, 0).left();
    const double flagRoom = entry_.finished ? rm::flagGap + rm::flagSize : 0;
    // In a row 360 wide the statistics start at 195.25, so the name gets 95.25, or 74.25 once the
    // flag's 21 are set aside. A very narrow row ends at 0 rather than a negative width.
    const double nameRoom = std::max(0.0, statsLeft - rm::avatarGap - flagRoom - nameLeft);
    static const QFont nameFont = TextStyle{.size = rm::nameSize, .weight = rm::nameWeight}.font();
    static const QFontMetricsF nameMetrics(nameFont);
    const QString name = nameMetrics.elidedText(nameText(), Qt::ElideRight, nameRoom);
    painter.setFont(nameFont);
    painter.setPen(colours.textPrimary);
    painter.drawText(QRectF(nameLeft, row.top(), nameRoom, row.height()), Qt::AlignVCenter | Qt::AlignLeft, name);
    if (entry_.finished) {
        // Measured on the shortened name, so the flag follows the visible text.
        const double flagX = nameLeft + nameMetrics.horizontalAdvance(name) + rm::flagGap;
        paintGlyph(painter, QRectF(flagX, row.center().y() - rm::flagSize / 2.0, rm::flagSize, rm::flagSize), Glyph::flag,
                   colours.success);
    }

    // Tops, zones, tries to top, tries to zone.
    const QString labels[] = {l->compRankTops(), l->compRankZones(), l->compRankAttTop(), l->compRankAttZone()};
    // Same order as labels, since the loop pairs them by index.
    const std::int64_t numbers[] = {entry_.tops, entry_.zones, entry_.attemptsToTop, entry_.attemptsToZone};
    for (int i = 0; i < 4; ++i) {
        paintRankStat(painter, rankStatColumn(row, i), QString::number(numbers[i]), labels[i],
                      i < 2 ? colours.textPrimary : colours.textSecondary, colours.textMuted);
    }
}

}  // namespace vrex
