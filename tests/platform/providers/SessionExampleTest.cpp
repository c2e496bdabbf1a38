// A small application wired the way the real one is: a session's container with the preferences
// store injected, a root widget that watches a notifier and places a scope, a page that depends on
// the scope, an after-frame step, and a session swap that disposes the old container after the
// new session's first frame.
#include "platform/preferences/PreferencesProvider.h"
#include "platform/providers/Providers.h"
#include "platform/providers/WidgetRef.h"
#include "platform/scopes/PostFrame.h"
#include "platform/scopes/Scope.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/TemporaryFolders.h"

#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vrex::providers::sessionexample {

using preferences::PreferencesStore;
using preferences::preferencesProvider;
using vrex::testing::awaitTask;
using vrex::testing::drainEvents;
using vrex::testing::runUntil;

enum class ThemeMode { light, dark };

class ThemeModeNotifier : public StateNotifier<ThemeMode> {
public:
    ThemeMode build()
    {
        const auto stored = ref().read(preferencesProvider)->getString("vrex_theme_mode");
        return stored == QStringLiteral("dark") ? ThemeMode::dark : ThemeMode::light;
    }
    QCoro::Task<> toggle()
    {
        auto self = std::static_pointer_cast<ThemeModeNotifier>(shared_from_this());
        const ThemeMode next = state() == ThemeMode::dark ? ThemeMode::light : ThemeMode::dark;
        setState(next);
        co_await ref().read(preferencesProvider)
            ->setString("vrex_theme_mode", next == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"));
    }
};
inline const auto themeModeProvider = NotifierProvider<ThemeModeNotifier>("themeModeProvider");

inline const scopes::Scope<QColor> backgroundScope("BackgroundScope", QColor(0xEB, 0xF1, 0xFB));

// The root of one session's tree: turns the theme into the scope every page reads.
class AppRoot : public QWidget {
public:
    explicit AppRoot(QWidget* parent) : QWidget(parent)
    {
        new QVBoxLayout(this);
        watch(this, themeModeProvider, [this](ThemeMode mode) {
            backgroundScope.provide(this, mode == ThemeMode::dark ? QColor(0x0F, 0x11, 0x20) : QColor(0xEB, 0xF1, 0xFB));
        });
        scopes::afterNextFrame(this, [this] { firstFrameSeen = true; });
    }
    bool firstFrameSeen = false;
};

class Page : public QWidget {
public:
    explicit Page(QWidget* parent) : QWidget(parent)
    {
        backgroundScope.watch(this, [this](const QColor& colour) { background = colour; });
    }
    QColor background;
};

// One session: its container, scope and tree.
struct Session {
    Session(QWidget* window, std::shared_ptr<PreferencesStore> store)
        : container(ProviderContainer::create({preferencesProvider.overrideWithValue(std::move(store))}))
    {
        scope = new ProviderScope(container, window);
        window->layout()->addWidget(scope);
        root = new AppRoot(nullptr);
        scope->setChild(root);
        page = new Page(root);
        root->layout()->addWidget(page);
    }
    std::shared_ptr<ProviderContainer> container;
    ProviderScope* scope;
    AppRoot* root;
    Page* page;
};

TEST(SessionExample, containerPreferencesScopesAndFramesWorkTogether)
{
    vrex::testing::TemporaryDir dir;
    auto store = PreferencesStore::open(dir.filePath("preferences.json"));
    awaitTask(store->setString("vrex_theme_mode", "dark"));

    QWidget window;
    new QVBoxLayout(&window);
    auto first = std::make_unique<Session>(&window, store);
    window.show();
    EXPECT_EQ(first->page->background, QColor(0x0F, 0x11, 0x20));
    ASSERT_TRUE(runUntil([&] { return first->root->firstFrameSeen; }));

    // A command on the notifier: the page follows one turn later, the store is written.
    awaitTask(read(first->page, themeModeProvider.notifier())->toggle());
    drainEvents();
    EXPECT_EQ(first->page->background, QColor(0xEB, 0xF1, 0xFB));
    EXPECT_EQ(PreferencesStore::open(dir.filePath("preferences.json"))->getString("vrex_theme_mode"), "light");

    // A new session (another user): a fresh container with the same store; the old container is
    // disposed once the new tree has drawn its first frame.
    std::shared_ptr<ProviderContainer> old = first->container;
    delete first->scope;
    first.reset();
    auto second = std::make_unique<Session>(&window, store);
    scopes::afterNextFrame(second->root, [old] { old->dispose(); });
    ASSERT_TRUE(runUntil([&] { return old->isDisposed(); }));
    EXPECT_EQ(second->page->background, QColor(0xEB, 0xF1, 0xFB));
    EXPECT_NE(second->container, old);
    EXPECT_TRUE(second->container->exists(themeModeProvider));
}

}  // namespace vrex::providers::sessionexample
