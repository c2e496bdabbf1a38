/*
 * Paints the confirm button and switches it between waiting and ready. A set tap action marks it
 * ready: setAction enables the widget and its focus, and paintEvent picks the pale or the full red
 * from it. The progress share is kept separately and adds only the line and a little less room for
 * the text.
 */
#include "core/theme/SharedColors.h"
#include "features/competitions/presentation/paper/PaperConfirmButton.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace vrex {

namespace {
constexpr int paperConfirmSidePadding = 16;
}

PaperConfirmButton::PaperConfirmButton(QWidget* parent) : KeyTapDetector(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
}

QFont PaperConfirmButton::labelFont() const
{
    QFont f = font();
    f.setPixelSize(kTextSize);
    f.setBold(true);
    return f;
}

void PaperConfirmButton::setLabel(const QString& label)
{
    if (label_ == label) return;
    label_ = label;
    setAccessibleName(label);
    updateGeometry();
    update();
}

void PaperConfirmButton::setProgress(std::optional<double> progress)
{
    // Clamping comes before the comparison, so going from 1.2 to 1.5 counts as no change and
    // causes no repaint.
    if (progress) progress = std::clamp(*progress, 0.0, 1.0);
    if (progress_ == progress) return;
    progress_ = progress;
    update();
}

void PaperConfirmButton::setAction(std::function<void()> action)
{
    // Read before the move below, which leaves action in an unspecified state.
    const bool enabled = static_cast<bool>(action);
    setOnTap(std::move(action));
    setFocusPolicy(enabled ? Qt::StrongFocus : Qt::NoFocus);
    setEnabled(enabled);
    update();
}

int PaperConfirmButton::heightForWidth(int width) const
{
    const QFontMetricsF metrics(labelFont());
    const double room = std::max(1, width - 2 * paperConfirmSidePadding);
    const int lines = metrics.horizontalAdvance(label_) > room ? 2 : 1;
    // The minimum of 68 holds until the text lines need more than 44 px, as 44 + 24 = 68.
    return std::max(kMinHeight, int(std::ceil(lines * metrics.lineSpacing())) + 24);
}

QSize PaperConfirmButton::sizeHint() const { return QSize(320, heightForWidth(320)); }

void PaperConfirmButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    QPainterPath shape;
    shape.addRoundedRect(box, kRadius, kRadius);
    QColor fill = kRed;
    if (!hasOnTap()) fill.setAlphaF(kWaitingOpacity);
    p.fillPath(shape, fill);
    // A press wins over a hover, and a waiting button shows neither.
    if (hasOnTap() && (isPressed() || isHovered())) p.fillPath(shape, withAlpha(brand::white, isPressed() ? 46 : 20));

    if (progress_) {
        // Clipped to the button's shape so the line follows its rounded bottom corners.
        p.save();
        p.setClipPath(shape);
        // Full red, so the line shows against the pale fill of a waiting button; a share of 0.25
        // on a 320 wide button fills 80 px.
        p.fillRect(QRectF(box.left(), box.bottom() - kProgressHeight, box.width() * *progress_, kProgressHeight), kRed);
        p.restore();
    }

    p.setFont(labelFont());
    p.setPen(brand::white);
    const QRectF textBox = box.adjusted(paperConfirmSidePadding, 6, -paperConfirmSidePadding, -6 - (progress_ ? kProgressHeight : 0));
    const QFontMetricsF metrics(labelFont());
    QString shown = label_;
    // Two lines at most: what does not fit ends in an ellipsis.
    if (metrics.boundingRect(textBox, Qt::AlignCenter | Qt::TextWordWrap, shown).height() > 2 * metrics.lineSpacing() + 1) {
        // Each try measures the text with the ellipsis added, since that character can itself push
        // the text onto a third line; at least one character stays.
        while (shown.size() > 1 &&
               metrics.boundingRect(textBox, Qt::AlignCenter | Qt::TextWordWrap, shown + QChar(0x2026)).height() >
                   2 * metrics.lineSpacing() + 1) {
            shown.chop(1);
        }
        shown += QChar(0x2026);
    }
    p.drawText(textBox, Qt::AlignCenter | Qt::TextWordWrap, shown);
}

}  // namespace vrex
