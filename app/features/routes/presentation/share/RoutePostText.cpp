/*
 * Breaks a text into positioned lines and draws them with a QPainter. Measuring and painting both
 * go through layOutRoutePostText(), the one returning only the size, the other drawing the lines,
 * so equal requests break and cut alike. No layout is kept between calls: each call works from its
 * request alone.
 */
#include "features/routes/presentation/share/RoutePostText.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace vrex {

namespace {

// Wider than any line of the picture: a text without a width never wraps.
constexpr double routePostUnboundedWidth = 1e7;

// A wrapped line's range can still hold the space or separator it was broken at. Left in, these
// would add to the measured width and push centred and right-aligned lines to the left.
QString routePostTrimmedEnd(QString text)
{
    qsizetype end = text.size();
    while (end > 0 && (text.at(end - 1).isSpace() || text.at(end - 1) == QChar::LineSeparator)) --end;
    text.truncate(end);
    return text;
}

}  // namespace

QFont routePostFont(const RoutePostTextStyle& style)
{
    QFont font = QGuiApplication::font();
    // Qt takes whole pixel sizes above zero only, so 27.6 becomes 28 and anything smaller than 1
    // becomes 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(style.size))));
    font.setWeight(static_cast<QFont::Weight>(std::clamp(style.weight, 100, 900)));
    font.setItalic(style.italic);
    font.setLetterSpacing(QFont::AbsoluteSpacing, style.letterSpacing);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

RoutePostLaidText layOutRoutePostText(const RoutePostTextRequest& request)
{
    RoutePostLaidText laid;
    laid.font = routePostFont(request.style);
    const QFontMetricsF metrics(laid.font);
    const double ascent = metrics.ascent();
    const double descent = metrics.descent();
    const double natural = ascent + descent;
    const double box = request.style.lineHeight > 0 ? request.style.lineHeight * request.style.size : natural;
    // Spreads the line box in the proportion of ascent to descent. With ascent 30, descent 10 and
    // a box of 48 the baseline lies at 30 × 48 / 40 = 36, leaving 12 below it.
    const double baseline = natural > 0 ? ascent * box / natural : ascent;

    QString text = request.text;
    // QTextLayout breaks at the line separator, not at a newline. One character replaces one, so
    // the ranges below remain positions in this text.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, laid.font);
    QTextOption option;
    option.setWrapMode(request.width ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::ManualWrap);
    layout.setTextOption(option);
    const double lineWidth = request.width.value_or(routePostUnboundedWidth);
    std::vector<std::pair<int, int>> ranges;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(lineWidth);
        ranges.emplace_back(line.textStart(), line.textLength());
    }
    layout.endLayout();
    // At least one range must exist, for the last line is read below. An empty text thus still
    // takes the height of one line.
    if (ranges.empty()) ranges.emplace_back(0, 0);

    const int maxLines = std::max(1, request.maxLines);
    const bool overflows = static_cast<int>(ranges.size()) > maxLines;
    const int shown = std::min(static_cast<int>(ranges.size()), maxLines);
    std::vector<QString> texts;
    for (int i = 0; i < shown; ++i) texts.push_back(routePostTrimmedEnd(text.mid(ranges[i].first, ranges[i].second)));
    if (overflows) {
        // The last line shown takes the rest of the text, cut with "…" where it reaches the width.
        QString rest = text.mid(ranges[shown - 1].first);
        rest.replace(QChar::LineSeparator, QLatin1Char(' '));
        // Without a width, the last line's own width is the limit, so the cut text does not make
        // the block wider.
        const double room = request.width.value_or(metrics.horizontalAdvance(texts.back()));
        // The ellipsis appears because the rest runs on past this line. simplified() first turns
        // runs of spaces into one, including those left by explicit breaks.
        QString cut = metrics.elidedText(rest.simplified(), Qt::ElideRight, room);
        // "overhang …" reads as a cut after a word: the ellipsis closes up to it.
        const QString spaced = QStringLiteral(" ") + QChar(0x2026);
        if (cut.endsWith(spaced)) cut = routePostTrimmedEnd(cut.chopped(1)) + QChar(0x2026);
        texts.back() = cut;
    }

    double widest = 0;
    for (int i = 0; i < shown; ++i) {
        RoutePostTextLine line;
        line.text = texts[static_cast<size_t>(i)];
        line.width = metrics.horizontalAdvance(line.text);
        // Lines are one box apart: with a box of 48 and a baseline of 36 they stand at 36, 84,
        // 132.
        line.baseline = i * box + baseline;
        widest = std::max(widest, line.width);
        laid.lines.push_back(std::move(line));
    }
    // Without a width the widest line sets it. In a width of 300, a line of 200 starts at 50 when
    // centred and at 100 when right-aligned; otherwise x stays 0.
    const double width = request.width.value_or(widest);
    for (RoutePostTextLine& line : laid.lines) {
        if (request.alignment & Qt::AlignHCenter) line.x = (width - line.width) / 2;
        else if (request.alignment & Qt::AlignRight) line.x = width - line.width;
    }
    laid.size.width = width;
    laid.size.height = shown * box;
    laid.size.firstLineHeight = box;
    laid.size.lines = shown;
    laid.size.overflows = overflows;
    return laid;
}

RoutePostTextSize RoutePostFontMeasurer::measure(const RoutePostTextRequest& request) const
{
    // Runs the complete layout for each measurement and drops the lines.
    return layOutRoutePostText(request).size;
}

void paintRoutePostText(QPainter& painter, const RoutePostPlacedText& text)
{
    const RoutePostLaidText laid = layOutRoutePostText(text.request);
    painter.save();
    painter.setFont(laid.font);
    painter.setPen(text.request.style.colour);
    for (const RoutePostTextLine& line : laid.lines) {
        // An empty line draws nothing but keeps its height, since the later baselines were counted
        // with it.
        if (line.text.isEmpty()) continue;
        painter.drawText(QPointF(text.topLeft.x() + line.x, text.topLeft.y() + line.baseline), line.text);
    }
    painter.restore();
}

}  // namespace vrex
