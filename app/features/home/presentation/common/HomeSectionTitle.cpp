#include "features/home/presentation/common/HomeSectionTitle.h"

namespace vrex {

HomeSectionTitle::HomeSectionTitle(QString, std::function<void()>, QWidget* parent) : QWidget(parent) {}

}  // namespace vrex
