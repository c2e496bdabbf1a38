/*
 * Writes the results table into an xlsx workbook and returns the file's bytes. buildRankingXlsx
 * makes a temporary folder and a workbook in it, writeXlsxWorkbook fills the single sheet, and
 * closing the workbook puts the file on disk, from where it is read back. Library error codes
 * become exceptions through checkXlsx, so the cleanup relies on destructors: the workbook has to
 * be closed before its folder is removed.
 */
#include "features/competitions/presentation/exports/RankingXlsx.h"

#include "app/l10n/AppLocalizations.h"

#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <memory>
#include <stdexcept>

namespace vrex {

namespace {

constexpr lxw_color_t kXlsxHeading = 0x2E75B6;
constexpr lxw_color_t kXlsxZone = 0xE2EFDA;
constexpr lxw_color_t kXlsxTop = 0xC6EFCE;
constexpr lxw_color_t kXlsxTotals = 0xFFF2CC;
constexpr lxw_color_t kXlsxPoints = 0xFCE4D6;

// Closes the workbook when an exception leaves the build early. The error code is dropped here, as
// a destructor has no way to report it; the normal path closes the workbook itself and checks the
// result.
struct WorkbookCloser {
    void operator()(lxw_workbook* wb) const
    {
        if (wb) workbook_close(wb);
    }
};

void checkXlsx(lxw_error error)
{
    if (error != LXW_NO_ERROR) throw std::runtime_error(lxw_strerror(error));
}

// Properties of one cell format. A field left at its default adds nothing to the format, so
// LXW_COLOR_UNSET means no fill or no font colour of its own.
struct XlsxStyle {
    bool bold = false;
    lxw_color_t fill = LXW_COLOR_UNSET;
    lxw_color_t font = LXW_COLOR_UNSET;
    bool centreH = false;
    bool centreV = false;
    bool wrap = false;
    bool left = false;
};

// The format belongs to the workbook, which frees it on closing, so callers must neither free it
// nor use it after that.
lxw_format* makeXlsxFormat(lxw_workbook* wb, const XlsxStyle& s)
{
    lxw_format* f = workbook_add_format(wb);
    if (!f) throw std::runtime_error("out of memory");
    if (s.bold) format_set_bold(f);
    if (s.fill != LXW_COLOR_UNSET) {
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_bg_color(f, s.fill);
    }
    if (s.font != LXW_COLOR_UNSET) format_set_font_color(f, s.font);
    if (s.centreH) format_set_align(f, LXW_ALIGN_CENTER);
    // Horizontal alignment holds one value, so `left` wins if centreH is set too. Vertical
    // alignment is kept apart and combines with either.
    if (s.left) format_set_align(f, LXW_ALIGN_LEFT);
    if (s.centreV) format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
    if (s.wrap) format_set_text_wrap(f);
    return f;
}

// Writes to one sheet and turns each failed write into an exception. Rows and columns count from
// zero, and the sheet stays owned by its workbook.
class SheetWriter {
public:
    explicit SheetWriter(lxw_worksheet* sheet) : sheet_(sheet) {}
    void text(lxw_row_t row, lxw_col_t col, const QString& value, lxw_format* f = nullptr)
    {
        // The temporary UTF-8 bytes live until the end of this statement, which covers the library
        // call.
        checkXlsx(worksheet_write_string(sheet_, row, col, value.toUtf8().constData(), f));
    }
    void number(lxw_row_t row, lxw_col_t col, std::int64_t value, lxw_format* f = nullptr)
    {
        // The library stores numbers as doubles, which are exact for whole numbers up to 2^53.
        checkXlsx(worksheet_write_number(sheet_, row, col, static_cast<double>(value), f));
    }
    void width(lxw_col_t col, double w) { checkXlsx(worksheet_set_column(sheet_, col, col, w, nullptr)); }

private:
    lxw_worksheet* sheet_;
};

// Row 0 holds the headings and climber j goes to row j + 1. From left to right come the fixed
// columns, a zone and top pair per boulder, and seven columns of totals. The formats are made once
// and shared by all rows.
void writeXlsxWorkbook(lxw_workbook* wb, const ExportTable& table, bool withCategories, const l10n::AppLocalizations& t)
{
    lxw_worksheet* sheet = workbook_add_worksheet(wb, t.expSheetName().toUtf8().constData());
    if (!sheet) throw std::runtime_error("the sheet could not be added");
    SheetWriter w(sheet);

    const XlsxStyle both{.centreH = true, .centreV = true};
    lxw_format* headingA = makeXlsxFormat(
        wb, {.bold = true, .fill = kXlsxHeading, .font = 0xFFFFFF, .centreH = true, .centreV = true, .wrap = true});
    lxw_format* headingZone = makeXlsxFormat(wb, {.bold = true, .fill = kXlsxZone, .centreH = true, .centreV = true, .wrap = true});
    lxw_format* headingTop = makeXlsxFormat(wb, {.bold = true, .fill = kXlsxTop, .centreH = true, .centreV = true, .wrap = true});
    lxw_format* rank = makeXlsxFormat(wb, {.bold = true, .centreH = true, .centreV = true});
    lxw_format* left = makeXlsxFormat(wb, {.left = true});
    lxw_format* centred = makeXlsxFormat(wb, both);
    lxw_format* zone = makeXlsxFormat(wb, {.fill = kXlsxZone, .centreH = true, .centreV = true});
    lxw_format* top = makeXlsxFormat(wb, {.fill = kXlsxTop, .centreH = true, .centreV = true});
    lxw_format* totalsBold = makeXlsxFormat(wb, {.bold = true, .fill = kXlsxTotals, .centreH = true, .centreV = true});
    lxw_format* totals = makeXlsxFormat(wb, {.fill = kXlsxTotals, .centreH = true, .centreV = true});
    lxw_format* points = makeXlsxFormat(wb, {.bold = true, .fill = kXlsxPoints, .centreH = true, .centreV = true});
    lxw_format* medal = makeXlsxFormat(wb, {.centreH = true});

    // The category is the last fixed column, so leaving it out only moves the boulders and totals
    // one column to the left.
    const lxw_col_t fixed = withCategories ? 8 : 7;
    const auto boulders = static_cast<lxw_col_t>(table.boulderLabels.size());
    // With 7 fixed columns and 5 boulders, the boulder at k = 2 takes columns 11 and 12, and the
    // totals start at 7 + 10 = 17.
    const lxw_col_t totalsCol = fixed + 2 * boulders;

    const QString fixedHeadings[] = {t.expColRank(),    t.expColStartNumber(), t.expColEnteredName(), t.expColAccountName(),
                                     t.expColEmail(),   t.expColFaculty(),     t.expColYear(),        t.expColCategory()};
    const double fixedWidths[] = {9, 10, 28, 22, 22, 10, 9};
    for (lxw_col_t c = 0; c < fixed; ++c) {
        w.text(0, c, fixedHeadings[c], headingA);
        // There are seven widths for up to eight headings; the category column keeps the sheet's
        // default width. Without this check the index would run past the array.
        if (c < 7) w.width(c, fixedWidths[c]);
    }
    for (lxw_col_t k = 0; k < boulders; ++k) {
        // The line break puts the boulder above "zone" or "TOP" in the same cell; it shows because
        // the heading formats wrap text.
        const QString name = table.boulderLabels[k] + QLatin1Char(' ') + table.boulderNames[k] + QLatin1Char('\n');
        w.text(0, fixed + 2 * k, name + t.expColZoneHeader(), headingZone);
        w.text(0, fixed + 2 * k + 1, name + QStringLiteral("TOP"), headingTop);
        w.width(fixed + 2 * k, 8);
        w.width(fixed + 2 * k + 1, 8);
    }
    const QString totalHeadings[] = {t.expColTops(),        t.expColZones(), t.expColAttemptsTop(), t.expColAttemptsZone(),
                                     t.expColTotalPoints(), t.expColDiff(),  t.expColMedal()};
    const double totalWidths[] = {12, 12, 14, 14, 14, 16, 10};
    for (lxw_col_t c = 0; c < 7; ++c) {
        w.text(0, totalsCol + c, totalHeadings[c], headingA);
        w.width(totalsCol + c, totalWidths[c]);
    }

    const int count = static_cast<int>(table.rows.size());
    for (int j = 0; j < count; ++j) {
        const ExportRow& row = table.rows[static_cast<std::size_t>(j)];
        const auto r = static_cast<lxw_row_t>(j + 1);
        // Columns 1, 5 and 6 carry a heading but get no value in the rows.
        w.number(r, 0, row.position, rank);
        w.text(r, 2, row.enteredName, left);
        w.text(r, 3, row.score.name, left);
        w.text(r, 4, row.email, left);
        // A climber without a category leaves this cell unwritten.
        if (withCategories && row.category) w.text(r, 7, exportCategoryName(t, *row.category), centred);
        for (lxw_col_t k = 0; k < boulders; ++k) {
            // Each row must have at least as many cells as there are boulder labels, as the index
            // is not checked.
            const ExportBoulderCell& cell = row.cells[k];
            // Without a result an empty text is written with the format, so the cell looks blank
            // but keeps the column's colour.
            if (cell.zone) w.number(r, fixed + 2 * k, *cell.zone, zone);
            else w.text(r, fixed + 2 * k, QString(), zone);
            if (cell.top) w.number(r, fixed + 2 * k + 1, *cell.top, top);
            else w.text(r, fixed + 2 * k + 1, QString(), top);
        }
        w.number(r, totalsCol, row.score.tops, totalsBold);
        w.number(r, totalsCol + 1, row.score.zones, totalsBold);
        w.number(r, totalsCol + 2, row.score.attemptsToTop, totals);
        w.number(r, totalsCol + 3, row.score.attemptsToZone, totals);
        w.number(r, totalsCol + 4, row.points.points, points);
        // Points behind the climber in the row above: 300 followed by 280 gives 20. The first row
        // has nobody above it, so its cell stays unwritten.
        if (j > 0) w.number(r, totalsCol + 5, table.rows[static_cast<std::size_t>(j - 1)].points.points - row.points.points, centred);
        w.text(r, totalsCol + 6, exportMedalText(row.position, count, false), medal);
    }
}

}  // namespace

QByteArray buildRankingXlsx(const ExportTable& table, bool withCategories, const l10n::AppLocalizations& t)
{
    // Removes the folder and its contents when destroyed. It is declared before the workbook and
    // the file, so it goes last, after both are closed.
    const QTemporaryDir dir;
    if (!dir.isValid()) throw std::runtime_error(dir.errorString().toStdString());
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("ranking.xlsx")));
    const QByteArray tmpdir = QFile::encodeName(dir.path());
    lxw_workbook_options options{};
    // The library's own scratch files go into the same folder and disappear with it. The field is
    // a plain char pointer, hence the cast.
    options.tmpdir = const_cast<char*>(tmpdir.constData());
    std::unique_ptr<lxw_workbook, WorkbookCloser> wb(workbook_new_opt(path.constData(), &options));
    if (!wb) throw std::runtime_error("the workbook could not be created");
    writeXlsxWorkbook(wb.get(), table, withCategories, t);
    // The file is written only here, so this error must be checked. release() comes first because
    // workbook_close frees the workbook even when it fails, and the deleter would otherwise close
    // it a second time.
    checkXlsx(workbook_close(wb.release()));

    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(file.errorString().toStdString());
    // The bytes are copied into memory before the folder is deleted on return.
    return file.readAll();
}

}  // namespace vrex
