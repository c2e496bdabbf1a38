/*
 * Hands over makeTrainingScreen uncalled under the key TrainingScreen, so registering builds no
 * page here.
 */
#include "features/training/presentation/TrainingScreens.h"

#include "features/training/presentation/screen/TrainingScreen.h"

namespace vrex {

void registerTrainingScreens(ScreenBuilders& screens)
{
    screens.registerScreen(QStringLiteral("TrainingScreen"), makeTrainingScreen);
}

}  // namespace vrex
