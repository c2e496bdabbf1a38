#include "features/home/presentation/feed/HomeProjectsSection.h"

namespace vrex {

HomeProjectsSection::HomeProjectsSection(int, QWidget* parent) : QWidget(parent) { hide(); }

}  // namespace vrex
