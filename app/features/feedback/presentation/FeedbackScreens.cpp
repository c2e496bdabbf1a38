/*
 * Connects the screen name "FeedbackScreen" with the function that builds the feedback page.
 */
#include "features/feedback/presentation/FeedbackScreens.h"

#include "features/feedback/presentation/FeedbackScreen.h"

namespace vrex {

void registerFeedbackScreens(ScreenBuilders& screens)
{
    screens.registerScreen(QStringLiteral("FeedbackScreen"), makeFeedbackScreen);
}

}  // namespace vrex
