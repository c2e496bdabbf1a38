#include "features/profile/presentation/overview/InProgressTile.h"

namespace vrex {

// PLACEHOLDER while the profile screen is assembled; replaced by the real view before it lands.
InProgressTile::InProgressTile(int, std::vector<RouteStat>, QWidget* parent) : QWidget(parent)
{
}

}  // namespace vrex
