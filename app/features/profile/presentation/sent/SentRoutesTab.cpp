#include "features/profile/presentation/sent/SentRoutesTab.h"

namespace vrex {

// PLACEHOLDER while the profile screen is assembled; replaced by the real view before it lands.
SentRoutesTab::SentRoutesTab(QWidget* parent) : QWidget(parent)
{
}

}  // namespace vrex
