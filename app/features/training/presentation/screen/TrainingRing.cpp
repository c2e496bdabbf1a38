/*
 * Draws a progress ring with its texts, deriving strokes, most font sizes and the visible parts
 * from the ring size that trainingRingLayout() gives for the widget. setContent() stores a new
 * state and decides whether the arc jumps or moves; while it moves, the controller's listener asks
 * for repaints and paintEvent() reads the arc's place from shownProgress(). That place lies
 * between from_ and the stored progress, so from_, arc_ and content_ have to be changed together.
 */
#include "features/training/presentation/screen/TrainingRing.h"

#include "core/theme/ThemeScope.h"
#include "platform/motion/MotionSettings.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace vrex {

namespace {

QFont trainingRingFont(double size, int weight)
{
    QFont font;
    // A pixel size must be above zero for Qt to accept it; fractions are cut off.
    font.setPixelSize(std::max(1, static_cast<int>(size)));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

// The text in the font, scaled down until it fits the width, centred in the box.
void drawTrainingFitted(QPainter& p, const QRectF& box, const QString& text, QFont font, const QColor& colour)
{
    QFontMetricsF metrics(font);
    const double width = metrics.horizontalAdvance(text);
    if (width > box.width() && width > 0) {
        // Width grows nearly in proportion to the size, so one step is enough: 62 px text
        // measuring 200 in a box of 150 becomes 46 px.
        font.setPixelSize(std::max(1, static_cast<int>(font.pixelSize() * box.width() / width)));
    }
    p.setFont(font);
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, text);
}

}  // namespace

TrainingRing::TrainingRing(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("trainingRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    arc_.setValue(1);
    arcListener_ = arc_.addListener([this] { update(); });
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void TrainingRing::setContent(const TrainingRingContent& content)
{
    const double target = std::clamp(content.progress, 0.0, 1.0);
    // The first content, reduced motion and an unchanged value go straight to the target.
    // qFuzzyCompare() compares relatively and is useless next to 0, hence the 1 added on both
    // sides.
    if (first_ || motion::reducedMotion() || qFuzzyCompare(target + 1, content_.progress + 1)) {
        from_ = target;
        arc_.setValue(1);
    } else {
        // Read before arc_ and content_ change, since it depends on both. Halfway by the curve
        // from 1.0 to 0.9 the arc shows 0.95, and a new target of 0.8 starts from there without a
        // jump.
        from_ = shownProgress();
        arc_.setValue(0);
        arc_.forward();
    }
    first_ = false;
    content_ = content;
    // The clamped value replaces the given one, so content() may report a different progress than
    // the caller passed.
    content_.progress = target;
    update();
}

double TrainingRing::shownProgress() const
{
    return from_ + (content_.progress - from_) * motion::curves::easeInOut(arc_.value());
}

TrainingRingLayout TrainingRing::ringLayout() const
{
    return trainingRingLayout(height(), width(), !content_.next.isEmpty(), content_.isShort);
}

void TrainingRing::paintEvent(QPaintEvent*)
{
    const std::shared_ptr<const AppTheme> theme = themeOf(this);
    const AppColors& colors = theme->colors;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const TrainingRingLayout layout = ringLayout();
    const double size = layout.size;
    if (size <= 0) return;
    if (!layout.roomy) {
        // A size of 100 would give 30 and is raised to 32; drawTrainingFitted() shrinks the text
        // again if it is too wide.
        const double fontSize = std::clamp(0.3 * size, 32.0, 76.0);
        drawTrainingFitted(p, QRectF(rect()), content_.time, trainingRingFont(fontSize, 800), colors.textPrimary);
        return;
    }
    // The next phase's line takes its height off the bottom and the ring is centred in what
    // remains.
    const double freeHeight = height() - layout.nextLineHeight;
    const QRectF ring((width() - size) / 2.0, (freeHeight - size) / 2.0, size, size);
    const double stroke = std::clamp(0.035 * size, 6.0, 10.0);
    const QRectF arcBox = ring.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colors.border, stroke, Qt::SolidLine, Qt::RoundCap));
    p.drawEllipse(arcBox);
    const double shown = std::clamp(shownProgress(), 0.0, 1.0);
    if (shown > 0) {
        p.setPen(QPen(content_.colour, stroke, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. The arc
        // starts at the top and the minus sign runs it clockwise: 0.25 gives -1440, a quarter
        // turn.
        p.drawArc(arcBox, 90 * 16, -static_cast<int>(shown * 360 * 16));
    }

    // The centre column: pill, time, total, at most 0.76 of the ring wide.
    const double columnWidth = 0.76 * size;
    const double timeSize = std::clamp(0.24 * size, 20.0, 62.0);
    const double pillFont = std::clamp(0.043 * size, 9.0, 12.0);
    const bool pill = size >= 165;
    const bool total = size >= 200;
    // Parts that are left out count as 0, so the rest stays centred. At size 240 the heights are
    // 22.32 + 12 + 69.12 + 4 + 18.2 = 125.64, and the column starts 62.82 above the centre.
    const double pillHeight = pill ? pillFont + 12 : 0;
    const double pillGap = pill ? (size >= 230 ? 12 : 8) : 0;
    const double timeHeight = timeSize * 1.2;
    const double totalGap = total ? (size >= 230 ? 4 : 2) : 0;
    const double totalHeight = total ? trainingRingMetrics::totalSize * 1.4 : 0;
    double y = ring.center().y() - (pillHeight + pillGap + timeHeight + totalGap + totalHeight) / 2;
    const double left = ring.center().x() - columnWidth / 2;
    if (pill) {
        const QFont font = trainingRingFont(pillFont, 700);
        const double textWidth = QFontMetricsF(font).horizontalAdvance(content_.phaseLabel);
        // The 24 added here exceed the 20 taken off for the text below, so a label is elided only
        // when the cap of 0.7 of the ring applies.
        const double pillWidth = std::min(0.7 * size, textWidth + 24);
        const QRectF box(ring.center().x() - pillWidth / 2, y, pillWidth, pillHeight);
        QColor tint = content_.colour;
        tint.setAlphaF(0.14);
        p.setPen(Qt::NoPen);
        p.setBrush(tint);
        p.drawRoundedRect(box, pillHeight / 2, pillHeight / 2);
        p.setFont(font);
        p.setPen(content_.colour);
        p.drawText(box.adjusted(10, 0, -10, 0), Qt::AlignCenter,
                   QFontMetricsF(font).elidedText(content_.phaseLabel, Qt::ElideRight, box.width() - 20));
        y += pillHeight + pillGap;
    }
    const QFont timeFont = trainingRingFont(timeSize, 800);
    drawTrainingFitted(p, QRectF(left, y, columnWidth, timeHeight), content_.time, timeFont, colors.textPrimary);
    y += timeHeight + totalGap;
    if (total) {
        drawTrainingFitted(p, QRectF(left, y, columnWidth, totalHeight), content_.total,
                           trainingRingFont(trainingRingMetrics::totalSize, 600), colors.textSecondary);
    }
    if (layout.withNext) {
        p.setFont(trainingRingFont(trainingRingMetrics::nextSize, 400));
        p.setPen(colors.textSecondary);
        p.drawText(QRectF(0, freeHeight, width(), layout.nextLineHeight), Qt::AlignCenter, content_.next);
    }
}

}  // namespace vrex
