/*
 * Builds a tappable icon button from a chip, an icon inside it and a spinner above it. The tap
 * base class delivers hover, press and activation; applyAction connects or removes the handler
 * there, and the handler reads busy_ when the tap arrives. Going busy therefore swaps icon and
 * spinner without touching the handler.
 */
#include "features/walls/presentation/detail/hero/PhotoIconButton.h"

#include "core/theme/AppColors.h"
#include "core/theme/SharedColors.h"
#include "core/theme/ProgressRing.h"
#include "core/widgets/IconView.h"
#include "features/walls/presentation/detail/hero/PhotoChrome.h"

#include <QPainter>

namespace vrex {

namespace photoIconButtonLook {
// The ink of a hovered and a pressed button, white over the chip.
constexpr double hoverInk = 0.10;
constexpr double pressInk = 0.20;
constexpr double spinnerStroke = 2;
}  // namespace photoIconButtonLook

PhotoIconButton::PhotoIconButton(Glyph icon, QString label, std::function<void()> action, QWidget* parent)
    : KeyTapDetector(parent), icon_(icon)
{
    using namespace photoIconButtonLook;
    setFixedSize(PhotoChrome::side, PhotoChrome::side);
    setRingRadius(PhotoChrome::radius);
    setAttribute(Qt::WA_TranslucentBackground);
    chrome_ = new PhotoChrome(nullptr, this);
    // The chip and spinner let the mouse through, so hover and clicks reach the button beneath
    // them.
    chrome_->setAttribute(Qt::WA_TransparentForMouseEvents);
    iconView_ = new IconView(glyphIcon(icon_), iconSize, [](const AppTheme&) { return brand::white; }, chrome_);
    iconView_->setFixedSize(iconSize, iconSize);
    chrome_->setChild(iconView_);
    spinner_ = new ProgressRing(spinnerSize, spinnerStroke, brand::white, this);
    spinner_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The spinner sits on the button itself and not in the chip, so it is centred by hand: (40 -
    // 18) / 2 puts it at 11, 11.
    spinner_->move((PhotoChrome::side - spinnerSize) / 2, (PhotoChrome::side - spinnerSize) / 2);
    spinner_->hide();
    setLabel(std::move(label));
    setAction(std::move(action));
}

void PhotoIconButton::setIcon(Glyph icon)
{
    if (icon_ == icon) return;
    icon_ = icon;
    iconView_->setIcon(glyphIcon(icon_));
}

void PhotoIconButton::setLabel(QString label)
{
    label_ = std::move(label);
    setToolTip(label_);
    setAccessibleName(label_);
}

void PhotoIconButton::setAction(std::function<void()> action)
{
    action_ = std::move(action);
    applyAction();
}

void PhotoIconButton::setBusy(bool busy)
{
    if (busy_ == busy) return;
    busy_ = busy;
    iconView_->setVisible(!busy_);
    spinner_->setVisible(busy_);
    // The spinner is raised so that the chip, a sibling, cannot cover it.
    if (busy_) spinner_->raise();
    update();
}

bool PhotoIconButton::spinnerShown() const
{
    // isHidden tells whether the spinner itself was hidden, so this answers correctly even while
    // the window is not on screen.
    return busy_ && !spinner_->isHidden();
}

void PhotoIconButton::applyAction()
{
    if (!action_) {
        // Clearing the handler makes hasOnTap false, which also switches off the hover and press
        // ink in paintEvent.
        setOnTap({});
        update();
        return;
    }
    // The focus stays on a busy button (a running upload keeps it); only the tap is ignored.
    setOnTap([this] {
        if (busy_ || !action_) return;
        // The action runs from a copy, because it may call setAction on this button and so replace
        // the stored function while it is still running.
        const std::function<void()> action = action_;
        action();
    });
    update();
}

void PhotoIconButton::paintEvent(QPaintEvent*)
{
    using namespace photoIconButtonLook;
    if (busy_ || !hasOnTap() || !(isPressed() || isHovered())) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // A pressed button is usually hovered as well, so the press is tested first and its stronger
    // ink wins.
    painter.setBrush(withOpacity(onPhoto::ink, isPressed() ? pressInk : hoverInk));
    painter.drawRoundedRect(QRectF(rect()), PhotoChrome::radius, PhotoChrome::radius);
}

}  // namespace vrex
