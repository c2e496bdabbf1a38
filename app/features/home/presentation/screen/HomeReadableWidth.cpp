/*
 * Provides two holder widgets that lay out a single child, one capping its width and one adding
 * side margins. Both attach an event filter that copies the child's hidden state to the holder, so
 * holders can be nested and a hidden innermost child folds up the whole chain.
 */
#include "features/home/presentation/screen/HomeReadableWidth.h"

#include <QEvent>
#include <QHBoxLayout>

#include <cmath>

namespace vrex {

namespace {

// Shows the holder exactly while its child is not hidden, so an empty section takes no space.
class HomeFollowChildVisibility final : public QObject {
public:
    HomeFollowChildVisibility(QWidget* holder, QWidget* child) : QObject(holder), holder_(holder), child_(child)
    {
        child_->installEventFilter(this);
        holder_->setVisible(!child_->isHidden());
    }

protected:
    // These two events reach the child even while the holder is hidden. The test is isHidden(),
    // the child's own state: isVisible() would stay false inside a hidden holder, which could then
    // not come back.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == child_ && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
            holder_->setVisible(!child_->isHidden());
        return false;
    }

private:
    QWidget* holder_;
    QWidget* child_;
};

}  // namespace

HomeReadableWidth::HomeReadableWidth(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // A parent that has a layout takes the holder in here, so the caller must not add it again.
    if (parent && parent->layout()) parent->layout()->addWidget(this);
}

void HomeReadableWidth::setChild(QWidget* child)
{
    child_ = child;
    child_->setMaximumWidth(homeReadableMaxWidth);
    auto* row = static_cast<QHBoxLayout*>(layout());
    // The child takes the width first and the end stretch gets what is left: in 1200 px the child
    // has 960 and the stretch 240, in 700 px the child has it all.
    row->addWidget(child_, 1);
    row->addStretch(0);
    new HomeFollowChildVisibility(this, child_);
}

HomeSidePadded::HomeSidePadded(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
}

void HomeSidePadded::setChild(QWidget* child)
{
    child_ = child;
    layout()->addWidget(child_);
    new HomeFollowChildVisibility(this, child_);
}

void HomeSidePadded::setSidePadding(double side)
{
    const int pixels = static_cast<int>(std::lround(side));
    layout()->setContentsMargins(pixels, 0, pixels, 0);
}

}  // namespace vrex
