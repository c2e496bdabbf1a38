/*
 * Paints the results list as a picture and can encode it as PNG bytes. buildRankingPng calls
 * paintRankingImage, which sizes the image from the number of climbers, then paints from the top
 * down: title band, heading band, one striped row per climber and a closing line. All coordinates
 * are logical points, because the painter is scaled once before anything is drawn. The columns
 * stand at fixed places, so text too long for its column is cut with an ellipsis and never widens
 * the picture.
 */
#include "features/competitions/presentation/exports/RankingPng.h"

#include "app/l10n/AppLocalizations.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <stdexcept>

namespace vrex {

namespace {

// The columns fill 750 points, from 16 to 766, and a 16 point margin on each side makes 782.
constexpr double kPngWidth = 782;
constexpr double kPngScale = 2;
constexpr double kPngRowHeight = 32;
// The title band takes 48 points and the heading band 38, so the first row starts at 86.
constexpr double kPngRowsTop = 86;

const QColor kPngInk(0x1A, 0x1A, 0x1A);
const QColor kPngTitleBand(0x1F, 0x4E, 0x79);
const QColor kPngHeaderBand(0x2E, 0x75, 0xB6);
const QColor kPngOddRow(0xF5, 0xF7, 0xFA);
const QColor kPngRowLine(0xE0, 0xE0, 0xE0);
const QColor kPngSign(0x33, 0x33, 0x33);
const QColor kPngEmail(0x55, 0x55, 0x55);
const QColor kPngPoints(0xB8, 0x4C, 0x00);

struct PngText {
    double size = 12;
    QColor colour = kPngInk;
    bool bold = false;
    bool centred = false;
};

// The size is kept at one pixel or more because setPixelSize accepts only values above zero.
QFont pngFont(double size, bool bold)
{
    QFont font;
    // DejaVu covers every script of the catalogue and the names; the emoji font draws the medals.
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Color Emoji")});
    // Logical units: the painter is scaled by 2, so one font pixel is one logical point (every
    // size of this layout is whole).
    font.setPixelSize(qMax(1, qRound(size)));
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

// `y` is the top of the line of text, not its baseline. The box is exactly one line high, so
// vertical centring is up to the caller.
void drawPngText(QPainter& p, const QString& text, double x, double y, double width, const PngText& style)
{
    const QFont font = pngFont(style.size, style.bold);
    p.setFont(font);
    p.setPen(style.colour);
    // Measured against the device being painted, so the ellipsis is placed by the same metrics
    // that the text is drawn with.
    const QFontMetricsF metrics(font, p.device());
    const QString shown = metrics.elidedText(text, Qt::ElideRight, width);
    const QRectF box(x, y, width, metrics.height());
    p.drawText(box, (style.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop | Qt::TextSingleLine, shown);
}

void drawPngLine(QPainter& p, double y, const QColor& colour, double thickness = 0.5)
{
    p.setPen(QPen(colour, thickness));
    p.drawLine(QPointF(0, y), QPointF(kPngWidth, y));
}

}  // namespace

QImage paintRankingImage(const ExportTable& table, const l10n::AppLocalizations& t)
{
    const int n = static_cast<int>(table.rows.size());
    // 86 points above the rows and 24 below them. Ten climbers give 110 + 320 = 430 points, an
    // image of 1564 x 860 pixels.
    const double height = 110 + kPngRowHeight * n;
    // An image that cannot be allocated comes back null, so this is checked before a painter is
    // opened on it.
    QImage image(qRound(kPngWidth * kPngScale), qRound(height * kPngScale), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) throw std::runtime_error("the picture is too large to draw");
    image.fill(Qt::white);

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(kPngScale, kPngScale);

    p.fillRect(QRectF(0, 0, kPngWidth, 48), kPngTitleBand);
    drawPngText(p, exportTitle(t.expImageTitle(), t, table.category), 16, 15, 750,
                {.size = 18, .colour = Qt::white, .bold = true});

    p.fillRect(QRectF(0, 48, kPngWidth, 38), kPngHeaderBand);
    struct Heading {
        QString text;
        double x;
        double width;
        bool centred;
    };
    // Each x is the previous x plus its width, as in 68 + 200 = 268. The rows below repeat these
    // positions as plain numbers, so a column must be moved in both places.
    const Heading headings[] = {
        {QStringLiteral("#"), 16, 52, true},          {t.expImgColName(), 68, 200, false},
        {t.expColEmail(), 268, 190, false},           {QStringLiteral("T"), 458, 52, true},
        {QStringLiteral("Z"), 510, 52, true},         {QStringLiteral("A→T"), 562, 52, true},
        {QStringLiteral("A→Z"), 614, 52, true},       {t.expImgColPoints(), 666, 100, true},
    };
    for (const Heading& h : headings)
        drawPngText(p, h.text, h.x, 61.5, h.width, {.size = 11, .colour = Qt::white, .bold = true, .centred = h.centred});

    for (int j = 0; j < n; ++j) {
        const ExportRow& row = table.rows[static_cast<std::size_t>(j)];
        const double top = kPngRowsTop + kPngRowHeight * j;
        p.fillRect(QRectF(0, top, kPngWidth, kPngRowHeight), j % 2 == 1 ? kPngOddRow : QColor(Qt::white));
        // The line is centred on the row's lower edge, so the next row's fill, painted later,
        // covers its lower half.
        drawPngLine(p, top + kPngRowHeight, kPngRowLine);
        const double y = top + 9.5;
        drawPngText(p, exportMedalText(row.position, n, true), 16, y, 52,
                    {.size = j < 3 ? 16.0 : 12.0, .colour = kPngSign, .bold = true, .centred = true});
        // 8 points narrower than the column, which keeps a long name clear of the email. The email
        // leaves the same gap before the next column.
        drawPngText(p, row.score.name, 68, y, 192, {});
        drawPngText(p, row.email.isEmpty() ? QStringLiteral("—") : row.email, 268, y, 182,
                    {.size = 11, .colour = kPngEmail});
        const PngText number{.colour = kPngTitleBand, .bold = true, .centred = true};
        drawPngText(p, QString::number(row.score.tops), 458, y, 52, number);
        drawPngText(p, QString::number(row.score.zones), 510, y, 52, number);
        drawPngText(p, QString::number(row.score.attemptsToTop), 562, y, 52, number);
        drawPngText(p, QString::number(row.score.attemptsToZone), 614, y, 52, number);
        drawPngText(p, QString::number(row.points.points), 666, y, 100,
                    {.colour = kPngPoints, .bold = true, .centred = true});
    }
    // 18 points below the last row, since the rows end 24 points above the bottom edge.
    drawPngLine(p, height - 6, kPngHeaderBand, 1.5);
    // Painting is finished before the image is handed to the caller.
    p.end();
    return image;
}

QByteArray buildRankingPng(const ExportTable& table, const l10n::AppLocalizations& t)
{
    const QImage image = paintRankingImage(table, t);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) throw std::runtime_error("the picture could not be encoded as PNG");
    return bytes;
}

}  // namespace vrex
