#include "features/competitions/presentation/paper/PaperSheetPainter.h"

#include "core/widgets/Blur.h"
#include "core/widgets/Icons.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace vrex::paper {

QStringList penFamilies()
{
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
    font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    return font;
}

QString paperBoulderNumber(const CompetitionBoulder& boulder)
{
    return QStringLiteral("B") + QString::number(boulder.order + 1);
}

QString paperValue(const std::optional<std::int64_t>& value)
{
    return value ? QString::number(*value) : QString();
}

QImage paperShadow(QSizeF sheet, double devicePixelRatio)
{
    // One sheet size is on screen at a time (the page's card, then the zoomed one).
    static QHash<QString, QImage> cache;
    const QString key = QStringLiteral("%1x%2@%3").arg(sheet.width()).arg(sheet.height()).arg(devicePixelRatio);
    if (const auto found = cache.constFind(key); found != cache.constEnd()) return *found;
    const double margin = kShadowBlur * 2 + kShadowOffset;
    QImage image(QSize(int(std::ceil((sheet.width() + 2 * margin) * devicePixelRatio)),
                       int(std::ceil((sheet.height() + 2 * margin) * devicePixelRatio))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(QPointF(margin, margin), sheet), kSheetRadius, kSheetRadius);
        paintShadow(p, shape, Shadow{kShadowColour, QPointF(0, kShadowOffset), kShadowBlur});
    }
    if (cache.size() > 4) cache.clear();
    cache.insert(key, image);
    return image;
}

namespace {

// Draws one line of text in the rectangle, shrunk to fit its width (never grown).
void paperFittedText(QPainter& painter, const QRectF& rect, const QString& text, QFont font, const QColor& colour,
                     Qt::Alignment alignment)
{
    if (text.isEmpty() || rect.width() <= 0) return;
    const QFontMetricsF metrics(font);
    const double width = metrics.horizontalAdvance(text);
    if (width > rect.width() && width > 0) {
        const double size = std::max(1.0, std::floor(font.pixelSize() * rect.width() / width));
        font.setPixelSize(int(size));
    }
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(rect, int(alignment) | Qt::TextSingleLine, text);
}

// A header field: the label with ":" (shrunk to at most 104 px), then a writing line holding the
// value in the pen style, ellipsed.
void paperField(QPainter& painter, const QRectF& rect, const QString& label, const QString& value, const QFont& labelBase)
{
    QFont labelFont = labelBase;
    labelFont.setPixelSize(int(kFieldLabelSize));
    const QString shown = label + QLatin1Char(':');
    const double labelWidth = std::min(kFieldLabelMaxWidth, QFontMetricsF(labelFont).horizontalAdvance(shown) + 1);
    const QRectF labelRect(rect.left(), rect.top(), labelWidth, rect.height());
    paperFittedText(painter, labelRect, shown, labelFont, kLabelColour, Qt::AlignLeft | Qt::AlignBottom);

    const QRectF line(labelRect.right() + kFieldLabelGap, rect.top(),
                      std::max(0.0, rect.right() - labelRect.right() - kFieldLabelGap), rect.height());
    painter.setPen(QPen(kLabelColour, 1));
    painter.drawLine(QPointF(line.left(), line.bottom() - 0.5), QPointF(line.right(), line.bottom() - 0.5));
    if (value.isEmpty()) return;
    const QFont pen = penFont(kFieldPenSize);
    const QRectF inner = line.adjusted(kFieldLinePadding, 0, -kFieldLinePadding, -2);
    painter.setFont(pen);
    painter.setPen(kInkColour);
    painter.drawText(inner, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
                     QFontMetricsF(pen).elidedText(value, Qt::ElideRight, inner.width()));
}

// A zone or top row: the label and, with a value, a gap of 0.4 × the label size and the value at
// 0.8 × the pen size, centred as one line and shrunk to fit.
void paperLabelledValue(QPainter& painter, const QRectF& cell, const QString& label, const QString& value,
                        const QFont& labelBase, const PaperTableMetrics& m)
{
    QFont labelFont = labelBase;
    labelFont.setPixelSize(std::max(1, int(std::lround(m.labelSize))));
    QFont pen = penFont(0.8 * m.penSize);
    const QRectF room = cell.adjusted(2, 0, -2, 0);
    const QFontMetricsF labelMetrics(labelFont);
    const QFontMetricsF penMetrics(pen);
    const double gap = value.isEmpty() ? 0 : 0.4 * m.labelSize;
    const double labelWidth = labelMetrics.horizontalAdvance(label);
    const double valueWidth = value.isEmpty() ? 0 : penMetrics.horizontalAdvance(value);
    const double total = labelWidth + gap + valueWidth;
    const double scale = total > room.width() && total > 0 ? room.width() / total : 1.0;
    painter.save();
    const QPointF centre = room.center();
    painter.translate(centre);
    painter.scale(scale, scale);
    const double height = std::max(labelMetrics.height(), value.isEmpty() ? 0.0 : penMetrics.height() * kPenLineHeight);
    double x = -total / 2;
    painter.setFont(labelFont);
    painter.setPen(kLabelColour);
    painter.drawText(QRectF(x, -height / 2, labelWidth + 1, height), Qt::AlignLeft | Qt::AlignVCenter, label);
    if (!value.isEmpty()) {
        x += labelWidth + gap;
        painter.setFont(pen);
        painter.setPen(kInkColour);
        painter.drawText(QRectF(x, -height / 2, valueWidth + 1, height), Qt::AlignLeft | Qt::AlignVCenter, value);
    }
    painter.restore();
}

void paperBlock(QPainter& painter, const PaperBlock& block, const PaperSheetData& data, const QFont& labelBase,
                const PaperTableMetrics& m)
{
    const double w = m.columnWidth;
    const QRectF r = block.rect;
    const double rowTops[] = {r.top(), r.top() + m.numberRow, r.top() + m.numberRow + m.attemptsRow,
                              r.top() + m.numberRow + m.attemptsRow + m.zoneRow, r.bottom()};
    QFont numberFont = labelBase;
    numberFont.setPixelSize(std::max(1, int(std::lround(m.numberSize))));
    QFont labelFont = labelBase;
    labelFont.setPixelSize(std::max(1, int(std::lround(m.labelSize))));
    const QFont pen = penFont(m.penSize);
    const QString attemptsLabel = data.texts.attemptsLabel + QLatin1Char(':');
    const double labelLine = QFontMetricsF(labelFont).height();

    for (int i = 0; i < block.count; ++i) {
        const std::size_t index = std::size_t(block.first + i);
        const double left = r.left() + i * w;
        const PaperCell cell = index < data.cells.size() ? data.cells[index] : PaperCell{};
        if (index < data.boulders.size()) {
            paperFittedText(painter, QRectF(left, rowTops[0], w, m.numberRow), paperBoulderNumber(data.boulders[index]),
                            numberFont, kLabelColour, Qt::AlignCenter);
        }
        const QRectF attempts = QRectF(left, rowTops[1], w, m.attemptsRow).adjusted(2, 3, -2, -1);
        paperFittedText(painter, QRectF(attempts.left(), attempts.top(), attempts.width(), labelLine), attemptsLabel,
                        labelFont, kLabelColour, Qt::AlignLeft | Qt::AlignTop);
        paperFittedText(painter, attempts.adjusted(0, labelLine, 0, 0), paperValue(cell.attempts), pen, kInkColour,
                        Qt::AlignCenter);
        paperLabelledValue(painter, QRectF(left, rowTops[2], w, m.zoneRow), data.texts.zoneLabel, paperValue(cell.zone),
                           labelBase, m);
        paperLabelledValue(painter, QRectF(left, rowTops[3], w, m.topRow), data.texts.topLabel, paperValue(cell.top),
                           labelBase, m);
    }

    // The rules on every cell edge, 1 px, drawn last so they stay crisp over the text.
    painter.setPen(QPen(kRuleColour, 1));
    painter.setBrush(Qt::NoBrush);
    const double right = r.left() + block.count * w;
    for (double y : rowTops) painter.drawLine(QPointF(r.left(), y), QPointF(right, y));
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
    painter.drawImage(QPointF(-margin, -margin), paperShadow(layout.size, painter.device() ? painter.device()->devicePixelRatioF() : 1.0));
    QPainterPath sheet;
    sheet.addRoundedRect(QRectF(QPointF(0, 0), layout.size), kSheetRadius, kSheetRadius);
    painter.fillPath(sheet, kPaperColour);

    paperField(painter, layout.nameField, data.texts.nameLabel, data.texts.climberName, labelFont);
    paperField(painter, layout.categoryField, data.texts.categoryLabel, data.texts.categoryText, labelFont);
    paperField(painter, layout.signatureField, data.texts.signatureLabel, QString(), labelFont);

    painter.save();
    painter.translate(layout.table.topLeft());
    // Lines on whole pixels keep the 1-px rules sharp.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const PaperBlock& block : layout.tableLayout.blocks) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        paperBlock(painter, block, data, labelFont, layout.tableLayout.metrics);
    }
    painter.restore();

    if (!layout.zoomMark.isEmpty()) paintGlyph(painter, layout.zoomMark, Glyph::search, kZoomMarkColour);
    painter.restore();
}

}  // namespace vrex::paper
