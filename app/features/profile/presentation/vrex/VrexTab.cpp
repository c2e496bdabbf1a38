#include "features/profile/presentation/vrex/VrexTab.h"

namespace vrex {

// PLACEHOLDER while the profile screen is assembled; replaced by the real view before it lands.
VrexTab::VrexTab(QWidget* parent) : QWidget(parent)
{
}

}  // namespace vrex
