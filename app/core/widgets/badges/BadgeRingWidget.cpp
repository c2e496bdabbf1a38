#include "core/widgets/badges/BadgeRingWidget.h"

#include "core/theme/SharedColors.h"
#include "core/widgets/badges/SupportTierBadge.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vrex {

namespace {

// Lengths for the 84 px avatar; another avatar size scales them all alike.
namespace badgeRingMetrics {
constexpr double avatarSize = 84;
constexpr double square = 112;
constexpr double avatarInset = 14;
constexpr double ringRadius = 52;
// The count circle: its side, how far it reaches beyond the badge's top right corner, its white
// border, and the count's text.
constexpr double bubbleSide = 13;
constexpr double bubbleOutside = 5;
constexpr double bubbleBorder = 1.5;
constexpr double countTextSize = 7;
constexpr int countTextWeight = 800;
// The spread: 120° from upper left (-150°) to upper right (-30°).
constexpr double arc = 2 * std::numbers::pi / 3;
constexpr double firstAngle = -5 * std::numbers::pi / 6;
}  // namespace badgeRingMetrics

// The count on a badge named more than once: white on the tier's colour, ringed in white.
class BadgeCountBubble : public QWidget {
public:
    BadgeCountBubble(int count, QColor colour, double side, QWidget* parent)
        : QWidget(parent), count_(count), colour_(colour), side_(side)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        const int box = static_cast<int>(std::ceil(side));
        setFixedSize(box, box);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double half = badgeRingMetrics::bubbleBorder / 2;
        const QRectF circle(0, 0, side_, side_);
        painter.setPen(QPen(brand::white, badgeRingMetrics::bubbleBorder));
        painter.setBrush(colour_);
        painter.drawEllipse(circle.adjusted(half, half, -half, -half));
        QFont font;
        font.setPixelSize(static_cast<int>(std::round(badgeRingMetrics::countTextSize * side_ / badgeRingMetrics::bubbleSide)));
        font.setWeight(QFont::ExtraBold);
        static_assert(badgeRingMetrics::countTextWeight == 800);
        painter.setFont(font);
        painter.setPen(brand::white);
        painter.drawText(circle, Qt::AlignCenter, QString::number(count_));
    }

private:
    int count_;
    QColor colour_;
    double side_;
};

}  // namespace

std::vector<BadgeRingEntry> badgeRingEntries(const QStringList& badgeIds)
{
    // Counted in the order ids first appear; the sort below is stable, so equal cents keep it.
    std::vector<BadgeRingEntry> entries;
    for (const QString& id : badgeIds) {
        const SupportTier* tier = supportTierById(id);
        if (!tier) continue;
        auto it = std::find_if(entries.begin(), entries.end(), [tier](const BadgeRingEntry& e) { return e.tier == tier; });
        if (it == entries.end()) entries.push_back(BadgeRingEntry{.tier = tier, .count = 1, .angle = 0});
        else ++it->count;
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const BadgeRingEntry& a, const BadgeRingEntry& b) { return a.tier->cents > b.tier->cents; });
    const auto n = static_cast<int>(entries.size());
    for (int i = 0; i < n; ++i) {
        entries[static_cast<size_t>(i)].angle =
            n == 1 ? -std::numbers::pi / 2 : i * badgeRingMetrics::arc / (n - 1) + badgeRingMetrics::firstAngle;
    }
    return entries;
}

BadgeRingWidget::BadgeRingWidget(const QStringList& badgeIds, QWidget* avatar, int avatarSize, double badgeSize,
                                 QWidget* parent)
    : QWidget(parent), entries_(badgeRingEntries(badgeIds)), avatar_(avatar)
{
    setAttribute(Qt::WA_TranslucentBackground);
    if (avatar) avatar->setParent(this);
    if (entries_.empty()) {
        // The avatar alone.
        setFixedSize(avatarSize, avatarSize);
        if (avatar) avatar->setGeometry(0, 0, avatarSize, avatarSize);
        return;
    }

    const double scale = avatarSize / badgeRingMetrics::avatarSize;
    square_ = badgeRingMetrics::square * scale;
    const double centre = square_ / 2;
    const double radius = badgeRingMetrics::ringRadius * scale;
    const double bubble = badgeRingMetrics::bubbleSide * scale;
    const double outside = badgeRingMetrics::bubbleOutside * scale;

    // Where each badge and count circle lies relative to the square.
    std::vector<QRectF> badgeBoxes;
    std::vector<QRectF> bubbleBoxes;
    QRectF extent(0, 0, square_, square_);
    for (const BadgeRingEntry& entry : entries_) {
        const QPointF at(centre + radius * std::cos(entry.angle), centre + radius * std::sin(entry.angle));
        const QRectF box(at - QPointF(badgeSize / 2, badgeSize / 2), QSizeF(badgeSize, badgeSize));
        badgeBoxes.push_back(box);
        extent |= box;
        const QRectF circle(box.right() + outside - bubble, box.top() - outside, bubble, bubble);
        bubbleBoxes.push_back(circle);
        if (entry.count > 1) extent |= circle;
    }
    // Room beside the square alike on both sides, so the avatar stays centred in the widget.
    const int above = static_cast<int>(std::ceil(std::max(0.0, -extent.top())));
    const int side = static_cast<int>(std::ceil(std::max({0.0, -extent.left(), extent.right() - square_})));
    const int below = static_cast<int>(std::ceil(std::max(0.0, extent.bottom() - square_)));
    origin_ = QPoint(side, above);
    const int squareBox = static_cast<int>(std::ceil(square_));
    setFixedSize(squareBox + 2 * side, squareBox + above + below);

    const double inset = badgeRingMetrics::avatarInset * scale;
    if (avatar) {
        avatar->setGeometry(QRectF(QPointF(origin_) + QPointF(inset, inset), QSizeF(avatarSize, avatarSize)).toRect());
    }
    for (size_t i = 0; i < entries_.size(); ++i) {
        auto* badge = new SupportTierBadge(*entries_[i].tier, badgeSize, this);
        badge->move((badgeBoxes[i].topLeft() + QPointF(origin_)).toPoint());
        badges_.push_back(badge);
        QWidget* count = nullptr;
        if (entries_[i].count > 1) {
            count = new BadgeCountBubble(entries_[i].count, entries_[i].tier->colour, bubble, this);
            count->move((bubbleBoxes[i].topLeft() + QPointF(origin_)).toPoint());
        }
        bubbles_.push_back(count);
    }
    // Badges above the avatar, counts above the badges.
    for (SupportTierBadge* badge : badges_) badge->raise();
    for (QWidget* count : bubbles_) {
        if (count) count->raise();
    }
}

}  // namespace vrex
