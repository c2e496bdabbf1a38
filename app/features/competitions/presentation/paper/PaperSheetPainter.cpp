/*
 * Paints the whole scorecard in sheet coordinates, with the origin at the sheet's top left corner;
 * the caller has already placed and scaled the painter. paintPaperSheet lays down the shadow, then
 * the paper, the header fields, the table blocks and last the zoom mark, each over what came
 * before. Positions come from the finished layout, and text that is too wide is shrunk or ellipsed
 * rather than moving anything. Shadow images and laid-out texts sit in static caches shared by all
 * paints, and each cache is emptied when it grows past its limit.
 */
#include "features/competitions/presentation/paper/PaperSheetPainter.h"

#include "core/widgets/Blur.h"
#include "core/widgets/Icons.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QStaticText>

#include <algorithm>
#include <cmath>

namespace vrex::paper {

QStringList penFamilies()
{
    // Qt takes the first of these families that is installed, so the order is the order of
    // preference; the cursive style hint in penFont helps only when none is found.
    return {QStringLiteral("Caveat"),       QStringLiteral("Bradley Hand"), QStringLiteral("Segoe Script"),
            QStringLiteral("Comic Sans MS"), QStringLiteral("Comic Neue"),   QStringLiteral("DejaVu Serif")};
}

QFont penFont(double pixelSize)
{
    QFont font;
    font.setFamilies(penFamilies());
    font.setStyleHint(QFont::Cursive);
    font.setBold(true);
    font.setItalic(true);
    // Qt takes whole pixel sizes above zero only, so the size is rounded and kept at 1 or more:
    // 0.8 x 21.56 = 17.2 becomes 17.
    font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    return font;
}

QString paperBoulderNumber(const CompetitionBoulder& boulder)
{
    // The order counts from zero, so order 0 is shown as B1.
    return QStringLiteral("B") + QString::number(boulder.order + 1);
}

QString paperValue(const std::optional<std::int64_t>& value)
{
    // This tests whether a value is present, not whether it is nonzero: a recorded 0 is written as
    // "0", and only a missing value leaves the cell blank.
    return value ? QString::number(*value) : QString();
}

QImage paperShadow(QSizeF sheet, double devicePixelRatio)
{
    // One sheet size is on screen at a time (the page's card, then the zoomed one).
    static QHash<QString, QImage> cache;
    // The device pixel ratio belongs in the key because the same sheet needs an image with more
    // pixels on a denser screen.
    const QString key = QStringLiteral("%1x%2@%3").arg(sheet.width()).arg(sheet.height()).arg(devicePixelRatio);
    if (const auto found = cache.constFind(key); found != cache.constEnd()) return *found;
    // 2 x 12 + 2 = 26 px on each side leaves room for the blur and the offset. paintPaperSheet
    // computes the same margin to place the image, so the two must change together.
    const double margin = kShadowBlur * 2 + kShadowOffset;
    // The image is sized in device pixels: a 300 x 200 sheet at ratio 2 gives (300 + 52) x 2 = 704
    // by (200 + 52) x 2 = 504.
    QImage image(QSize(int(std::ceil((sheet.width() + 2 * margin) * devicePixelRatio)),
                       int(std::ceil((sheet.height() + 2 * margin) * devicePixelRatio))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    // A new QImage holds undefined pixels, so it has to be cleared before the shadow is blended
    // in.
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(QPointF(margin, margin), sheet), kSheetRadius, kSheetRadius);
        paintShadow(p, shape, Shadow{kShadowColour, QPointF(0, kShadowOffset), kShadowBlur});
    }
    // Checked before the insert, so at most five images are kept; resizing a window would
    // otherwise add one for every size passed through.
    if (cache.size() > 4) cache.clear();
    cache.insert(key, image);
    return image;
}

namespace {

// The laid-out form of a text in a font, kept across paints: the card repeats the same labels and
// small numbers in every column, and laying text out is most of a paint's time.
const QStaticText& paperStaticText(const QString& text, const QFont& font)
{
    static QHash<QString, QStaticText> cache;
    QString key = QString::number(font.pixelSize());
    // penFont makes its fonts italic, which keeps them apart from upright label fonts of the same
    // size and family.
    key += QLatin1Char(font.italic() ? 'p' : 'l');
    key += font.family();
    // A separator that does not occur in ordinary text, so the end of the family name and the
    // start of the text cannot run together into another entry's key.
    key += QChar(0x1F);
    key += text;
    if (const auto found = cache.constFind(key); found != cache.constEnd()) return *found;
    if (cache.size() > 4000) cache.clear();
    QStaticText laid(text);
    laid.setTextFormat(Qt::PlainText);
    laid.setPerformanceHint(QStaticText::AggressiveCaching);
    // Lays the text out with this font now, because callers ask for size() before drawing, and
    // without this the size would be that of the default font.
    laid.prepare(QTransform(), font);
    return *cache.insert(key, laid);
}

// Draws one line of text in the rectangle, shrunk to fit its width (never grown).
void paperFittedText(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font, const QColor& colour,
                     Qt::Alignment alignment)
{
    if (text.isEmpty() || rect.width() <= 0) return;
    const QStaticText& laid = paperStaticText(text, font);
    const QSizeF size = laid.size();
    // A 50 px text in a 40 px rectangle gets 40 / 50 = 0.8; a text that fits keeps 1.
    const double scale = size.width() > rect.width() && size.width() > 0 ? rect.width() / size.width() : 1.0;
    const QSizeF shown = size * scale;
    double x = rect.left();
    if (alignment & Qt::AlignHCenter) x = rect.center().x() - shown.width() / 2;
    else if (alignment & Qt::AlignRight) x = rect.right() - shown.width();
    double y = rect.top();
    if (alignment & Qt::AlignVCenter) y = rect.center().y() - shown.height() / 2;
    else if (alignment & Qt::AlignBottom) y = rect.bottom() - shown.height();
    // Has to be the font the text was prepared with, or Qt lays it out again and the measured size
    // no longer matches.
    painter.setFont(font);
    painter.setPen(colour);
    if (scale < 1.0) {
        painter.save();
        painter.translate(x, y);
        painter.scale(scale, scale);
        painter.drawStaticText(QPointF(0, 0), laid);
        painter.restore();
        return;
    }
    painter.drawStaticText(QPointF(x, y), laid);
}

// A header field: the label with ":" (shrunk to at most 104 px), then a writing line holding the
// value in the pen style, ellipsed.
void paperField(QPainter& painter, const QRectF& rect, const QString& label, const QString& value, const QFont& labelBase)
{
    QFont labelFont = labelBase;
    labelFont.setPixelSize(int(kFieldLabelSize));
    const QString shown = label + QLatin1Char(':');
    // One spare pixel keeps a label that fits from being shrunk by rounding; a label measuring 120
    // is held at 104 and scaled down by paperFittedText.
    const double labelWidth = std::min(kFieldLabelMaxWidth, QFontMetricsF(labelFont).horizontalAdvance(shown) + 1);
    const QRectF labelRect(rect.left(), rect.top(), labelWidth, rect.height());
    paperFittedText(painter, labelRect, shown, labelFont, kLabelColour, Qt::AlignLeft | Qt::AlignBottom);

    // The writing line takes what the label leaves: a field starting at 14 with an 81 px label has
    // its line start at 14 + 81 + 8 = 103. In a very narrow field the width stops at 0.
    const QRectF line(labelRect.right() + kFieldLabelGap, rect.top(),
                      std::max(0.0, rect.right() - labelRect.right() - kFieldLabelGap), rect.height());
    painter.setPen(QPen(kLabelColour, 1));
    // Half a pixel up, a 1 px pen fills the last pixel row of the field instead of straddling its
    // lower edge.
    painter.drawLine(QPointF(line.left(), line.bottom() - 0.5), QPointF(line.right(), line.bottom() - 0.5));
    if (value.isEmpty()) return;
    const QFont pen = penFont(kFieldPenSize);
    // Leaves 6 px free at either end and lifts the writing 2 px off the line.
    const QRectF inner = line.adjusted(kFieldLinePadding, 0, -kFieldLinePadding, -2);
    painter.setFont(pen);
    painter.setPen(kInkColour);
    painter.drawText(inner, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
                     QFontMetricsF(pen).elidedText(value, Qt::ElideRight, inner.width()));
}

// The fonts of one table, made once per paint.
struct PaperTableFonts {
    QFont number;
    QFont label;
    QFont pen;
    QFont smallPen;
    double labelLine = 0;
    QString attemptsLabel;

    PaperTableFonts(const QFont& labelBase, const PaperTableMetrics& m, const PaperSheetTexts& texts)
        : number(labelBase), label(labelBase), pen(penFont(m.penSize)), smallPen(penFont(0.8 * m.penSize))
    {
        number.setPixelSize(std::max(1, int(std::lround(m.numberSize))));
        label.setPixelSize(std::max(1, int(std::lround(m.labelSize))));
        labelLine = QFontMetricsF(label).height();
        attemptsLabel = texts.attemptsLabel + QLatin1Char(':');
    }
};

// A zone or top row: the label and, with a value, a gap of 0.4 × the label size and the value at
// 0.8 × the pen size, centred as one line and shrunk to fit.
void paperLabelledValue(QPainter& painter, const QRectF& cell, const QString& label, const QString& value,
                        const PaperTableFonts& fonts, const PaperTableMetrics& m)
{
    const QRectF room = cell.adjusted(2, 0, -2, 0);
    const QStaticText& labelText = paperStaticText(label, fonts.label);
    const QStaticText* valueText = value.isEmpty() ? nullptr : &paperStaticText(value, fonts.smallPen);
    const double labelWidth = labelText.size().width();
    const double gap = valueText ? 0.4 * m.labelSize : 0;
    const double valueWidth = valueText ? valueText->size().width() : 0;
    const double total = labelWidth + gap + valueWidth;
    // The label, gap and value share one scale, so their proportions stay the same when the row is
    // too narrow.
    const double scale = total > room.width() && total > 0 ? room.width() / total : 1.0;
    const bool scaled = scale < 1.0;
    if (scaled) {
        painter.save();
        // Scales around the centre of the cell: a 60 px line in 45 px of room gets 0.75, and its
        // start at 30 left of the centre lands at 22.5, exactly on the room's edge.
        painter.translate(room.center());
        painter.scale(scale, scale);
        painter.translate(-room.center());
    }
    const double x = room.center().x() - total / 2;
    painter.setFont(fonts.label);
    painter.setPen(kLabelColour);
    painter.drawStaticText(QPointF(x, room.center().y() - labelText.size().height() / 2), labelText);
    if (valueText) {
        painter.setFont(fonts.smallPen);
        painter.setPen(kInkColour);
        painter.drawStaticText(QPointF(x + labelWidth + gap, room.center().y() - valueText->size().height() / 2), *valueText);
    }
    if (scaled) painter.restore();
}

// Draws one block cell by cell and then its grid, in the table's coordinates. The block's first
// boulder plus the column gives the index into both the boulders and the cells.
void paperBlock(QPainter& painter, const PaperBlock& block, const PaperSheetData& data, const PaperTableFonts& fonts,
                const PaperTableMetrics& m)
{
    const double w = m.columnWidth;
    // The row edges serve both as cell tops and as the horizontal rules. With a 100 px column they
    // lie 0, 40, 163, 226 and 288 below the block's top.
    const QRectF r = block.rect;
    const double rowTops[] = {r.top(), r.top() + m.numberRow, r.top() + m.numberRow + m.attemptsRow,
                              r.top() + m.numberRow + m.attemptsRow + m.zoneRow, r.bottom()};

    for (int i = 0; i < block.count; ++i) {
        const std::size_t index = std::size_t(block.first + i);
        const double left = r.left() + i * w;
        // The cells may be fewer than the boulders; a default PaperCell then stands in, so the
        // labels and rules are still drawn.
        const PaperCell cell = index < data.cells.size() ? data.cells[index] : PaperCell{};
        if (index < data.boulders.size()) {
            paperFittedText(painter, QRectF(left, rowTops[0], w, m.numberRow), paperBoulderNumber(data.boulders[index]),
                            fonts.number, kLabelColour, Qt::AlignCenter);
        }
        const QRectF attempts = QRectF(left, rowTops[1], w, m.attemptsRow).adjusted(2, 3, -2, -1);
        // The label gets one line at the top of the cell and the value is centred in what remains
        // below it, so the two do not overlap.
        paperFittedText(painter, QRectF(attempts.left(), attempts.top(), attempts.width(), fonts.labelLine),
                        fonts.attemptsLabel, fonts.label, kLabelColour, Qt::AlignLeft | Qt::AlignTop);
        paperFittedText(painter, attempts.adjusted(0, fonts.labelLine, 0, 0), paperValue(cell.attempts), fonts.pen,
                        kInkColour, Qt::AlignCenter);
        paperLabelledValue(painter, QRectF(left, rowTops[2], w, m.zoneRow), data.texts.zoneLabel, paperValue(cell.zone),
                           fonts, m);
        paperLabelledValue(painter, QRectF(left, rowTops[3], w, m.topRow), data.texts.topLabel, paperValue(cell.top),
                           fonts, m);
    }

    // The rules on every cell edge, 1 px, drawn last so they stay crisp over the text.
    painter.setPen(QPen(kRuleColour, 1));
    painter.setBrush(Qt::NoBrush);
    // The rules end with the last used column, so a second block of 2 boulders is ruled over two
    // columns only.
    const double right = r.left() + block.count * w;
    for (double y : rowTops) painter.drawLine(QPointF(r.left(), y), QPointF(right, y));
    // One more line than columns, to close the right edge.
    for (int i = 0; i <= block.count; ++i) {
        const double x = r.left() + i * w;
        painter.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
    }
}

}  // namespace

void paintPaperSheet(QPainter& painter, const PaperSheetLayout& layout, const PaperSheetData& data, const QFont& labelFont)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double margin = kShadowBlur * 2 + kShadowOffset;
    const QImage shadow = paperShadow(layout.size, painter.device() ? painter.device()->devicePixelRatioF() : 1.0);
    // Only the band around the sheet shows; the sheet covers the rest, so the rest is not blended.
    const double dpr = shadow.devicePixelRatio();
    // 26 + 4 = 30 px reaches under the sheet's edge by the corner radius, so the shadow also shows
    // in the cut-off corners.
    const double band = margin + kSheetRadius;
    const QSizeF whole(shadow.width() / dpr, shadow.height() / dpr);
    // The side strips start and end where the top and bottom ones stop. An overlap would blend the
    // half-transparent shadow twice and leave darker corners.
    const QRectF strips[] = {QRectF(0, 0, whole.width(), band), QRectF(0, whole.height() - band, whole.width(), band),
                             QRectF(0, band, band, whole.height() - 2 * band),
                             QRectF(whole.width() - band, band, band, whole.height() - 2 * band)};
    for (const QRectF& strip : strips) {
        // The target is in sheet units but the source rectangle is in image pixels: at ratio 2 a
        // 30 px band reads 60 pixel rows.
        painter.drawImage(strip.translated(-margin, -margin), shadow,
                          QRectF(strip.topLeft() * dpr, strip.size() * dpr));
    }
    QPainterPath sheet;
    sheet.addRoundedRect(QRectF(QPointF(0, 0), layout.size), kSheetRadius, kSheetRadius);
    painter.fillPath(sheet, kPaperColour);

    paperField(painter, layout.nameField, data.texts.nameLabel, data.texts.climberName, labelFont);
    paperField(painter, layout.categoryField, data.texts.categoryLabel, data.texts.categoryText, labelFont);
    // Passed without a value, so only the label and an empty line are drawn.
    paperField(painter, layout.signatureField, data.texts.signatureLabel, QString(), labelFont);

    painter.save();
    // Block rectangles count from the table's corner. The save and restore around this bring back
    // sheet coordinates for the zoom mark.
    painter.translate(layout.table.topLeft());
    const PaperTableFonts fonts(labelFont, layout.tableLayout.metrics, data.texts);
    for (const PaperBlock& block : layout.tableLayout.blocks) paperBlock(painter, block, data, fonts, layout.tableLayout.metrics);
    painter.restore();

    if (!layout.zoomMark.isEmpty()) paintGlyph(painter, layout.zoomMark, Glyph::search, kZoomMarkColour);
    painter.restore();
}

}  // namespace vrex::paper
