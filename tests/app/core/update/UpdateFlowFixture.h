#pragma once

// The embedded backend with a signed-in user (its client installed as the process's database), and
// the test window over the session's container: the English catalogue, Escape going back, the app
// clock under the test's hand, a link launcher that records what the application hands to the
// browser, and the update flow's settings put back after each test.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/update/AppUpdateInfo.h"
#include "core/update/MacUpdateFlow.h"
#include "core/update/UpdatePanel.h"
#include "core/utils/OpenLink.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/WidgetCatalogue.h"
#include "platform/firestore/Write.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"
#include "platform/motion/MotionSettings.h"
#include "platform/providers/Providers.h"
#include "platform/router/Modals.h"
#include "platform/router/NavigatorView.h"
#include "platform/router/PageHost.h"
#include "tests/platform/backend/BackendFixture.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Printers.h"
#include "tests/support/RouterWindow.h"
#include "tests/support/StartedTask.h"

#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace vrex {

inline void PrintTo(const AppUpdateInfo& info, std::ostream* os)
{
    *os << info.version.toStdString() << " [" << info.notes.join(QStringLiteral(" | ")).toStdString() << ']';
}

}  // namespace vrex

namespace vrex::testing {

using firestore::Value;
using firestore::ValueMap;

// Takes every link instead of the browser.
class RecordingLinkLauncher final : public LinkLauncher {
public:
    bool launch(const QUrl& url, Mode) override
    {
        opened << url;
        return true;
    }
    QList<QUrl> opened;
};

class UpdateFlowTest : public BackendTest, protected RouterWindowFixture {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        backend->installAsDefault();
        signInDirectly();
        english = l10n::lookupAppLocalizations(l10n::Locale(QStringLiteral("en")));
        setCatalogueLookup([this](const QWidget*) { return english; });
        LinkLauncher::install(&links);
        previousSettings = MacUpdateFlow::useSettings({});
        openWindow();
    }

    void TearDown() override
    {
        closeWindow();
        MacUpdateFlow::useSettings(previousSettings);
        LinkLauncher::install(nullptr);
        setCatalogueLookup({});
        BackendTest::TearDown();
    }

    // A window on a fresh provider container (with the overrides); "/home" holds a column for the
    // widgets under test, "/elsewhere" is another page to go to.
    void openWindow(std::vector<providers::Override> overrides = {}, ThemeMode mode = ThemeMode::light)
    {
        closeWindow();
        container = providers::ProviderContainer::create(std::move(overrides));
        router::RouterConfig config;
        config.initialLocation = QStringLiteral("/home");
        showPages(container, std::move(config),
                  {router::Route{.path = QStringLiteral("/home"), .builder = named("home")},
                   router::Route{.path = QStringLiteral("/elsewhere"), .builder = named("elsewhere")}},
                  {.mode = mode, .size = QSize(800, 600), .language = {}, .guardTaps = false});
        settle();
    }

    void closeWindow()
    {
        resetWindow();
        container.reset();
        // Whatever awaited a route of the old window finishes now.
        settle();
    }

    static router::PageBuilder named(const char* name)
    {
        return [name](const router::RouteState&) -> QWidget* {
            auto* page = new QWidget;
            page->setObjectName(QString::fromLatin1(name));
            auto* column = new QVBoxLayout(page);
            column->setAlignment(Qt::AlignTop);
            return page;
        };
    }

    // The page on top of the root navigator below its dialogs.
    QWidget* page() const
    {
        const auto& entries = router->rootNavigator().entries();
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            if (!(*it)->isModal()) return view->rootView()->pageOf(**it);
        }
        return nullptr;
    }
    QWidget* home() const { return page(); }
    router::PageHost* topHost() const { return view->rootView()->hostOf(*router->rootNavigator().top()); }
    // The dialog content on top, as a T, or nullptr.
    template <typename T = updateFlow::Panel>
    T* top() const
    {
        if (!router->rootNavigator().top()->isModal()) return nullptr;
        return dynamic_cast<T*>(topHost()->content());
    }
    int openDialogs() const
    {
        int n = 0;
        for (const auto& entry : router->rootNavigator().entries()) n += entry->isModal();
        return n;
    }
    QString topTitle() const
    {
        const updateFlow::Panel* panel = top();
        return panel ? panel->body().title : QString();
    }
    QStringList topButtons() const
    {
        QStringList labels;
        if (const updateFlow::Panel* panel = top()) {
            for (const updateFlow::PanelButton& button : panel->body().buttons) labels << button.label;
        }
        return labels;
    }
    // Clicks the button of the panel on top, as the user would.
    void press(const QString& label)
    {
        updateFlow::Panel* panel = top();
        ASSERT_NE(panel, nullptr) << label.toStdString();
        ActionButton* button = panel->button(label);
        ASSERT_NE(button, nullptr) << label.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }
    void clickOutside()
    {
        QTest::mouseClick(topHost(), Qt::LeftButton, {}, QPoint(4, 4));
        settle();
    }
    void pressEscape()
    {
        QTest::keyClick(view, Qt::Key_Escape);
        settle();
    }
    void menuBack()
    {
        router::guardedBack(*router);
        settle();
    }

    // Publishes the release state as the operators do (past the rules).
    void publish(const ValueMap& fields)
    {
        backend->firestoreEngine().backend()->commit({firestore::Write::set(QStringLiteral("config/app_version"), fields)},
                                                     firestore::embedded::Auth::server());
        settle();
    }

    static void settle()
    {
        drainEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        drainEvents();
    }

    std::shared_ptr<const l10n::AppLocalizations> english;
    RecordingLinkLauncher links;
    MacUpdateFlowSettings previousSettings;
    motion::ScopedDurationScale instant{0};
    std::shared_ptr<providers::ProviderContainer> container;
};

}  // namespace vrex::testing
