#include "features/home/presentation/feed/InfiniteRoutesFeed.h"

namespace vrex {

InfiniteRoutesFeed::InfiniteRoutesFeed(std::optional<int>, bool, QWidget* parent) : QWidget(parent) { hide(); }

}  // namespace vrex
