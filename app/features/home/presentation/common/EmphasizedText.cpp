/*
 * Lays out and paints a sentence in which some runs are bold. New runs or a new theme reset the
 * cached width, and the next height question or paint goes through layoutAt, which computes again
 * only when the width differs. computeLayout joins the runs, counts the lines they take and
 * shortens the text when there are too many. Measuring and painting both set up their QTextLayout
 * in fill, so they break the lines alike.
 */
#include "features/home/presentation/common/EmphasizedText.h"

#include "core/theme/ThemeScope.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace vrex {

EmphasizedText::EmphasizedText(StyleOf style, int maxLines, QWidget* parent)
    : QWidget(parent), styleOf_(std::move(style)), maxLines_(std::max(1, maxLines))
{
    setAttribute(Qt::WA_TranslucentBackground);
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    watchTheme(this, [this](const AppTheme&) {
        // No shown widget is -1 wide, so the next layoutAt computes again even at an unchanged
        // size; the new theme may bring another font.
        laidWidth_ = -1;
        updateGeometry();
        update();
    });
}

void EmphasizedText::setRuns(std::vector<TextRun> runs)
{
    if (runs == runs_) return;
    runs_ = std::move(runs);
    laidWidth_ = -1;
    setAccessibleName(text());
    updateGeometry();
    update();
}

QString EmphasizedText::text() const
{
    QString all;
    for (const TextRun& run : runs_) all += run.text;
    return all;
}

// The bold ranges are positions in laid.text, so text and ranges have to change together. Lines
// are stacked by the style's line spacing, not the font's own height, and heightForWidth
// multiplies the same spacing.
void EmphasizedText::fill(QTextLayout& layout, const Laid& laid, double width) const
{
    const TextStyle style = styleOf_(*themeOf(this));
    layout.setText(laid.text);
    layout.setFont(style.font());
    QList<QTextLayout::FormatRange> formats;
    for (const auto& [start, length] : laid.boldRanges) {
        QTextLayout::FormatRange range;
        range.start = start;
        range.length = length;
        range.format.setFontWeight(QFont::Bold);
        formats.push_back(range);
    }
    layout.setFormats(formats);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(std::max(1.0, width));
        line.setPosition(QPointF(0, y));
        y += style.lineSpacing();
    }
    layout.endLayout();
}

// The reference is to the one cached result: a later call with another width overwrites what it
// shows.
const EmphasizedText::Laid& EmphasizedText::layoutAt(double width) const
{
    if (width != laidWidth_) {
        laid_ = computeLayout(width);
        laidWidth_ = width;
    }
    return laid_;
}

EmphasizedText::Laid EmphasizedText::computeLayout(double width) const
{
    Laid laid;
    int at = 0;
    for (const TextRun& run : runs_) {
        // Ranges count from the start of the joined text: a plain "You " followed by a bold "sent"
        // gives the range (4, 4).
        if (run.bold) laid.boldRanges.emplace_back(at, static_cast<int>(run.text.size()));
        laid.text += run.text;
        at += static_cast<int>(run.text.size());
    }
    QTextLayout full;
    fill(full, laid, width);
    if (full.lineCount() > maxLines_) {
        // Cut after the last shown line's room, keeping the runs' weights on what stays.
        const QTextLine last = full.lineAt(maxLines_ - 1);
        const int lastStart = last.textStart();
        const TextStyle style = styleOf_(*themeOf(this));
        QFont bold = style.font();
        bold.setWeight(QFont::Bold);
        const QString ellipsis = QStringLiteral("…");
        const QFontMetricsF metrics(bold);  // the wider weight, so the cut line surely fits
        const QString tail = metrics.elidedText(laid.text.mid(lastStart), Qt::ElideRight, width);
        QString cut = laid.text.left(lastStart) + tail;
        // The rest can fit by this measure although it wrapped; elidedText then returns it
        // unchanged and the mark is added here.
        if (!cut.endsWith(ellipsis)) cut += ellipsis;
        laid.text = cut;
        // The ellipsis itself stays out of the bold ranges. For a cut text of 20 characters keep
        // is 19: a range (15, 10) becomes (15, 4), and one starting at 19 is dropped.
        const int keep = static_cast<int>(cut.size()) - 1;
        std::vector<std::pair<int, int>> kept;
        for (const auto& [start, length] : laid.boldRanges) {
            if (start >= keep) continue;
            kept.emplace_back(start, std::min(length, keep - start));
        }
        laid.boldRanges = std::move(kept);
    }
    // The text may have been cut, so it is laid out afresh, and the limit is applied again in case
    // it still wraps further.
    QTextLayout shown;
    fill(shown, laid, width);
    for (int i = 0; i < std::min(shown.lineCount(), maxLines_); ++i) {
        const QTextLine line = shown.lineAt(i);
        laid.lineRanges.emplace_back(line.textStart(), line.textLength());
        laid.lines << laid.text.mid(line.textStart(), line.textLength());
    }
    return laid;
}

QStringList EmphasizedText::shownLines() const { return layoutAt(width()).lines; }

int EmphasizedText::heightForWidth(int width) const
{
    const TextStyle style = styleOf_(*themeOf(this));
    // At least one line is counted, so the height never falls to 0. Three lines at a spacing of
    // 19.5 give 58.5, rounded up to 59.
    const int lines = std::max(1, static_cast<int>(layoutAt(width).lines.size()));
    return static_cast<int>(std::ceil(lines * style.lineSpacing()));
}

QSize EmphasizedText::sizeHint() const
{
    const TextStyle style = styleOf_(*themeOf(this));
    // Measured in the regular weight. The horizontal policy is Ignored, so layouts hand out the
    // width they have and do not go by this one.
    const double natural = QFontMetricsF(style.font()).horizontalAdvance(text()) + 2;
    const int w = static_cast<int>(std::ceil(natural));
    return QSize(w, heightForWidth(std::max(1, w)));
}

QSize EmphasizedText::minimumSizeHint() const
{
    const TextStyle style = styleOf_(*themeOf(this));
    return QSize(0, static_cast<int>(std::ceil(style.lineSpacing())));
}

void EmphasizedText::paintEvent(QPaintEvent*)
{
    const Laid& laid = layoutAt(width());
    QTextLayout layout;
    fill(layout, laid, width());
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(styleOf_(*themeOf(this)).color);
    // fill has already given each line its own y, so all of them are drawn from the origin.
    for (int i = 0; i < std::min(layout.lineCount(), maxLines_); ++i) layout.lineAt(i).draw(&painter, QPointF(0, 0));
}

}  // namespace vrex
