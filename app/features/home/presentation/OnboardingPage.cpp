/*
 * Draws one introduction page and animates its circle. The page owns the growth animation and the
 * data; the picture inside it holds only a pointer back and asks the page for both when it paints.
 * A growth tick repaints the picture, which turns circleScale() into the sizes of shadow, circle
 * and icon. The texts are separate labels, so a language change leaves the painting alone.
 */
#include "features/home/presentation/OnboardingPage.h"

#include "core/theme/ThemeScope.h"
#include "core/widgets/StyledText.h"
#include "platform/motion/Curves.h"

#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>

namespace vrex {

namespace onboardingPageLook {
// An ease-out that overshoots a little before it settles.
inline constexpr motion::Cubic growCurve(0.175, 0.885, 0.32, 1.275);
}  // namespace onboardingPageLook

namespace {

// The circle: the gradient, the shadow below it and the white icon, scaled by the page's growth.
class OnboardingPicture final : public QWidget {
public:
    // The page has to outlive the picture, which is why the page creates it as its own child.
    explicit OnboardingPicture(const OnboardingPage* page, QWidget* parent = nullptr) : QWidget(parent), page_(page)
    {
        setFixedSize(onboardingPageMetrics::pictureRoom, onboardingPageMetrics::pictureRoom);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        using namespace onboardingPageMetrics;
        const double scale = page_->circleScale();
        // At the start of the growth nothing is drawn, the shadow included.
        if (scale <= 0) return;
        const OnboardingPageData& data = page_->data();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QPointF centre(width() / 2.0, height() / 2.0);
        const double radius = circleSize / 2.0 * scale;

        // A soft shadow: the first colour fading out around a point below the circle.
        const QPointF shadowCentre = centre + QPointF(0, shadowOffset * scale);
        // At full size the radius is 80 and the shadow's is 96, so the shadow's lower edge lies at
        // 116 + 14 + 96 = 226 of the 232 pixels of room.
        const double shadowRadius = radius * shadowSpread;
        QRadialGradient shadow(shadowCentre, shadowRadius);
        shadow.setColorAt(0, withOpacity(data.from, shadowOpacity));
        // An opacity of 0.34 * 0.55 = 0.187 here and 0 at the rim, so the shadow shows no edge.
        shadow.setColorAt(0.72, withOpacity(data.from, shadowOpacity * 0.55));
        shadow.setColorAt(1, withOpacity(data.from, 0));
        painter.setBrush(shadow);
        painter.drawEllipse(shadowCentre, shadowRadius, shadowRadius);

        const QRectF circle(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
        QLinearGradient fill(circle.topLeft(), circle.bottomRight());
        fill.setColorAt(0, data.from);
        fill.setColorAt(1, data.to);
        painter.setBrush(fill);
        painter.drawEllipse(circle);

        const double icon = iconSize * scale;
        paintGlyph(painter, QRectF(centre.x() - icon / 2, centre.y() - icon / 2, icon, icon), data.icon, brand::white);
    }

private:
    const OnboardingPage* page_;
};

}  // namespace

OnboardingPage::OnboardingPage(OnboardingPageData data, QWidget* parent) : QWidget(parent), data_(std::move(data))
{
    using namespace onboardingPageMetrics;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(sidePadding, 0, sidePadding, 0);
    column->setSpacing(0);
    // This stretch and the one at the end share the free height and keep the content centred.
    column->addStretch(1);
    picture_ = new OnboardingPicture(this, this);
    column->addWidget(picture_, 0, Qt::AlignHCenter);
    column->addSpacing(pictureGap);
    title_ = new StyledText(data_.title, [](const AppTheme& t) {
        return t.text.headlineLarge.withSize(titleSize);
    }, this);
    title_->setAlignment(Qt::AlignHCenter);
    title_->setMaxTextWidth(textWidth);
    column->addWidget(title_);
    column->addSpacing(titleGap);
    description_ = new StyledText(data_.description, [](const AppTheme& t) {
        return TextStyle{.size = descriptionSize, .weight = 400, .lineHeight = descriptionLineHeight,
                         .color = t.colors.textSecondary};
    }, this);
    description_->setAlignment(Qt::AlignHCenter);
    description_->setMaxTextWidth(textWidth);
    column->addWidget(description_);
    column->addStretch(1);

    growthListener_ = growth_.addListener([this] { picture_->update(); });
    // Full size until grow() is called, so a page that was never animated still shows its picture.
    growth_.setValue(1.0);
}

void OnboardingPage::setTexts(const QString& title, const QString& description)
{
    // The stored copy changes with the labels, so data() keeps matching what is on show.
    data_.title = title;
    data_.description = description;
    title_->setText(title);
    description_->setText(description);
}

void OnboardingPage::grow()
{
    // Back to 0 first, so that the growth runs its whole way even when the circle is already full
    // or still growing.
    growth_.setValue(0.0);
    growth_.forward();
}

double OnboardingPage::circleScale() const
{
    // The controller's value is the plain progress; the overshoot comes in only here.
    return onboardingPageLook::growCurve(growth_.value());
}

}  // namespace vrex
