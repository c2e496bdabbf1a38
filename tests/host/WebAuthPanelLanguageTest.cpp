// The host's browser sign-in panel, and the page the browser lands on, speak the app's language:
// the real window with the real application library on an English desktop, then with Slovak chosen
// in the app. The panel follows the window's light and dark look. This program runs with
// LANG=en_US.UTF-8.
#include "core/localization/LocaleNotifier.h"
#include "platform/providers/WidgetRef.h"
#include "tests/host/RealAppFixture.h"
#include "tests/support/Pictures.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>

namespace vrex::host {
namespace {

struct PanelLanguage {
    const char* code;
    const char* waiting;
    const char* cancel;
    const char* done;
};

class WebAuthPanelLanguageTest : public testing::RealAppFixture {
protected:
    // From the sign-in page, the browser sign-in with the browser still out: the host's panel.
    QDialog* openPanel(const PanelLanguage& language)
    {
        startWindow();
        if (!waitFor(QStringLiteral("OnboardingScreen"))) return nullptr;
        QWidget* app = window().findChild<QWidget*>(QStringLiteral("vrexApp"));
        if (!app) return nullptr;
        auto chosen = providers::read(app, localeProvider.notifier())->setLocale(l10n::Locale(QString::fromLatin1(language.code)));
        vrex::testing::drainEvents();
        click(QStringLiteral("onboarding-skip"));
        browser.choice = vrex::testing::ScriptedBrowser::Choice::stayIdle;
        click(QStringLiteral("googleButton"));
        if (!waitUntil([&] { return window().webAuth() && window().webAuth()->panel(); })) return nullptr;
        return window().webAuth()->panel();
    }

    void expectPanelIn(const PanelLanguage& language)
    {
        QDialog* panel = openPanel(language);
        ASSERT_NE(panel, nullptr);
        auto* waiting = panel->findChild<QLabel*>(QStringLiteral("webAuthWaiting"));
        ASSERT_NE(waiting, nullptr);
        EXPECT_EQ(waiting->text(), QString::fromUtf8(language.waiting));
        auto* buttons = panel->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8(language.cancel));

        for (const auto& [look, name] : {std::pair{Appearance::Light, "light"}, std::pair{Appearance::Dark, "dark"}}) {
            window().setAppearance(look);
            const QImage picture = vrex::testing::takePicture(
                *panel, QStringLiteral("host_web_auth_panel_%1_%2").arg(QString::fromLatin1(language.code), QString::fromLatin1(name)));
            EXPECT_EQ(picture.pixelColor(2, 2), window().palette().color(QPalette::Window)) << name;
        }

        // The browser goes on and lands on the host's listener, whose page says it is done.
        browser.choice = vrex::testing::ScriptedBrowser::Choice::createAccount;
        ASSERT_EQ(opened.size(), 1);
        browser.open(opened.first());
        ASSERT_TRUE(waitUntil([&] { return browser.finished; }));
        EXPECT_EQ(browser.landingStatus, 200);
        EXPECT_TRUE(browser.landingPage.contains(QString::fromUtf8(language.done).toHtmlEscaped()))
            << browser.landingPage.toStdString();
        // The app's sign-in runs to the home page before the window is closed under it.
        click(QStringLiteral("trustAgree"));
        click(QStringLiteral("trustContinue"));
        click(QStringLiteral("welcomeContinue"));
        EXPECT_TRUE(waitFor(QStringLiteral("HomeScreen")));
    }
};

TEST_F(WebAuthPanelLanguageTest, speaksEnglishInAnEnglishApp)
{
    expectPanelIn({"en", "Finish signing in in your browser.", "Cancel",
                   "You're signed in. You can close this tab and go back to Vrex."});
}

TEST_F(WebAuthPanelLanguageTest, speaksSlovakOnceSlovakIsChosen)
{
    expectPanelIn({"sk", "Dokonči prihlásenie v prehliadači.", "Zrušiť",
                   "Prihlásenie je dokončené. Túto kartu môžeš zavrieť a vrátiť sa do aplikácie Vrex."});
}

}  // namespace
}  // namespace vrex::host
