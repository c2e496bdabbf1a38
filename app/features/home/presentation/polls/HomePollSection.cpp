#include "features/home/presentation/polls/HomePollSection.h"

namespace vrex {

HomePollSection::HomePollSection(QWidget* parent) : QWidget(parent) { hide(); }

}  // namespace vrex
