/*
 * Draws the sign-in button and, in a separate slot widget around it, the shadow it seems to cast.
 * The setters store the label and the loading and enabled states; applyState turns the two states
 * into the spinner's visibility and the tap action, while paintEvent reads the same fields for the
 * look. The slot exists because a widget cannot paint outside its own rectangle. Both repaint when
 * the theme changes.
 */
#include "features/accounts/presentation/GoogleButton.h"

#include "core/theme/SharedColors.h"
#include "core/theme/ProgressRing.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/Blur.h"
#include "features/accounts/presentation/ProviderMarks.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace vrex {

GoogleButton::GoogleButton(std::function<void()> onPress, QWidget* parent)
    : AccessibleTapTarget(QAccessible::Button, parent), onPress_(std::move(onPress))
{
    namespace m = googleButtonMetrics;
    setObjectName(QStringLiteral("googleButton"));
    setAttribute(Qt::WA_TranslucentBackground);
    setRingRadius(m::radius);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(m::height);
    spinner_ = new ProgressRing(m::spinnerSize, m::spinnerStroke, std::nullopt, this);
    spinner_->setVisible(false);
    // The spinner is created before the watch is set up, because the callback writes to it.
    watchTheme(this, [this](const AppTheme& theme) {
        spinner_->setColour(theme.colors.accent);
        update();
    });
    applyState();
}

void GoogleButton::setLabel(const QString& label)
{
    // The accessible name follows the label only while it is empty or still equals the old label;
    // a name set separately stays. The test must therefore run before label_ is overwritten.
    if (accessibleName().isEmpty() || accessibleName() == label_) setAccessibleName(label);
    label_ = label;
    // The size hint depends on the label's width, so the layout has to ask again.
    updateGeometry();
    update();
}

void GoogleButton::setLoading(bool loading)
{
    if (loading_ == loading) return;
    loading_ = loading;
    applyState();
}

void GoogleButton::setActionEnabled(bool enabled)
{
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    applyState();
}

void GoogleButton::applyState()
{
    spinner_->setVisible(loading_);
    // An empty onPress_ counts as disabled, since calling an empty std::function throws. The
    // handler tests both again at the moment of the tap.
    if (enabled_ && onPress_) {
        setOnTap([this] {
            if (enabled_ && onPress_) onPress_();
        });
    } else {
        setOnTap(nullptr);
    }
    update();
}

QSize GoogleButton::sizeHint() const
{
    namespace m = googleButtonMetrics;
    const QFontMetricsF metrics(TextStyle{.size = m::fontSize, .weight = m::fontWeight}.font());
    // Rounded up so that the label is not elided for a fraction of a pixel. A label 100 wide gives
    // 22 + 12 + 100 = 134, plus 16 on each side, 166 in all.
    const int content = m::markSize + m::gap + static_cast<int>(std::ceil(metrics.horizontalAdvance(label_)));
    return QSize(content + 2 * static_cast<int>(m::radius), m::height);
}

QSize GoogleButton::minimumSizeHint() const
{
    namespace m = googleButtonMetrics;
    // The label is left out because paintEvent can elide it; 22 + 32 = 54 is the least width.
    return QSize(m::markSize + 2 * static_cast<int>(m::radius), m::height);
}

void GoogleButton::resizeEvent(QResizeEvent* event)
{
    AccessibleTapTarget::resizeEvent(event);
    const int side = googleButtonMetrics::spinnerSize;
    // The spinner is in no layout, so it is centred by hand: in a 300 by 56 button it sits at 138,
    // 16.
    spinner_->move((width() - side) / 2, (height() - side) / 2);
}

void GoogleButton::paintEvent(QPaintEvent*)
{
    namespace m = googleButtonMetrics;
    const auto theme = themeOf(this);
    const QRectF box(rect());
    QPainterPath shape;
    shape.addRoundedRect(box, m::radius, m::radius);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, theme->colors.surface);
    if (enabled_ && !loading_ && (isPressed() || isHovered())) {
        painter.fillPath(shape, withOpacity(theme->colors.textPrimary, isPressed() ? m::pressVeil : m::hoverVeil));
    }
    const double half = m::borderWidth / 2;
    painter.setPen(QPen(theme->colors.border, m::borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box.adjusted(half, half, -half, -half), m::radius - half, m::radius - half);
    if (loading_) return;

    // Set after the background and border are painted, so only the mark and label fade.
    if (!enabled_) painter.setOpacity(m::disabledContent);
    const QFont font = TextStyle{.size = m::fontSize, .weight = m::fontWeight}.font();
    const QFontMetricsF metrics(font);
    // A button 200 wide leaves 200 - 32 - 22 - 12 = 134 for the text. A very narrow one makes this
    // negative, hence the floor of 0 below.
    const double room = box.width() - 2 * m::radius - m::markSize - m::gap;
    const QString text = metrics.elidedText(label_, Qt::ElideRight, std::max(0.0, room));
    // Measured on the elided text, so mark and label are centred as one group: text 100 wide in a
    // 200 button starts the mark at (200 - 134) / 2 = 33.
    const double contentWidth = m::markSize + m::gap + metrics.horizontalAdvance(text);
    const double x = box.left() + (box.width() - contentWidth) / 2;
    paintGoogleMark(painter, QRectF(x, box.center().y() - m::markSize / 2.0, m::markSize, m::markSize));
    painter.setFont(font);
    painter.setPen(theme->colors.textPrimary);
    // drawText takes the baseline, so the ascent is added to the top of the centred line.
    painter.drawText(QPointF(x + m::markSize + m::gap, box.center().y() - metrics.height() / 2 + metrics.ascent()),
                     text);
}

GoogleButtonSlot::GoogleButtonSlot(GoogleButton* button, QWidget* parent) : QWidget(parent), button_(button)
{
    namespace m = googleButtonMetrics;
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(m::shadowRoom);
    layout->setSpacing(0);
    layout->addWidget(button_);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void GoogleButtonSlot::paintEvent(QPaintEvent*)
{
    namespace m = googleButtonMetrics;
    const bool dark = isDarkAt(this);
    // The shadow depends only on size and theme brightness, so hover and press repaints reuse the
    // image. A default QSize is invalid, which makes the first paint fill it.
    if (shadowSize_ != size() || shadowDark_ != dark) {
        shadowCache_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        shadowCache_.fill(Qt::transparent);
        QPainter shadowPainter(&shadowCache_);
        shadowPainter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // Takes off the same margins the layout uses, so the shape matches the button: a 308 by 66
        // slot gives 300 by 56. Changing one without the other would shift the shadow.
        shape.addRoundedRect(QRectF(rect().marginsRemoved(m::shadowRoom)), m::radius, m::radius);
        const Shadow shadow{withOpacity(shadowInk, dark ? m::shadowDark : m::shadowLight),
                            QPointF(0, m::shadowDrop), m::shadowBlur};
        paintShadow(shadowPainter, shape, shadow);
        shadowSize_ = size();
        shadowDark_ = dark;
    }
    QPainter painter(this);
    painter.drawImage(QPoint(), shadowCache_);
}

}  // namespace vrex
