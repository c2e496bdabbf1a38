#include "features/home/presentation/feed/FavoriteRoutesSection.h"

namespace vrex {

FavoriteRoutesSection::FavoriteRoutesSection(std::optional<int>, bool, QWidget* parent) : QWidget(parent) { hide(); }

}  // namespace vrex
