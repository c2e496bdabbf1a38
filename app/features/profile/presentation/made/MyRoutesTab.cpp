#include "features/profile/presentation/made/MyRoutesTab.h"

namespace vrex {

// PLACEHOLDER while the profile screen is assembled; replaced by the real view before it lands.
MyRoutesTab::MyRoutesTab(QString, QWidget* parent) : QWidget(parent)
{
}

}  // namespace vrex
