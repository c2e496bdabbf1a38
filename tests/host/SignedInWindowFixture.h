#pragma once

// The real window with the real application library (RealAppFixture) and a new climber signed in
// through the app's own pages: what a person trying the app first sees.
// The test and the app share the areas' libraries, so the test may reach into the running app (its
// router, the database, the crash reporter) and open the app's own widgets in it.
#include "core/platform/mac/frame/MacSidebar.h"
#include "core/theme/ThemeMode.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/StyledText.h"
#include "platform/firestore/Write.h"
#include "platform/providers/WidgetRef.h"
#include "tests/host/RealAppFixture.h"
#include "tests/support/Pictures.h"

#include <QElapsedTimer>

#include <vector>

namespace vrex::host::testing {

inline constexpr int kSignedInWaitMs = kRealAppWaitMs;

class SignedInWindowTest : public RealAppFixture {
protected:
    // The first run up to the home page: onboarding skipped, the browser sign-in, the trust notice
    // and the welcome guide.
    void signInAsNewClimber()
    {
        startWindow();
        signInAsNewPerson();
    }

    // Writes documents as the backend does (with the server's authority).
    static void serverWrites(std::vector<firestore::Write> writes)
    {
        const firestore::embedded::AllowUiWaitForSetUp testsOwnWrite;
        server().commit(writes, firestore::embedded::Auth::server());
    }

    // The side bar's row of a destination, while it shows.
    SidebarRow* sidebarRow(const QString& label) const
    {
        for (SidebarRow* candidate : window().findChildren<SidebarRow*>()) {
            if (candidate->isVisible() && candidate->destination().label == label) return candidate;
        }
        return nullptr;
    }
    // Whether a text shows anywhere in the window.
    bool textShown(const QString& text) const
    {
        for (StyledText* label : window().findChildren<StyledText*>()) {
            if (label->isVisible() && label->text() == text) return true;
        }
        return false;
    }

    // Pictures of the window as it is now, in the light and then the dark mode, each once the
    // mode's colours are placed and the window stopped changing, as far as it does: a page with a
    // running clock never does (kept as <name>-light.png and <name>-dark.png in VREX_PICTURES_DIR).
    void pictureInBothModes(const QString& name)
    {
        QWidget* app = shown(QStringLiteral("vrexApp"));
        ASSERT_NE(app, nullptr);
        auto* theme = app->findChild<ThemeHost*>();
        ASSERT_NE(theme, nullptr);
        for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
            providers::read(app, themeModeProvider.notifier())->setMode(mode);
            // The mode's colours placed, on the device's clock where the test runs one.
            EXPECT_TRUE(waitUntil([&] { return !theme->changing() && isDarkAt(app) == (mode == ThemeMode::dark); }));
            QImage last;
            QElapsedTimer since;
            since.start();
            // A wait meant to run out on a page that keeps changing.
            constexpr int kStillWithinMs = 3000;
            vrex::testing::cameTrueWithin([&] {
                // Compared 120 ms apart.
                if (since.elapsed() < 120) return false;
                since.restart();
                const QImage now = window().grab().toImage();
                const bool settled = now == last;
                last = now;
                return settled;
            }, kStillWithinMs);
            vrex::testing::keepPicture(last, name + (mode == ThemeMode::dark ? QStringLiteral("-dark") : QStringLiteral("-light")));
        }
        providers::read(app, themeModeProvider.notifier())->setMode(ThemeMode::light);
    }
};

}  // namespace vrex::host::testing
