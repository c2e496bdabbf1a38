#include "features/home/presentation/feed/HomeLatestSends.h"

namespace vrex {

HomeLatestSends::HomeLatestSends(int, bool, QWidget* title, QWidget* parent) : QWidget(parent)
{
    if (title) title->setParent(this);
    hide();
}

}  // namespace vrex
