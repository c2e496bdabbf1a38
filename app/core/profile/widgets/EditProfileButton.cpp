/*
 * Builds a centred pill that pushes the edit page's location when tapped. EditProfilePill paints
 * the background from the pressed and hovered state kept by its KeyTapDetector base, while
 * EditProfileButton puts the icon and label on it and attaches the tap action. Colours follow the
 * theme and texts follow the language.
 */
#include "core/profile/widgets/EditProfileButton.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TapGuard.h"
#include "platform/router/Router.h"

#include <QHBoxLayout>
#include <QPainter>

namespace vrex {

namespace {

constexpr auto kEditProfileLocation = "/profile/edit";

// The stadium the button's content sits on.
class EditProfilePill : public KeyTapDetector {
public:
    explicit EditProfilePill(QWidget* parent) : KeyTapDetector(parent)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setCursor(Qt::PointingHandCursor);
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        // Half the height is also the corner radius used in painting, so the ring keeps the pill's
        // outline at any size.
        setRingRadius(height() / 2.0);
        KeyTapDetector::resizeEvent(event);
    }

    void paintEvent(QPaintEvent*) override
    {
        namespace m = editProfileButtonMetrics;
        const bool dark = themeOf(this)->isDark();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        double fill = dark ? m::darkFill : m::lightFill;
        // Pressed wins over hovered; the two do not add up. In the dark theme 0.22 becomes 0.30
        // when pressed and 0.26 when hovered.
        if (isPressed()) fill += 0.08;
        else if (isHovered()) fill += 0.04;
        painter.setBrush(withOpacity(brand::blue, fill));
        const QRectF pill(rect());
        painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    }
};

}  // namespace

EditProfileButton::EditProfileButton(QWidget* parent) : QWidget(parent)
{
    namespace m = editProfileButtonMetrics;
    setObjectName(QStringLiteral("editProfileButton"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    pill_ = new EditProfilePill(this);
    pill_->setObjectName(QStringLiteral("editProfilePill"));
    // This layout sits on the pill, so the pill's size comes from the icon, label and padding.
    auto* content = new QHBoxLayout(pill_);
    content->setContentsMargins(m::padding);
    content->setSpacing(m::gap);
    content->addWidget(new IconView(glyphIcon(Glyph::edit), m::iconSize, [](const AppTheme& t) { return t.colors.accent; }, pill_),
                       0, Qt::AlignVCenter);
    label_ = new StyledText(QString(), [](const AppTheme& t) {
        return t.text.labelLarge.withSize(m::labelSize).withWeight(m::labelWeight).withColor(t.colors.accent);
    }, pill_);
    label_->setMaxLines(1);
    content->addWidget(label_, 0, Qt::AlignVCenter);
    row->addWidget(pill_, 0, Qt::AlignHCenter);
    pill_->setOnTap(TapGuard::wrap([this] {
        // Looked up at each tap, not at construction, when the button may not yet be in its final
        // parent. Without a router the tap does nothing.
        router::Router* router = router::Router::maybeOf(this);
        if (router) router->push(QString::fromLatin1(kEditProfileLocation));
    }));
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        label_->setText(l.editProfile());
        // The pill takes the tap but holds no text of its own, so it is given the label's text for
        // screen readers.
        pill_->setAccessibleName(l.editProfile());
    });
}

}  // namespace vrex
