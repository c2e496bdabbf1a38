/*
 * Draws the light pieces of the import page with QPainter instead of child widgets: the progress
 * bar, one area's rows, the skipped lines, the tags and two icons. The row widgets take their data
 * once in the constructor, fix their height from the number of rows and let paintEvent draw just
 * the rows that meet the exposed rectangle. Within a row the marks at the right are placed first,
 * and the text is elided to the width they leave. Colours are looked up while painting, so a theme
 * change needs no more than update(). The progress bar alone has changing state: its value and an
 * animation loop that must follow both that value and the widget's visibility.
 */
#include "features/zaruvev_import/presentation/ZaruvEvImportCards.h"

#include "core/theme/ThemeScope.h"
#include "core/walls/OutdoorColors.h"
#include "core/widgets/Icons.h"
#include "platform/motion/RepeatingAnimation.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <chrono>

namespace vrex {

namespace {

// Measuring and drawing a tag share this style, so the width zaruvEvTagWidth() reserves fits the
// text paintZaruvEvTag() draws.
TextStyle zaruvEvTagStyle()
{
    return TextStyle{.size = zaruvEvCardMetrics::tagSize, .weight = 700, .color = QColor(OutdoorColors::green)};
}

// The first and last row whose band meets the exposed area.
std::pair<int, int> zaruvEvVisibleRows(const QRect& exposed, int top, int rowHeight, int count)
{
    // Integer division gives the row index and the clamps keep it inside the list. With top 36,
    // rows 50 high and an exposed band of 100 to 249, first is 64 / 50 = 1 and last is 213 / 50 =
    // 4. With no rows, last is -1 and the callers' loops don't run. A band that lies wholly in the
    // header still yields row 0, which the paint clip cuts away.
    const int first = std::max(0, (exposed.top() - top) / rowHeight);
    const int last = std::min(count - 1, (exposed.bottom() - top) / rowHeight);
    return {first, last};
}

}  // namespace

int zaruvEvTagWidth(const QString& text)
{
    namespace m = zaruvEvCardMetrics;
    // The padding counts on both sides: a text 20 wide makes a tag 20 + 2 * 7 = 34 wide. Callers
    // reserve this width before they place the tag.
    return QFontMetrics(zaruvEvTagStyle().font()).horizontalAdvance(text) + 2 * m::tagPaddingH;
}

void paintZaruvEvTag(QPainter& painter, const QRect& area, const QString& text, bool dark)
{
    namespace m = zaruvEvCardMetrics;
    const TextStyle style = zaruvEvTagStyle();
    const int height = QFontMetrics(style.font()).height() + 2 * m::tagPaddingV;
    // Just the left edge and the vertical centre of the area matter here; the tag's own size comes
    // from the text, so the area may be as high as the whole row.
    const QRectF tag(area.left(), area.center().y() - height / 2.0, zaruvEvTagWidth(text), height);
    // Callers go on using the same painter after a tag, so its pen, brush and font are put back at
    // the end.
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(OutdoorColors::soft(dark));
    painter.drawRoundedRect(tag, m::tagRadius, m::tagRadius);
    painter.setFont(style.font());
    painter.setPen(style.color);
    painter.drawText(tag, Qt::AlignCenter, text);
    painter.restore();
}

// The shape is laid out on a grid of 24 units scaled by the target's width alone, so the target
// should be square. At 16 pixels a unit is 2/3 of a pixel and the bubble is 12 wide.
void paintZaruvEvCommentIcon(QPainter& painter, const QRectF& target, const QColor& colour)
{
    // A rounded speech bubble with a tail at the lower left and two lines of text.
    const double s = target.width() / 24.0;
    const QPointF o = target.topLeft();
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(o.x() + 3 * s, o.y() + 3 * s, 18 * s, 14 * s), 3 * s, 3 * s);
    // The tail begins at 16 units while the bubble ends at 17, so the two overlap and united()
    // joins them without a seam.
    QPainterPath tail;
    tail.moveTo(o.x() + 6 * s, o.y() + 16 * s);
    tail.lineTo(o.x() + 6 * s, o.y() + 21 * s);
    tail.lineTo(o.x() + 11 * s, o.y() + 16 * s);
    tail.closeSubpath();
    QPainterPath lines;
    lines.addRect(QRectF(o.x() + 7 * s, o.y() + 7.5 * s, 10 * s, 1.6 * s));
    lines.addRect(QRectF(o.x() + 7 * s, o.y() + 11 * s, 7 * s, 1.6 * s));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // The text lines are cut out as holes, not painted over, so whatever lies behind the icon
    // shows through them and no background colour has to be known.
    painter.drawPath(bubble.united(tail).subtracted(lines));
    painter.restore();
}

void paintZaruvEvMinusCircle(QPainter& painter, const QRectF& target, const QColor& colour)
{
    // Uses the same grid of 24 units as the speech bubble: radius 9 plus half of the 2 unit pen
    // reaches 10 units from the centre, which leaves 2 units free at the edge.
    const double s = target.width() / 24.0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(colour, 2 * s);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QPointF centre = target.center();
    painter.drawEllipse(centre, 9 * s, 9 * s);
    painter.drawLine(QPointF(centre.x() - 4.5 * s, centre.y()), QPointF(centre.x() + 4.5 * s, centre.y()));
    painter.restore();
}

// ---- ZaruvEvProgressBar ----

ZaruvEvProgressBar::ZaruvEvProgressBar(QWidget* parent)
    : QWidget(parent),
      loop_(std::make_unique<motion::RepeatingAnimation>(
          std::chrono::milliseconds(zaruvEvCardMetrics::barRunningPeriodMs)))
{
    setFixedHeight(zaruvEvCardMetrics::barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TranslucentBackground);
    // The handle is kept as a member for as long as the bar wants repaints. It is declared after
    // loop_, so it is destroyed before the loop it listens to. The loop isn't started here;
    // followRunning() does that once the bar is shown.
    ticking_ = loop_->addListener([this] { update(); });
    watchTheme(this, [this](const AppTheme&) { update(); });
}

// Defined here because the header only forward declares RepeatingAnimation, and the unique_ptr
// needs the complete type to delete it.
ZaruvEvProgressBar::~ZaruvEvProgressBar() = default;

void ZaruvEvProgressBar::setValue(std::optional<double> value)
{
    // Out of range values are pulled in, so 1.2 fills the bar and -0.1 empties it. An absent value
    // stays absent and means running, which is not the same as 0.
    if (value) value = std::clamp(*value, 0.0, 1.0);
    value_ = value;
    followRunning();
    update();
}

void ZaruvEvProgressBar::followRunning()
{
    // The loop ticks only while it is seen and has no value to show.
    const bool animate = running() && isVisible();
    // Start and stop are called on a change of state alone, so repeated setValue() calls without a
    // value don't restart the segment from the left.
    if (animate && !loop_->isAnimating()) loop_->start();
    if (!animate && loop_->isAnimating()) loop_->stop();
}

void ZaruvEvProgressBar::showEvent(QShowEvent* event)
{
    // A new bar has no value and thus counts as running; this event is what first sets its loop
    // going. Visibility is already updated when Qt delivers the event, so followRunning() can rely
    // on isVisible().
    QWidget::showEvent(event);
    followRunning();
}

void ZaruvEvProgressBar::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    followRunning();
}

QSize ZaruvEvProgressBar::sizeHint() const
{
    return {100, zaruvEvCardMetrics::barHeight};
}

void ZaruvEvProgressBar::paintEvent(QPaintEvent*)
{
    namespace m = zaruvEvCardMetrics;
    const AppColors colors = colorsOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF track(rect());
    const double radius = track.height() / 2;
    QPainterPath clip;
    clip.addRoundedRect(track, radius, radius);
    // The clip gives the track its round ends and also cuts off the parts of the sliding segment
    // that lie beyond them.
    painter.setClipPath(clip);
    painter.fillRect(track, withOpacity(colors.accent, m::barTrackOpacity));
    QRectF fill;
    if (value_) {
        // The value is a share of the width: 0.25 on a track of 200 fills 50.
        fill = QRectF(track.left(), track.top(), track.width() * *value_, track.height());
    } else {
        // A segment sliding from beyond the left end to beyond the right end.
        const double width = track.width() * m::barRunningShare;
        // On a track of 100 the segment is 30 wide. A loop value of 0 puts its left edge at -30,
        // 0.5 at 35 and 1 at 100, so it is out of sight at both ends and the jump back to the
        // start isn't seen.
        const double left = -width + (track.width() + width) * loop_->value();
        fill = QRectF(left, track.top(), width, track.height());
    }
    // A value of 0 leaves the empty track.
    if (fill.width() <= 0) return;
    painter.setBrush(colors.accent);
    painter.drawRoundedRect(fill, radius, radius);
}

// ---- ZaruvEvAreaRows ----

ZaruvEvAreaRows::ZaruvEvAreaRows(ZaruvEvAreaGroup group, ZaruvEvCardTexts texts, QWidget* parent)
    : QWidget(parent), group_(std::move(group)), texts_(std::move(texts))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Fixing the height once is enough because the group can't be replaced after construction.
    setFixedHeight(contentHeight());
    // The texts are painted, so there are no child labels for assistive tools to read; the area's
    // name stands for the widget.
    setAccessibleName(group_.areaName);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

int ZaruvEvAreaRows::contentHeight() const
{
    namespace m = zaruvEvCardMetrics;
    // Three items give 36 + 3 * 50 = 186. paintEvent() places the rows by the same two heights, so
    // a change here has to be made there too.
    return m::headerHeight + static_cast<int>(group_.items.size()) * m::rowHeight;
}

QSize ZaruvEvAreaRows::sizeHint() const
{
    return {200, contentHeight()};
}

QSize ZaruvEvAreaRows::minimumSizeHint() const
{
    // A minimum width of 0 lets the card get as narrow as the page, since names and details are
    // elided to fit.
    return {0, contentHeight()};
}

void ZaruvEvAreaRows::paintEvent(QPaintEvent* event)
{
    namespace m = zaruvEvCardMetrics;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect exposed = event->rect();
    // Scrolling that exposes rows alone skips the header.
    if (exposed.top() < m::headerHeight) paintHeader(painter, QRect(0, 0, width(), m::headerHeight));
    const int count = static_cast<int>(group_.items.size());
    const auto [first, last] = zaruvEvVisibleRows(exposed, m::headerHeight, m::rowHeight, count);
    for (int i = first; i <= last; ++i) {
        paintItem(painter, QRect(0, m::headerHeight + i * m::rowHeight, width(), m::rowHeight),
                  group_.items[static_cast<std::size_t>(i)]);
    }
}

void ZaruvEvAreaRows::paintHeader(QPainter& painter, const QRect& area) const
{
    namespace m = zaruvEvCardMetrics;
    const AppColors colors = colorsOf(this);
    const QRectF icon(area.left(), area.center().y() - m::headerIconSize / 2.0, m::headerIconSize, m::headerIconSize);
    paintGlyph(painter, icon, Glyph::landscape, QColor(OutdoorColors::green));

    const TextStyle countStyle{.size = m::headerCountSize, .weight = 700, .color = colors.textMuted};
    const QString count = QString::number(group_.items.size());
    const int countWidth = QFontMetrics(countStyle.font()).horizontalAdvance(count);
    painter.setFont(countStyle.font());
    painter.setPen(countStyle.color);
    // QRect::right() is the last pixel inside the area, so one pixel is added to the width to make
    // the number end exactly there.
    painter.drawText(QRect(area.right() - countWidth, area.top(), countWidth + 1, area.height()),
                     Qt::AlignVCenter | Qt::AlignRight, count);

    int left = area.left() + m::headerIconSize + m::rowIconGap;
    int right = area.right() - countWidth - m::rowIconGap;
    const int tagWidth = group_.newArea ? zaruvEvTagWidth(texts_.newTag) : 0;
    const TextStyle nameStyle{.size = m::headerNameSize, .weight = 700, .color = colors.textPrimary};
    const QFontMetrics nameMetrics(nameStyle.font());
    // The name gets what icon, count and tag leave. In a header 300 wide with a count of 16 and a
    // tag of 34, left is 30, right is 299 - 16 - 10 = 273 and room is 273 - 30 - 40 = 203. In a
    // very narrow header it stops at 0.
    const int room = std::max(0, right - left - (tagWidth > 0 ? tagWidth + m::trailingGap : 0));
    const QString name = nameMetrics.elidedText(group_.areaName, Qt::ElideRight, room);
    painter.setFont(nameStyle.font());
    painter.setPen(nameStyle.color);
    painter.drawText(QRect(left, area.top(), room, area.height()), Qt::AlignVCenter | Qt::AlignLeft, name);
    if (tagWidth > 0) {
        // The tag follows the name as drawn, after eliding, and does not stick to the right edge.
        // Since the name is no wider than room, the tag still ends before the count.
        left += nameMetrics.horizontalAdvance(name) + m::trailingGap;
        paintZaruvEvTag(painter, QRect(left, area.top(), tagWidth, area.height()), texts_.newTag, isDarkAt(this));
    }
}

void ZaruvEvAreaRows::paintItem(QPainter& painter, const QRect& area, const ZaruvEvItem& item) const
{
    namespace m = zaruvEvCardMetrics;
    const AppColors colors = colorsOf(this);
    const bool dark = isDarkAt(this);
    const QRectF icon(area.left(), area.center().y() - m::rowIconSize / 2.0, m::rowIconSize, m::rowIconSize);
    if (item.creates()) {
        paintGlyph(painter, icon, Glyph::add, QColor(OutdoorColors::green));
    } else {
        paintGlyph(painter, icon, Glyph::check, colors.textMuted);
    }

    // The trailing marks from the right: "already sent", "new", the note icon.
    int right = area.right();
    // Captures right by reference and moves it left past the tag and a gap, so the order of the
    // calls is the order of the marks from the right. In a row 300 wide, a sent tag of 60 moves
    // right from 299 to 233 and a new tag of 34 moves it to 193.
    const auto placeTag = [&](const QString& text) {
        const int width = zaruvEvTagWidth(text);
        paintZaruvEvTag(painter, QRect(right - width, area.top(), width, area.height()), text, dark);
        right -= width + m::trailingGap;
    };
    if (item.alreadySent) placeTag(texts_.sentTag);
    if (item.creates()) placeTag(texts_.newTag);
    if (item.note) {
        paintZaruvEvCommentIcon(
            painter, QRectF(right - m::noteIconSize, area.center().y() - m::noteIconSize / 2.0, m::noteIconSize, m::noteIconSize),
            colors.textMuted);
        right -= m::noteIconSize + m::trailingGap;
    }

    const int left = area.left() + m::rowIconSize + m::rowIconGap;
    // Must come after the marks, as right now says where the text has to end.
    const int room = std::max(0, right - left);
    const TextStyle routeStyle{.size = m::routeSize, .weight = 600, .color = colors.textPrimary};
    const TextStyle detailStyle{.size = m::detailSize, .weight = 400, .color = colors.textMuted};
    const QFontMetrics routeMetrics(routeStyle.font());
    const QFontMetrics detailMetrics(detailStyle.font());
    const QString detail = zaruvEvDetailLine(item);
    // The line or two of text are centred as one block, so a route without details sits in the
    // middle of its row. Heights of 17 and 15 make a block of 17 + 3 + 15 = 35.
    const int textHeight = routeMetrics.height() + (detail.isEmpty() ? 0 : m::lineGap + detailMetrics.height());
    const int top = area.center().y() - textHeight / 2;
    painter.setFont(routeStyle.font());
    painter.setPen(routeStyle.color);
    painter.drawText(QRect(left, top, room, routeMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     routeMetrics.elidedText(zaruvEvRouteLine(item), Qt::ElideRight, room));
    if (!detail.isEmpty()) {
        painter.setFont(detailStyle.font());
        painter.setPen(detailStyle.color);
        painter.drawText(QRect(left, top + routeMetrics.height() + m::lineGap, room, detailMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, detailMetrics.elidedText(detail, Qt::ElideRight, room));
    }
}

// ---- ZaruvEvSkippedLines ----

ZaruvEvSkippedLines::ZaruvEvSkippedLines(std::vector<QString> lines, QWidget* parent)
    : QWidget(parent), lines_(std::move(lines))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // As with the area rows, the lines are fixed at construction and so is the height: three lines
    // take 66.
    setFixedHeight(static_cast<int>(lines_.size()) * zaruvEvCardMetrics::skippedLineHeight);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

QSize ZaruvEvSkippedLines::sizeHint() const
{
    return {200, static_cast<int>(lines_.size()) * zaruvEvCardMetrics::skippedLineHeight};
}

QSize ZaruvEvSkippedLines::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void ZaruvEvSkippedLines::paintEvent(QPaintEvent* event)
{
    namespace m = zaruvEvCardMetrics;
    QPainter painter(this);
    const TextStyle style{.size = m::skippedSize, .weight = 400, .color = colorsOf(this).textSecondary};
    const QFontMetrics metrics(style.font());
    painter.setFont(style.font());
    painter.setPen(style.color);
    // There is no header, so the rows start at 0 and the row index is simply the position divided
    // by 22.
    const auto [first, last] =
        zaruvEvVisibleRows(event->rect(), 0, m::skippedLineHeight, static_cast<int>(lines_.size()));
    for (int i = first; i <= last; ++i) {
        const QRect line(0, i * m::skippedLineHeight, width(), m::skippedLineHeight);
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(lines_[static_cast<std::size_t>(i)], Qt::ElideRight, width()));
    }
}

}  // namespace vrex

namespace vrex {

ZaruvEvPaintedIcon::ZaruvEvPaintedIcon(Paint paint, ColourOf colour, int size, QWidget* parent)
    : QWidget(parent), paint_(std::move(paint)), colour_(std::move(colour))
{
    // Both functions must be set, since paintEvent() calls them without a check.
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void ZaruvEvPaintedIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The colour function is asked again on each paint, which is why the theme watcher needs just
    // an update().
    paint_(painter, QRectF(rect()), colour_(*themeOf(this)));
}

}  // namespace vrex
