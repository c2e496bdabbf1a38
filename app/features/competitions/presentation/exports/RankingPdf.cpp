/*
 * Writes the ranking as an A4 PDF held in memory: a title block, a summary table with one row per
 * climber, then a section with a boulder table for each climber. buildRankingPdf decides the
 * content and order, while PdfFlow measures each block, places it at a running height and breaks
 * pages. Layout is reckoned in points and converted to device units only when measuring or
 * drawing. The writer's resolution and page layout must be set before PdfFlow is made, since it
 * reads them once. Failures are thrown as runtime errors, so no partial document is returned.
 */
#include "features/competitions/presentation/exports/RankingPdf.h"

#include "app/l10n/AppLocalizations.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextOption>

#include <stdexcept>

namespace vrex {

namespace {

// Margin and cell padding are in points.
constexpr double kPdfMargin = 18;
constexpr double kPdfCellPadding = 3;
constexpr int kPdfResolution = 1200;

const QColor kSummaryBorder(0xB0, 0xBE, 0xC5);
const QColor kSummaryHeading(0xBB, 0xDE, 0xFB);
const QColor kDetailBorder(0xCF, 0xD8, 0xDC);
const QColor kDetailHeading(0xEE, 0xEE, 0xEE);

// A column uses either fixed or flex: with fixed above 0 the flex share is ignored for its width.
struct PdfColumn {
    QString heading;
    double fixed = 0;  // points, or 0 for a flexible column
    double flex = 0;
};

struct PdfTableStyle {
    QColor border;
    double borderWidth;
    QColor headingFill;
    double headingSize;
    double cellSize;
};

// Lays out blocks from the top of a page in points and starts a new page when one does not fit.
class PdfFlow {
public:
    // k_ is the number of device units in a point: 1200 / 72 gives about 16.67, so 18 points
    // become 300 units. Width and height are those inside the margins, about 559 by 806 points for
    // A4 with 18 on each side.
    PdfFlow(QPdfWriter& writer, QPainter& painter)
        : writer_(writer), p_(painter), k_(writer.resolution() / 72.0),
          width_(writer.pageLayout().paintRect(QPageLayout::Point).width()),
          height_(writer.pageLayout().paintRect(QPageLayout::Point).height())
    {
    }

    // A gap never breaks the page itself. If it runs past the bottom, the next block starts a new
    // page at height 0 and the gap is gone.
    void space(double points) { y_ += points; }

    // A paragraph is kept whole: it moves to the next page rather than being split.
    void paragraph(const QString& text, double size, bool bold = false)
    {
        const QFont font = pdfFont(size, bold);
        const double h = textHeight(text, font, width_);
        ensureRoom(h);
        drawText(QRectF(0, y_, width_, h), text, font, Qt::AlignLeft);
        y_ += h;
    }

    // Each row must have as many cells as there are columns, because widths and cells are matched
    // by index. Widths are settled once from the full set of rows, so the columns line up across
    // pages. Without rows only the heading is drawn.
    void table(const std::vector<PdfColumn>& columns, const std::vector<QStringList>& rows, const PdfTableStyle& style)
    {
        QStringList headings;
        for (const PdfColumn& c : columns) headings << c.heading;
        const QFont headingFont = pdfFont(style.headingSize, true);
        const QFont cellFont = pdfFont(style.cellSize, false);
        const std::vector<double> widths = columnWidths(widenedToFit(columns, rows, headingFont, cellFont));
        const double headingHeight = rowHeight(headings, widths, headingFont);
        ensureRoom(headingHeight);
        drawRow(headings, widths, headingFont, headingHeight, style, true);
        for (const QStringList& row : rows) {
            const double h = rowHeight(row, widths, cellFont);
            if (y_ + h > height_) {
                // The table goes on at the top of the next page under its heading row again.
                newPage();
                drawRow(headings, widths, headingFont, headingHeight, style, true);
            }
            drawRow(row, widths, cellFont, h, style, false);
        }
    }

private:
    static QFont pdfFont(double size, bool bold)
    {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(size);
        font.setWeight(bold ? QFont::Bold : QFont::Normal);
        // No ligatures: "fi" stays two letters, so the document's text searches and copies as written.
        font.setStyleStrategy(QFont::PreferNoShaping);
        return font;
    }

    QRectF device(const QRectF& r) const { return {r.x() * k_, r.y() * k_, r.width() * k_, r.height() * k_}; }

    // Measures against the writer, so the wrapping matches the output device. The huge box height
    // leaves the text free to wrap to as many lines as it needs, and an empty text still counts as
    // one line, so blank cells keep their height.
    double textHeight(const QString& text, const QFont& font, double width) const
    {
        const QFontMetricsF m(font, &writer_);
        const QRectF box = m.boundingRect(QRectF(0, 0, width * k_, 1e9), Qt::TextWordWrap | Qt::AlignLeft, text);
        return qMax(box.height(), m.height()) / k_;
    }

    // The wrap and left alignment must stay the same as in textHeight, or the text could need more
    // room than was reserved.
    void drawText(const QRectF& box, const QString& text, const QFont& font, Qt::Alignment align)
    {
        p_.setFont(font);
        p_.setPen(Qt::black);
        p_.drawText(device(box), static_cast<int>(align | Qt::AlignTop | Qt::TextWordWrap), text);
    }

    void ensureRoom(double h)
    {
        // At the top of a page no new one is started, since a block taller than a page would only
        // leave a blank page behind.
        if (y_ > 0 && y_ + h > height_) newPage();
    }

    void newPage()
    {
        if (!writer_.newPage()) throw std::runtime_error("the document could not take another page");
        y_ = 0;
    }

    // A fixed column grows to its widest heading or value on one line (seven-digit points do not
    // fit 36 pt in a font that covers every script); the flexible columns give up the room.
    std::vector<PdfColumn> widenedToFit(std::vector<PdfColumn> columns, const std::vector<QStringList>& rows,
                                        const QFont& headingFont, const QFont& cellFont) const
    {
        // Text is measured in device units and turned into points, then gets padding on both sides
        // and 1 point to spare. A value 40 points wide widens a 36 point column to 47.
        const QFontMetricsF heading(headingFont, &writer_);
        const QFontMetricsF cell(cellFont, &writer_);
        for (std::size_t i = 0; i < columns.size(); ++i) {
            PdfColumn& c = columns[i];
            if (c.fixed <= 0) continue;
            double widest = heading.horizontalAdvance(c.heading);
            for (const QStringList& row : rows)
                widest = qMax(widest, cell.horizontalAdvance(row[static_cast<qsizetype>(i)]));
            c.fixed = qMax(c.fixed, widest / k_ + 2 * kPdfCellPadding + 1);
        }
        return columns;
    }

    // Flexible columns share what the fixed ones leave. The summary's fixed columns add up to 154,
    // so unless one was widened 405 of 559 points remain; divided by 1.8 + 2.4 that is about 96.4
    // a share, or 174 for the name and 231 for the e-mail. If the fixed columns fill the page, the
    // share is 0 and not negative.
    std::vector<double> columnWidths(const std::vector<PdfColumn>& columns) const
    {
        double fixed = 0;
        double flex = 0;
        for (const PdfColumn& c : columns) {
            fixed += c.fixed;
            flex += c.flex;
        }
        const double share = flex > 0 ? qMax(0.0, width_ - fixed) / flex : 0;
        std::vector<double> widths;
        for (const PdfColumn& c : columns) widths.push_back(c.fixed > 0 ? c.fixed : c.flex * share);
        return widths;
    }

    // The tallest wrapped cell sets the height of the row. The text width leaves out the padding,
    // just as drawRow does when it places the text.
    double rowHeight(const QStringList& cells, const std::vector<double>& widths, const QFont& font) const
    {
        double h = 0;
        for (qsizetype i = 0; i < cells.size(); ++i)
            h = qMax(h, textHeight(cells[i], font, widths[static_cast<std::size_t>(i)] - 2 * kPdfCellPadding));
        return h + 2 * kPdfCellPadding;
    }

    // Draws at the current height and moves it down by h; the caller must have made room first.
    void drawRow(const QStringList& cells, const std::vector<double>& widths, const QFont& font, double h,
                 const PdfTableStyle& style, bool heading)
    {
        double x = 0;
        for (qsizetype i = 0; i < cells.size(); ++i) {
            const double w = widths[static_cast<std::size_t>(i)];
            const QRectF cell(x, y_, w, h);
            // The fill comes before the border, which it would otherwise partly cover.
            if (heading) p_.fillRect(device(cell), style.headingFill);
            // The pen is set again for each cell because drawText leaves it black.
            p_.setPen(QPen(style.border, style.borderWidth * k_));
            p_.setBrush(Qt::NoBrush);
            p_.drawRect(device(cell));
            drawText(cell.adjusted(kPdfCellPadding, kPdfCellPadding, -kPdfCellPadding, -kPdfCellPadding), cells[i], font,
                     Qt::AlignLeft);
            x += w;
        }
        y_ += h;
    }

    QPdfWriter& writer_;
    QPainter& p_;
    double k_;
    double width_;
    double height_;
    double y_ = 0;
};

QString dashIfEmpty(const QString& s) { return s.isEmpty() ? QStringLiteral("-") : s; }

QString optionalNumber(const std::optional<std::int64_t>& n) { return n ? QString::number(*n) : QStringLiteral("-"); }

}  // namespace

// Expects a time already in local form, as nothing is converted here. The clock part is in 24-hour
// form whatever the locale.
QString pdfGeneratedText(const QString& localeName, const QDateTime& at)
{
    const QLocale locale(localeName);
    QString pattern = locale.dateFormat(QLocale::ShortFormat);
    // The short form of some locales gives two year digits; the document shows the full year.
    if (!pattern.contains(QLatin1String("yyyy"))) pattern.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return locale.toString(at.date(), pattern) + QLatin1Char(' ') + at.time().toString(QStringLiteral("HH:mm"));
}

// The table must come with boulder labels and names matching each row's cells, as buildExportTable
// makes it.
QByteArray buildRankingPdf(const ExportTable& table, const l10n::AppLocalizations& t, const QDateTime& generatedAt)
{
    QByteArray bytes;
    {
        // The inner block closes painter, writer and buffer, in that order, before the bytes are
        // checked and returned. The painter is declared last so that it also goes first when an
        // exception leaves the block.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(kPdfResolution);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(kPdfMargin, kPdfMargin, kPdfMargin, kPdfMargin), QPageLayout::Point));
        writer.setTitle(t.expPdfTitle());
        QPainter painter;
        if (!painter.begin(&writer)) throw std::runtime_error("the PDF writer could not start");
        PdfFlow flow(writer, painter);

        flow.paragraph(exportTitle(t.expPdfTitle(), t, table.category), 18, true);
        flow.space(4);
        flow.paragraph(t.expPdfGenerated(pdfGeneratedText(t.localeName(), generatedAt)), 10);
        flow.space(4);
        flow.paragraph(t.expPdfOrdering(), 10);
        flow.space(4);
        flow.paragraph(t.expPdfFormulaLine(t.expFormula()), 9);
        flow.paragraph(t.expLegend(), 9);
        flow.space(10);

        const std::vector<PdfColumn> summary = {
            {QStringLiteral("#"), 18, 0},     {t.roleClimber(), 0, 1.8},        {t.expColEmail(), 0, 2.4},
            {QStringLiteral("T"), 22, 0},     {QStringLiteral("Z"), 22, 0},     {QStringLiteral("A→T"), 28, 0},
            {QStringLiteral("A→Z"), 28, 0},   {t.expImgColPoints(), 36, 0},
        };
        std::vector<QStringList> summaryRows;
        summaryRows.reserve(table.rows.size());
        // The values must follow the order of the columns above; the two lists are tied only by
        // position.
        for (const ExportRow& r : table.rows)
            summaryRows.push_back({QString::number(r.position), r.score.name, dashIfEmpty(r.email),
                                   QString::number(r.score.tops), QString::number(r.score.zones),
                                   QString::number(r.score.attemptsToTop), QString::number(r.score.attemptsToZone),
                                   QString::number(r.points.points)});
        flow.table(summary, summaryRows, {kSummaryBorder, 0.4, kSummaryHeading, 9, 8.5});

        flow.space(14);
        flow.paragraph(t.expPdfDetailTitle(), 14, true);
        const std::vector<PdfColumn> detail = {
            {t.expPdfColRoute(), 0, 3}, {t.expPdfColTop(), 0, 1.2}, {t.expPdfColZone(), 0, 1.2}, {t.expPdfColFailed(), 0, 1.1}};
        // Each climber gets the position, e-mail and points again, then the general formula and
        // the same formula with that climber's numbers, so the points can be checked by hand.
        for (const ExportRow& r : table.rows) {
            flow.space(10);
            flow.paragraph(QString::number(r.position) + QStringLiteral(". ") + r.score.name, 12, true);
            flow.space(4);
            flow.paragraph(t.expPdfEmail(dashIfEmpty(r.email)), 9);
            flow.paragraph(t.expPdfPoints(r.points.points), 9);
            flow.paragraph(t.expPdfFormulaOne(t.expFormula()), 8);
            flow.paragraph(t.expPdfSubstitution(r.points.formula), 8);
            flow.space(4);
            std::vector<QStringList> rows;
            rows.reserve(r.cells.size());
            // Index k picks the label, the name and the cell of one boulder. A boulder without a
            // result shows "-" for top and zone and 0 for failed.
            for (std::size_t k = 0; k < r.cells.size(); ++k)
                rows.push_back({table.boulderLabels[static_cast<qsizetype>(k)] + QStringLiteral(" · ") +
                                    table.boulderNames[static_cast<qsizetype>(k)],
                                optionalNumber(r.cells[k].top), optionalNumber(r.cells[k].zone),
                                QString::number(r.cells[k].failed)});
            flow.table(detail, rows, {kDetailBorder, 0.35, kDetailHeading, 9, 9});
        }
        // Ending the painter finishes the document, so its result has to be checked before the
        // bytes can count as a complete PDF.
        if (!painter.end()) throw std::runtime_error("the PDF could not be written");
    }
    if (bytes.isEmpty()) throw std::runtime_error("the PDF came out empty");
    return bytes;
}

}  // namespace vrex
