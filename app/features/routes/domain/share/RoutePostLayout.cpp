/*
 * Computes where the parts of a share picture go, in canvas pixels, without drawing anything.
 * routePostLayout() fixes the frame between header and footer, measures the texts through the
 * caller's measurer and only then places photo and pill, because in the tall formats the photo
 * gets the height the texts leave. The request builders hold each text's style and limits, and the
 * placed texts keep their request beside the measured size. Two further helpers crop an image to a
 * target shape and size the preview.
 */
#include "features/routes/domain/share/RoutePostLayout.h"

#include <algorithm>

namespace vrex {

namespace {

namespace m = routePostMetrics;
namespace pal = routePostPalette;

RoutePostPlacedText routePostMeasured(RoutePostTextRequest request, const RoutePostTextMeasurer& measurer)
{
    RoutePostPlacedText placed;
    // Measured first, since the next line moves the request away.
    placed.size = measurer.measure(request);
    placed.request = std::move(request);
    return placed;
}

RoutePostTextRequest routePostNameRequest(const QString& text, bool tall)
{
    RoutePostTextRequest request;
    request.text = text;
    // Size 0 is only a placeholder: fitRoutePostText() sets the real one for each try.
    request.style = {.colour = pal::title, .size = 0, .weight = 800, .letterSpacing = -1, .lineHeight = 1.08};
    request.width = tall ? m::tallTextWidth : m::squareColumnWidth;
    request.maxLines = tall ? 2 : 3;
    request.alignment = tall ? Qt::AlignHCenter : Qt::AlignLeft;
    return request;
}

RoutePostTextRequest routePostBylineRequest(const QString& text, bool tall)
{
    RoutePostTextRequest request;
    request.text = text;
    request.style = {.colour = pal::byline, .size = tall ? 28.0 : 25.0, .weight = 400, .italic = true, .lineHeight = 1.25};
    request.width = tall ? m::tallTextWidth : m::squareColumnWidth;
    request.maxLines = 2;
    request.alignment = tall ? Qt::AlignHCenter : Qt::AlignLeft;
    return request;
}

RoutePostTextRequest routePostAttemptsRequest(const QString& text, bool tall)
{
    RoutePostTextRequest request;
    request.text = text;
    request.style = {.colour = pal::label, .size = tall ? 28.0 : 25.0, .weight = 500, .letterSpacing = 0.2, .lineHeight = 1.25};
    // The tall formats leave the width at its default; the line is centred later from its measured
    // width together with its dot.
    if (!tall) request.width = m::squareAttemptsWidth;
    request.maxLines = 2;
    return request;
}

RoutePostTextRequest routePostGradeRequest(const QString& text, bool tall)
{
    RoutePostTextRequest request;
    request.text = text;
    request.style = {.colour = pal::white, .size = tall ? 52.0 : 46.0, .weight = 900, .letterSpacing = -1};
    return request;
}

RoutePostTextRequest routePostHeaderRequest(const QString& text)
{
    RoutePostTextRequest request;
    request.text = text;
    request.style = {.colour = pal::label, .size = 26, .weight = 700, .letterSpacing = 4.5};
    return request;
}

RoutePostTextRequest routePostFooterRequest(const QString& text)
{
    RoutePostTextRequest request;
    request.text = text;
    QColor colour = pal::byline;
    colour.setAlphaF(pal::footerAlpha);
    request.style = {.colour = colour, .size = 17, .weight = 500, .letterSpacing = 0.8};
    // As wide as the canvas, so the footer can sit at x = 0 and be centred by its alignment.
    request.width = 1080;
    request.alignment = Qt::AlignHCenter;
    return request;
}

}  // namespace

// Expects the sizes from largest to smallest and keeps the first that fits. If none fits, the last
// one stays, still marked as overflowing; an empty list gives an unmeasured, empty text.
RoutePostPlacedText fitRoutePostText(RoutePostTextRequest request, const std::vector<double>& sizes,
                                     const RoutePostTextMeasurer& measurer)
{
    RoutePostPlacedText placed;
    for (const double size : sizes) {
        request.style.size = size;
        placed = routePostMeasured(request, measurer);
        if (!placed.size.overflows) break;
    }
    return placed;
}

QRectF routePostCoverSource(QSizeF image, QSizeF target)
{
    const double iw = image.width();
    const double ih = image.height();
    // Without a positive size on both sides there is no ratio to crop to, so the whole image is
    // returned; the negated tests catch NaN too.
    if (!(iw > 0) || !(ih > 0) || !(target.width() > 0) || !(target.height() > 0)) return QRectF(QPointF(0, 0), image);
    const double t = target.width() / target.height();
    // Cuts equal strips off the longer direction. For a square target, 4000 x 3000 gives the
    // source (500, 0, 3000, 3000), and 3000 x 4000 gives (0, 500, 3000, 3000).
    if (iw / ih > t) return QRectF((iw - ih * t) / 2, 0, ih * t, ih);
    return QRectF(0, (ih - iw / t) / 2, iw, iw / t);
}

QSizeF routePostPreviewSize(QSizeF window, RoutePostRatio ratio)
{
    const double pictureHeight = routePostFormat(ratio).height;
    // A window of 400 x 800 in portrait gives w = 352 and h = 440; that is over half the window's
    // height, so h becomes 400 and w 320. A window narrower than 48 gives a width of 0.
    double w = std::clamp(window.width() - 48, 0.0, 520.0);
    double h = w * pictureHeight / 1080;
    const double half = window.height() / 2;
    if (h > half) {
        h = half;
        w = 1080 * h / pictureHeight;
    }
    return QSizeF(w, h);
}

RoutePostLayout routePostLayout(const RoutePostData& data, RoutePostRatio ratio, const RoutePostTexts& texts,
                                const RoutePostTextMeasurer& measurer)
{
    const RoutePostFormat format = routePostFormat(ratio);
    const bool tall = routePostIsTall(ratio);
    const bool story = ratio == RoutePostRatio::story;
    const double width = format.width;
    const double height = format.height;

    RoutePostLayout layout;
    layout.ratio = ratio;
    layout.canvas = QSize(format.width, format.height);
    // For portrait these lines give margin 52, header centre 96, footer top 1286, content top 162
    // and content height 1102; for story 104, 148, 1784, 214 and 1548.
    layout.margin = story ? 104 : 52;
    layout.headerY = layout.margin + 44;
    layout.footerTop = height - (story ? 116 : 44) - 20;
    layout.contentTop = 88 + layout.margin + 22;
    layout.contentHeight = layout.footerTop - 22 - layout.contentTop;
    const double A = layout.contentTop;
    const double B = layout.contentHeight;

    const bool hasPhoto = !data.photo.isNull() && data.photo.width() > 0 && data.photo.height() > 0;
    // The cast avoids integer division, which would make 3000 x 4000 a 0 instead of 0.75. The
    // clamp keeps very long or very wide photos from squeezing the layout.
    const double a = hasPhoto ? std::clamp(double(data.photo.width()) / data.photo.height(), m::minAspect, m::maxAspect)
                              : m::noPhotoAspect;
    layout.photoAspect = a;

    // The header row and the footer.
    layout.header = routePostMeasured(routePostHeaderRequest(texts.header), measurer);
    layout.header.topLeft = QPointF(m::headerLabelX, layout.headerY - layout.header.size.height / 2);
    layout.footer = routePostMeasured(routePostFooterRequest(texts.footer), measurer);
    layout.footer.topLeft = QPointF(0, layout.footerTop);

    // The grade pill.
    const double p = tall ? m::pillHeightTall : m::pillHeightSquare;
    layout.grade = routePostMeasured(routePostGradeRequest(texts.grade, tall), measurer);
    // A short grade still gets a pill of a minimum width in proportion to its height.
    const double pillWidth =
        std::max(m::pillMinWidthFactor * p, layout.grade.size.width + (tall ? m::pillPaddingTall : m::pillPaddingSquare));

    // The texts under (or beside) the pill.
    static const std::vector<double> tallNameSizes{68, 62, 56, 50, 44, 38};
    static const std::vector<double> squareNameSizes{56, 52, 48, 44, 40, 34};
    layout.name = fitRoutePostText(routePostNameRequest(texts.name, tall), tall ? tallNameSizes : squareNameSizes, measurer);
    // With no byline the optional stays empty, and its gap is left out of the heights below as
    // well.
    if (!texts.byline.isEmpty()) layout.byline = routePostMeasured(routePostBylineRequest(texts.byline, tall), measurer);
    layout.attempts = routePostMeasured(routePostAttemptsRequest(texts.attempts, tall), measurer);
    const double nameHeight = layout.name.size.height;
    const double bylineRoom = layout.byline ? layout.byline->size.height + m::bylineGap : 0;
    const double attemptsHeight = layout.attempts.size.height;

    double columnTop = 0;  // where the pill's top is
    double textX = 0;
    double attemptsX0 = 0;
    if (tall) {
        // Only half the pill counts here, because its upper half lies over the photo.
        const double T = p / 2 + m::nameGap + nameHeight + bylineRoom + m::attemptsGap + attemptsHeight;
        // The photo takes the height the texts leave, but not less than the minimum. If the width
        // limit then narrows it, the height is worked out again to keep the aspect.
        double h = std::max(B - T, m::tallPhotoMinHeight);
        const double w = std::min(h * a, m::tallTextWidth);
        h = w / a;
        // Centres the group when the width limit left spare height; when the minimum height makes
        // it taller than the content, it starts at the content's top.
        const double D = std::max((B - h - T) / 2, 0.0);
        layout.photo = QRectF((width - w) / 2, A + D, w, h);
        columnTop = layout.photo.bottom() - p / 2;
        layout.pill = QRectF((width - pillWidth) / 2, columnTop, pillWidth, p);
        textX = m::sideMargin;
        // The dot and the text are centred as one unit, so the dot's offset is part of the width.
        attemptsX0 = (width - (layout.attempts.size.width + m::attemptsTextOffset)) / 2;
    } else {
        // When the width limit applies, the photo is lower than the content and gets centred
        // vertically.
        const double w = std::min(B * a, m::squarePhotoMaxWidth);
        const double h = std::min(w / a, B);
        layout.photo = QRectF(m::sideMargin, A + (B - h) / 2, w, h);
        // The whole pill counts here, since the column stands beside the photo.
        const double T = p + m::nameGap + nameHeight + bylineRoom + m::attemptsGap + attemptsHeight;
        columnTop = A + std::max((B - T) / 2, 0.0);
        layout.pill = QRectF(m::squareColumnX, columnTop, pillWidth, p);
        textX = m::squareColumnX;
        attemptsX0 = m::squareColumnX;
    }
    layout.grade.topLeft = QPointF(layout.pill.center().x() - layout.grade.size.width / 2,
                                   layout.pill.center().y() - layout.grade.size.height / 2);
    layout.name.topLeft = QPointF(textX, layout.pill.top() + p + m::nameGap);
    double below = layout.name.topLeft.y() + nameHeight;
    if (layout.byline) {
        layout.byline->topLeft = QPointF(textX, below + m::bylineGap);
        below = layout.byline->topLeft.y() + layout.byline->size.height;
    }
    const double attemptsTop = below + m::attemptsGap;
    layout.attempts.topLeft = QPointF(attemptsX0 + m::attemptsTextOffset, attemptsTop);
    // Aligned to the middle of the first line, so the dot stays there when the text wraps to two
    // lines.
    layout.attemptsDot = QPointF(attemptsX0 + m::dotRadius, attemptsTop + layout.attempts.size.firstLineHeight / 2);
    return layout;
}

}  // namespace vrex
