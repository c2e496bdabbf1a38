// The menu bar of the real window speaks the language of the real application library: a fresh
// profile on an English desktop gets English titles from its first frame on, and a language chosen
// in the application reaches the menu bar too. This program runs with LANG=en_US.UTF-8.
#include "core/localization/LocaleNotifier.h"
#include "host/AppDelegate.h"
#include "host/MacMenus.h"
#include "host/MainAppWindow.h"
#include "platform/engine/EngineViewController.h"
#include "platform/providers/WidgetRef.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TemporaryFolders.h"

#include <QAction>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>

#include <gtest/gtest.h>

namespace vrex::host {
namespace {

using testing::runUntil;

// Notes the titles of the window's menu bar whenever a child is added to the window, so also
// just before a new bar replaces it.
class BarWatch : public QObject {
public:
    BarWatch(QMainWindow& window, QList<QStringList>& shown) : window_(window), shown_(shown)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &window_ && event->type() == QEvent::ChildAdded) {
            // The new bar is not yet a QMenuBar while it is being made; any child added while a
            // bar is shown notes that bar, which is enough to see every bar that was shown.
            auto* current = qobject_cast<QMenuBar*>(window_.menuWidget());
            if (current && current != static_cast<QChildEvent*>(event)->child()) {
                QStringList titles;
                for (QAction* action : current->actions()) titles << action->text();
                shown_ << titles;
            }
        }
        return false;
    }

private:
    QMainWindow& window_;
    QList<QStringList>& shown_;
};

class MenuLanguageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(settings_.isValid());
        ASSERT_TRUE(data_.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
        qputenv("VREX_DATA_DIR", data_.path().toUtf8());
        AppDelegate::configure();
        // The case of the report: a desktop in English and no language chosen in the app yet.
        ASSERT_EQ(QLocale::system().language(), QLocale::English) << "run with LANG=en_US.UTF-8 and no LC_ALL";
    }
    void TearDown() override
    {
        window_.reset();
        qunsetenv("VREX_DATA_DIR");
    }

    MainAppWindow& startWindow()
    {
        HostOptions options;
        options.engine.appLibraryPath = QStringLiteral(VREX_TEST_REAL_APP_LIBRARY);
        options.openUrl = [](const QUrl&) { return false; };
        options.terminate = [] {};
        window_ = std::make_unique<MainAppWindow>(std::move(options));
        window_->show();
        return *window_;
    }

    static QStringList barTitles(const MainAppWindow& window)
    {
        QStringList titles;
        // menuWidget(), unlike menuBar(), does not make an empty bar when there is none yet.
        auto* bar = qobject_cast<QMenuBar*>(window.menuWidget());
        if (!bar) return titles;
        for (QAction* action : bar->actions()) titles << action->text();
        return titles;
    }

    static QWidget* visible(QWidget& root, const QString& name)
    {
        for (auto* widget : root.findChildren<QWidget*>(name)) {
            if (widget->isVisible()) return widget;
        }
        return nullptr;
    }

    // Every title the menu bar shows, by key, for the window's current bar.
    static QString titleOf(const MainAppWindow& window, const char* key)
    {
        QAction* action = window.menus().action(QString::fromLatin1(key));
        return action ? action->text() : QStringLiteral("<missing %1>").arg(QString::fromLatin1(key));
    }

    vrex::testing::TemporaryDir settings_;
    vrex::testing::TemporaryDir data_;
    std::unique_ptr<MainAppWindow> window_;
};

TEST_F(MenuLanguageTest, AFreshProfileOnAnEnglishDesktopShowsEnglishTitlesFromTheFirstFrame)
{
    MainAppWindow& window = startWindow();
    ASSERT_TRUE(window.viewController().engine().isAppRunning());
    const QStringList english{"Vrex", "File", "Edit", "View", "Window", "Help"};
    // Every menu bar the window shows is looked at, each when the next one replaces it: the host's
    // Slovak defaults may not show up for even one turn, nor come back after the app has spoken.
    QList<QStringList> shown;
    BarWatch watch(window, shown);
    ASSERT_TRUE(runUntil([&] {
        return window.menuWidget() && visible(window, QStringLiteral("OnboardingScreen")) != nullptr;
    }, 30000));
    testing::drainEvents();
    shown << barTitles(window);
    for (const QStringList& titles : shown) EXPECT_EQ(titles, english);
    EXPECT_EQ(titleOf(window, "file.newWall"), QStringLiteral("New Wall"));
    EXPECT_EQ(titleOf(window, "edit.paste"), QStringLiteral("Paste"));
    EXPECT_EQ(titleOf(window, "view.home"), QStringLiteral("Home"));
    EXPECT_EQ(window.menus().menu(QStringLiteral("app.services"))->title(), QStringLiteral("Services"));
}

TEST_F(MenuLanguageTest, ALanguageChosenInTheAppReachesTheMenuBar)
{
    MainAppWindow& window = startWindow();
    ASSERT_TRUE(runUntil([&] { return visible(window, QStringLiteral("OnboardingScreen")) != nullptr; }, 30000));
    testing::drainEvents();
    ASSERT_EQ(barTitles(window).value(1), QStringLiteral("File"));

    QWidget* app = window.findChild<QWidget*>(QStringLiteral("vrexApp"));
    ASSERT_NE(app, nullptr);
    auto choice = providers::read(app, localeProvider.notifier())->setLocale(l10n::Locale(u"sk"));
    // The app's own Slovak titles, which differ from the host's defaults where the host has its own
    // ("Upraviť" against "Úpravy"), so the bar shows what the app sent.
    ASSERT_TRUE(runUntil([&] { return barTitles(window).value(2) == QStringLiteral("Upraviť"); }));
    EXPECT_EQ(barTitles(window), (QStringList{"Vrex", "Súbor", "Upraviť", "Zobrazenie", "Okno", "Pomocník"}));
    EXPECT_EQ(titleOf(window, "edit.paste"), QStringLiteral("Vložiť"));

    auto back = providers::read(app, localeProvider.notifier())->setLocale(l10n::Locale(u"fr"));
    ASSERT_TRUE(runUntil([&] { return barTitles(window).value(1) == QStringLiteral("Fichier"); }));
    EXPECT_EQ(titleOf(window, "window.minimize"), QStringLiteral("Placer dans le Dock"));
}

}  // namespace
}  // namespace vrex::host
