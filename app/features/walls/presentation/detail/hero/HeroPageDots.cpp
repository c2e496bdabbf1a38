/*
 * Draws a row of page dots whose emphasis slides from the previous page to the current one. An
 * animation value from 0 to 1 drives both the width and the colour of a dot through emphasis(),
 * and each step asks for a repaint. The two preset functions supply the looks. The count has to be
 * set before the page, since indexes are clamped to it.
 */
#include "features/walls/presentation/detail/hero/HeroPageDots.h"

#include "core/theme/AppColors.h"
#include "core/theme/SharedColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/Blur.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vrex {

namespace pageDotsLook {
constexpr double heroOtherOpacity = 0.5;
constexpr double heroPillOpacity = 0.32;
constexpr double viewerOtherDark = 0.40;
constexpr double viewerOtherLight = 0.35;
constexpr double shadowOpacity = 0.35;
constexpr double shadowBlur = 4;
constexpr double shadowOffset = 1;
constexpr std::chrono::milliseconds heroDuration{200};
constexpr double heroCurrentWidth = 18;
constexpr double heroHeight = 6;
constexpr double heroDotWidth = 6;
constexpr double heroGap = 5;
}  // namespace pageDotsLook

namespace pageDotsStyles {

PageDotsStyle hero()
{
    using namespace pageDotsLook;
    PageDotsStyle style;
    style.height = heroHeight;
    style.dotWidth = heroDotWidth;
    style.currentWidth = heroCurrentWidth;
    style.gap = heroGap;
    style.duration = heroDuration;
    style.current = [](bool) { return onPhoto::ink; };
    style.other = [](bool) { return withOpacity(onPhoto::ink, heroOtherOpacity); };
    style.pill = withOpacity(onPhoto::veil, heroPillOpacity);
    return style;
}

// Leaves the sizes and the duration at the defaults of PageDotsStyle and sets no pill.
PageDotsStyle viewer()
{
    using namespace pageDotsLook;
    PageDotsStyle style;
    style.current = [](bool dark) { return dark ? onPhoto::ink : brand::blue; };
    style.other = [](bool dark) {
        return dark ? withOpacity(onPhoto::ink, viewerOtherDark) : withOpacity(lightColors().textMuted, viewerOtherLight);
    };
    style.shadowInDark = true;
    return style;
}

}  // namespace pageDotsStyles

PageDots::PageDots(PageDotsStyle style, QWidget* parent)
    : QWidget(parent), style_(std::move(style)), change_(style_.duration)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    // A value of 1 means at rest, so the first paint shows no transition.
    change_.setValue(1);
    changeListener_ = change_.addListener([this] { update(); });
}

void PageDots::setCount(int count)
{
    count = std::max(0, count);
    if (count_ == count) return;
    count_ = count;
    // Keeps the page in range: going from 5 dots to 3 while on index 4 moves to index 2. With no
    // dots it is 0.
    current_ = std::clamp(current_, 0, std::max(0, count_ - 1));
    // Equal indexes and a value of 1 drop a running transition, so a new count shows at once.
    previous_ = current_;
    change_.setValue(1);
    updateGeometry();
    // The widget sizes itself here, since without a parent layout updateGeometry alone would not
    // resize it.
    resize(sizeHint());
    update();
}

void PageDots::setCurrent(int index)
{
    index = std::clamp(index, 0, std::max(0, count_ - 1));
    if (current_ == index) return;
    previous_ = current_;
    current_ = index;
    // Starts over from 0 even during a running transition; the page left before that loses its
    // emphasis at once, as only two indexes are tracked.
    change_.setValue(0);
    change_.forward();
    update();
}

double PageDots::emphasis(int index) const
{
    const double t = change_.value();
    // With no page to come from, the current dot has full emphasis. Otherwise the two dots share
    // it: at 0.25 the new one has 0.25 and the old one 0.75.
    if (index == current_) return previous_ == current_ ? 1.0 : t;
    if (index == previous_) return 1.0 - t;
    return 0;
}

double PageDots::dotWidthAt(int index) const
{
    // Halfway through a hero transition both dots are 6 + 12 * 0.5 = 12 px wide.
    return style_.dotWidth + (style_.currentWidth - style_.dotWidth) * emphasis(index);
}

QSize PageDots::sizeHint() const
{
    if (count_ == 0) return QSize(0, 0);
    // One wide dot and the rest narrow is also the width during a transition, because the emphasis
    // always adds up to 1. Three hero dots take 18 + 12 + 10 = 40 px, or 56 with the pill's
    // padding.
    const double row = style_.currentWidth + (count_ - 1) * style_.dotWidth + (count_ - 1) * style_.gap;
    const double padH = style_.pill ? style_.pillPaddingH : 0;
    const double padV = style_.pill ? style_.pillPaddingV : 0;
    // Room for the shadow below the dots.
    const double shadowRoom = style_.shadowInDark ? pageDotsLook::shadowBlur : 0;
    // Shadow room is counted in light mode too, so the size does not change with the theme.
    // Rounding up keeps a fractional row from being cut.
    return QSize(static_cast<int>(std::ceil(row + 2 * padH + 2 * shadowRoom)),
                 static_cast<int>(std::ceil(style_.height + 2 * padV + 2 * shadowRoom)));
}

void PageDots::paintEvent(QPaintEvent*)
{
    using namespace pageDotsLook;
    if (count_ == 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = isDarkAt(this);
    if (style_.pill) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(*style_.pill);
        const double r = height() / 2.0;
        painter.drawRoundedRect(QRectF(rect()), r, r);
    }
    // Sums the widths as drawn now, then centres the row in whatever size the widget was given.
    double row = (count_ - 1) * style_.gap;
    for (int i = 0; i < count_; ++i) row += dotWidthAt(i);
    double x = (width() - row) / 2.0;
    const double y = (height() - style_.height) / 2.0;
    const QColor current = style_.current(dark);
    const QColor other = style_.other(dark);
    const double radius = style_.height / 2.0;
    for (int i = 0; i < count_; ++i) {
        const double w = dotWidthAt(i);
        const QRectF dot(x, y, w, style_.height);
        QPainterPath shape;
        shape.addRoundedRect(dot, radius, radius);
        if (style_.shadowInDark && dark) {
            // Painted before its dot so that the dot covers the shadow's middle.
            paintShadow(painter, shape, Shadow{withOpacity(shadowInk, shadowOpacity), QPointF(0, shadowOffset), shadowBlur});
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(lerpColor(other, current, emphasis(i)));
        painter.drawPath(shape);
        // Advances by this dot's own width, as widths differ within the row.
        x += w + style_.gap;
    }
}

}  // namespace vrex
