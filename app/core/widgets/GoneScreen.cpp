/*
 * Builds a vertically centred, width-limited column inside a scroll area and animates its
 * entrance. The constructor creates the content, attaches an opacity effect and listens to the
 * animation controller; the first show event starts it. On each notification applyEntrance turns
 * the controller's value into an opacity and a pair of margins, both from the same easing curve.
 * The background is painted by the screen itself, so it neither fades nor moves with the column.
 */
#include "core/widgets/GoneScreen.h"

#include "core/theme/ThemeScope.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/Blur.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "platform/motion/Curves.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>

namespace vrex {

namespace {

namespace goneMetrics {
constexpr int maxWidth = 420;
const QMargins padding(28, 16, 28, 16);
constexpr int haloSize = 132;
constexpr int discSize = 84;
constexpr int iconSize = 40;
constexpr int titleGap = 28;
constexpr int messageGap = 10;
constexpr int buttonsGap = 32;
constexpr int secondaryGap = 10;
constexpr int buttonPaddingV = 16;
constexpr double buttonRadius = 20;
// The second control point lies above 1, which carries the curve past its end value before it
// settles.
const motion::Cubic easeOutBack(0.175, 0.885, 0.32, 1.275);
}  // namespace goneMetrics

// The icon on a surface disc with a soft accent shadow, inside a glow of the brand accent.
class Emblem : public QWidget {
public:
    Emblem(QIcon icon, QWidget* parent) : QWidget(parent)
    {
        setFixedSize(goneMetrics::haloSize, goneMetrics::haloSize);
        setAttribute(Qt::WA_TranslucentBackground);
        auto* view = new IconView(std::move(icon), goneMetrics::iconSize,
                                  [](const AppTheme& t) { return t.colors.accent; }, this);
        // (132 - 40) / 2 = 46 on each side puts the icon in the middle. It is placed by hand, as
        // the emblem has a fixed size and no layout.
        const int inset = (goneMetrics::haloSize - goneMetrics::iconSize) / 2;
        view->move(inset, inset);
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPointF centre(goneMetrics::haloSize / 2.0, goneMetrics::haloSize / 2.0);
        QRadialGradient glow(centre, goneMetrics::haloSize / 2.0);
        glow.setColorAt(0, withOpacity(brand::blue, 0.22));
        glow.setColorAt(1, withOpacity(brand::blue, 0.05));
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        painter.drawEllipse(QRectF(rect()));

        QPainterPath disc;
        disc.addEllipse(centre, goneMetrics::discSize / 2.0, goneMetrics::discSize / 2.0);
        // The shadow goes first so that the disc covers its inner part and just the soft edge
        // below remains visible.
        paintShadow(painter, disc, Shadow{withOpacity(brand::blue, 0.25), QPointF(0, 10), 24});
        painter.fillPath(disc, colorsOf(this).surface);
    }
};

// Works on a copy of the theme's style, so colours and the other settings still follow the theme
// while the vertical padding and radius are this screen's own.
ButtonStyle goneButton(ButtonStyle style)
{
    style.padding.setTop(goneMetrics::buttonPaddingV);
    style.padding.setBottom(goneMetrics::buttonPaddingV);
    style.radius = goneMetrics::buttonRadius;
    return style;
}

}  // namespace

GoneScreen::GoneScreen(Content content, QWidget* parent) : QWidget(parent)
{
    auto* scroll = new PlainScrollArea(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    auto* page = new QWidget;
    auto* centring = new QVBoxLayout(page);
    centring->setContentsMargins(goneMetrics::padding);
    // Equal stretches above and below centre the column while there is room, and shrink to nothing
    // when the content is taller than the view.
    centring->addStretch(1);
    column_ = new QWidget(page);
    column_->setMaximumWidth(goneMetrics::maxWidth);
    centring->addWidget(column_, 0, Qt::AlignHCenter);
    centring->addStretch(1);
    scroll->setWidget(page);

    auto* layout = new QVBoxLayout(column_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new Emblem(content.icon, column_), 0, Qt::AlignHCenter);
    layout->addSpacing(goneMetrics::titleGap);
    auto* title = new StyledText(content.title, [](const AppTheme& t) {
        return TextStyle{.size = 24, .weight = 800, .lineHeight = 1.2, .color = t.colors.textPrimary};
    }, column_);
    title->setAlignment(Qt::AlignHCenter);
    layout->addWidget(title);
    layout->addSpacing(goneMetrics::messageGap);
    auto* message = new StyledText(content.message, [](const AppTheme& t) {
        return TextStyle{.size = 15, .weight = 400, .lineHeight = 1.45, .color = t.colors.textSecondary};
    }, column_);
    message->setAlignment(Qt::AlignHCenter);
    layout->addWidget(message);
    layout->addSpacing(goneMetrics::buttonsGap);

    primary_ = new ActionButton(content.primaryLabel, std::move(content.primaryAction),
                                [](const AppTheme& t) { return goneButton(t.filledButton); }, column_);
    primary_->setIcon(glyphIcon(Glyph::arrowBack), 18);
    primary_->setFullWidth(true);
    layout->addWidget(primary_);
    // An empty function counts as no action. The gap is added inside this branch, so a screen with
    // one button has no blank space below it.
    if (content.secondaryLabel && content.secondaryAction) {
        layout->addSpacing(goneMetrics::secondaryGap);
        secondary_ = new ActionButton(*content.secondaryLabel, std::move(content.secondaryAction),
                                      [](const AppTheme& t) { return goneButton(t.outlinedButton); }, column_);
        secondary_->setIcon(glyphIcon(Glyph::home), 18);
        secondary_->setFullWidth(true);
        layout->addWidget(secondary_);
    }

    fade_ = new QGraphicsOpacityEffect(column_);
    column_->setGraphicsEffect(fade_);
    // The handle is stored in a member to keep the subscription for the screen's lifetime.
    entranceListener_ = entrance_.addListener([this] { applyEntrance(); });
    // Applied once by hand so that the column already has its starting look before the first
    // notification arrives.
    applyEntrance();
    watchTheme(this, [this](const AppTheme&) { update(); });
}

double GoneScreen::columnOpacity() const
{
    // The overshoot goes above 1, which is no valid opacity, so it is clamped. The column is
    // therefore fully opaque before it stops moving.
    return std::clamp(goneMetrics::easeOutBack(entrance_.value()), 0.0, 1.0);
}

double GoneScreen::columnShift() const
{
    // An eased value of 0 gives 24 px below the final place, 0.5 gives 12, and an overshoot of
    // 1.05 gives -1.2, slightly above it.
    return (1 - goneMetrics::easeOutBack(entrance_.value())) * rise;
}

void GoneScreen::applyEntrance()
{
    fade_->setOpacity(columnOpacity());
    // At full opacity the effect is switched off, so the column paints directly instead of through
    // the effect.
    fade_->setEnabled(columnOpacity() < 1.0);
    // The column keeps its height while it moves: the shift comes out of the room below it (an
    // overshoot, slightly above its place, out of the room above).
    const int shift = static_cast<int>(std::lround(columnShift()));
    // The two margins add up to 48 while the shift stays within 24 either way: a shift of 24 gives
    // 48 and 0, 0 gives 24 and 24, -2 gives 22 and 26. A changing sum would alter the column's
    // height and make the centred page jump.
    column_->setContentsMargins(0, std::max(0, rise + shift), 0, std::max(0, rise - shift));
}

void GoneScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), colorsOf(this).background);
}

void GoneScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // exchange returns the old flag, so the first show starts the entrance and later ones, such as
    // coming back to the page, leave the column in place.
    if (std::exchange(entered_, true)) return;
    entrance_.forward();
}

}  // namespace vrex
