/*
 * Draws a one-line photo credit: a disc with a four-coloured mark, then text that is shortened to
 * the width at hand. setAuthorName derives the text through creditText and keeps it in text_,
 * which the size hint measures and paintEvent draws. Both build the font with the same helper and
 * share the constants at the top, so the room asked for matches what is painted.
 * paintGoogleCreditMark depends on no widget and can draw with any painter.
 */
#include "core/places/GooglePhotoCredit.h"

#include "core/theme/SharedColors.h"
#include "core/widgets/Blur.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vrex {

namespace googlePhotoCreditMetrics {
constexpr double discSize = 10;
constexpr double markSize = 6.5;
constexpr double gap = 4;
constexpr double fontSize = 9;
constexpr int fontWeight = 500;
constexpr double lineHeight = 1.1;
constexpr double shadowBlur = 4;
const QColor discColour = withAlpha(onPhoto::ink, 0xCC);
const QColor textColour = QColor::fromRgbF(1, 1, 1, 0.70f);
const QColor creditShadow = QColor::fromRgbF(0, 0, 0, 0.54f);
// Room around the text for its shadow, so the blur is not cut at the widget's edge.
constexpr int shadowMargin = 4;
}  // namespace googlePhotoCreditMetrics

namespace {

QFont googlePhotoCreditFont()
{
    QFont font;
    font.setPixelSize(static_cast<int>(googlePhotoCreditMetrics::fontSize));
    font.setWeight(QFont::Medium);
    return font;
}

double googlePhotoCreditLineHeight()
{
    return std::ceil(googlePhotoCreditMetrics::fontSize * googlePhotoCreditMetrics::lineHeight);
}

}  // namespace

void paintGoogleCreditMark(QPainter& painter, const QRectF& rect)
{
    const double w = rect.width();
    const double h = rect.height();
    const double stroke = 0.24 * w;
    // A pen paints half its width on either side of the path, so the oval is drawn in by half a
    // stroke to keep the ring inside rect.
    const QRectF oval = rect.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    struct Arc {
        QRgb colour;
        double start;
        double sweep;
    };
    // Degrees with 0 to the right and positive clockwise on screen; Qt counts counter-clockwise.
    const Arc arcs[] = {{0xFFEA4335, -45, -100}, {0xFFFBBC05, -145, -70}, {0xFF34A853, 145, -100}, {0xFF4285F4, 45, -45}};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    for (const Arc& arc : arcs) {
        QPen pen{QColor::fromRgba(arc.colour)};
        pen.setWidthF(stroke);
        // Flat caps end each arc exactly at its angle; other caps would run over the neighbouring
        // colour and into the opening between −45 and 0 degrees.
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        // Qt takes sixteenths of a degree, so the red arc's start of −45 becomes 720 and its sweep
        // of −100 becomes 1600.
        painter.drawArc(oval, static_cast<int>(std::lround(-arc.start * 16)), static_cast<int>(std::lround(-arc.sweep * 16)));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(0xFF4285F4));
    painter.drawRect(QRectF(rect.left() + w / 2, rect.top() + h / 2 - stroke / 2, w / 2, stroke));
    painter.restore();
}

GooglePhotoCredit::GooglePhotoCredit(const QString& authorName, QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Maximum lets a layout narrow the credit below its size hint, down to minimumSizeHint, but
    // not widen it; paintEvent then elides the text.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setAuthorName(authorName);
}

QString GooglePhotoCredit::creditText(const QString& authorName)
{
    const QString author = authorName.trimmed();
    if (author.isEmpty() || author == QLatin1String("Google")) return QStringLiteral("Google Maps");
    return QStringLiteral("Google Maps · ") + author;
}

void GooglePhotoCredit::setAuthorName(const QString& authorName)
{
    text_ = creditText(authorName);
    // One node for assistive technology: the mark says nothing the text does not.
    setAccessibleName(text_);
    setToolTip(text_);
    // The text sets the width, so the layout must ask for the size hint again; update alone would
    // repaint in the old space.
    updateGeometry();
    update();
}

QSize GooglePhotoCredit::sizeHint() const
{
    using namespace googlePhotoCreditMetrics;
    const QFontMetricsF metrics(googlePhotoCreditFont());
    const double width = discSize + gap + std::ceil(metrics.horizontalAdvance(text_)) + shadowMargin;
    const double height = std::max(discSize, googlePhotoCreditLineHeight());
    return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
}

QSize GooglePhotoCredit::minimumSizeHint() const
{
    using namespace googlePhotoCreditMetrics;
    return QSize(static_cast<int>(discSize + gap), sizeHint().height());
}

void GooglePhotoCredit::paintEvent(QPaintEvent*)
{
    using namespace googlePhotoCreditMetrics;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double midY = height() / 2.0;
    const QRectF disc(0, midY - discSize / 2, discSize, discSize);
    painter.setPen(Qt::NoPen);
    painter.setBrush(discColour);
    painter.drawEllipse(disc);
    const double inset = (discSize - markSize) / 2;
    paintGoogleCreditMark(painter, disc.adjusted(inset, inset, -inset, -inset));

    const QFont font = googlePhotoCreditFont();
    const QFontMetricsF metrics(font);
    const double textLeft = discSize + gap;
    const double available = std::max(0.0, width() - textLeft);
    const QString shown = metrics.elidedText(text_, Qt::ElideRight, available);
    // Too narrow for even the ellipsis: the disc and mark stay, and the text and its shadow are
    // left out.
    if (shown.isEmpty()) return;
    // This centres ascent plus descent on midY: an ascent of 8 and a descent of 2 put the baseline
    // 3 below the middle.
    const double baseline = midY - (metrics.ascent() + metrics.descent()) / 2 + metrics.ascent();

    // The shadow: the text drawn in the shadow colour off-screen, blurred, then laid under the text.
    const qreal ratio = devicePixelRatioF();
    const int pad = static_cast<int>(std::ceil(shadowBlur));
    QImage shadow(QSizeF((available + 2 * pad) * ratio, (height() + 2 * pad) * ratio).toSize(),
                  QImage::Format_ARGB32_Premultiplied);
    if (!shadow.isNull()) {
        shadow.setDevicePixelRatio(ratio);
        shadow.fill(Qt::transparent);
        {
            // The inner block ends this painter before the image is read for blurring.
            QPainter shadowPainter(&shadow);
            shadowPainter.setRenderHint(QPainter::TextAntialiasing);
            shadowPainter.setFont(font);
            shadowPainter.setPen(creditShadow);
            shadowPainter.drawText(QPointF(pad, baseline + pad), shown);
        }
        const QImage soft = blurred(shadow, blurSigma(shadowBlur) * ratio);
        // The text sits pad in from the image's left and top, so the image is placed pad further
        // left and up to line the shadow up with the text.
        painter.drawImage(QPointF(textLeft - pad, -pad), soft);
    }
    painter.setFont(font);
    painter.setPen(textColour);
    painter.drawText(QPointF(textLeft, baseline), shown);
}

}  // namespace vrex
