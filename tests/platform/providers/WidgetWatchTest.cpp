// Widgets watching providers through the ProviderScope above them.
#include "platform/providers/Providers.h"
#include "platform/providers/WidgetRef.h"
#include "tests/platform/providers/ProviderTestSupport.h"

#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace vrex::providers::widgettest {

using namespace vrex::providers::testsupport;
using vrex::testing::drainEvents;

inline const auto countProvider = StateProvider<int>("count", [](Ref&) { return 0; });
// Each run registers its own onDispose line, so the log shows how often a computed caption was
// given up, not just that the provider ended.
inline const auto captionProvider = Provider<QString>("caption", AutoDispose, [](Ref& ref) -> QString {
    ref.onDispose([] { note("dispose caption"); });
    return QStringLiteral("count %1").arg(ref.watch(countProvider));
});
inline const auto hintProvider = Provider<QString>("hint", AutoDispose, [](Ref& ref) -> QString {
    ref.onDispose([] { note("dispose hint"); });
    return QStringLiteral("hint %1").arg(ref.watch(countProvider));
});

// A label that shows the caption provider.
class CaptionLabel : public QLabel {
public:
    explicit CaptionLabel(QWidget* parent = nullptr) : QLabel(parent)
    {
        // The callback needs a scope above the label. One built without a parent keeps its empty
        // text until it comes under a scope.
        watch(this, captionProvider, [this](const QString& caption) {
            ++shown;
            setText(caption);
        });
    }
    // Counts callback runs, which tells one merged refresh from several that end on the same text.
    int shown = 0;
};

class WidgetWatch : public ::testing::Test {
protected:
    // The log is static and still holds the lines of earlier tests.
    void SetUp() override { eventLog().clear(); }
    void setCount(int v) { container->read(countProvider.notifier())->setState(v); }

    std::shared_ptr<ProviderContainer> container = ProviderContainer::create();
    std::unique_ptr<ProviderScope> scope = std::make_unique<ProviderScope>(container);
};

TEST_F(WidgetWatch, aWatchingWidgetShowsTheValueAtOnceAndRefreshesOncePerTurn)
{
    auto* label = new CaptionLabel();
    scope->setChild(label);
    EXPECT_EQ(label->text(), "count 0");
    setCount(1);
    setCount(2);
    setCount(3);
    // Setting the state does not touch the widget; the refresh waits for the event loop.
    EXPECT_EQ(label->text(), "count 0");
    drainEvents();
    EXPECT_EQ(label->text(), "count 3");
    // One run for the first value and one for the three changes together. The values 1 and 2 never
    // reach the label.
    EXPECT_EQ(label->shown, 2);
}

TEST_F(WidgetWatch, aDestroyedWidgetStopsWatchingAndReleasesTheProvider)
{
    auto* label = new CaptionLabel(scope.get());
    EXPECT_TRUE(container->exists(captionProvider));
    setCount(1);
    delete label;
    drainEvents();
    EXPECT_FALSE(container->exists(captionProvider));
    // The count change accounts for one line and the label's removal for the other. Without a
    // change there is a single line, as in the scope test at the end.
    EXPECT_EQ(eventLog(), (QStringList{"dispose caption", "dispose caption"}));
}

TEST_F(WidgetWatch, aWidgetMadeWithoutParentFindsItsScopeWhenParented)
{
    CaptionLabel orphan;
    EXPECT_EQ(orphan.text(), "");
    orphan.setParent(scope.get());
    // Parenting is enough to start the watch; no turn of the event loop is run in between.
    EXPECT_EQ(orphan.text(), "count 0");
    orphan.setParent(nullptr);
}

TEST_F(WidgetWatch, aSubtreeBuiltBeforeItIsAttachedFindsItsScopeWhenShown)
{
    auto* page = new QWidget();
    auto* layout = new QVBoxLayout(page);
    auto* label = new CaptionLabel();
    layout->addWidget(label);
    // The layout has already made the page the label's parent, but there is no scope above the
    // page yet. Attaching the page later changes the page's parent, not the label's, so showing is
    // what lets the label find its scope.
    EXPECT_EQ(label->text(), "");
    scope->setChild(page);
    scope->show();
    EXPECT_EQ(label->text(), "count 0");
}

TEST_F(WidgetWatch, aWidgetThatLeavesItsScopeLetsGoOfTheOldContainer)
{
    auto other = ProviderContainer::create({countProvider.overrideWithValue(7)});
    ProviderScope otherScope(other);
    auto* label = new CaptionLabel(scope.get());
    label->setParent(&otherScope);
    // The new container's value is there at once, while the old container lets go of its caption
    // only after the turn is drained.
    EXPECT_EQ(label->text(), "count 7");
    drainEvents();
    EXPECT_FALSE(container->exists(captionProvider));
}

TEST_F(WidgetWatch, readAndListenUseTheWidgetsContainer)
{
    QWidget child(scope.get());
    EXPECT_EQ(read(&child, captionProvider), "count 0");
    QStringList heard;
    listen(&child, countProvider, [&](const std::optional<int>& previous, const int& next) {
        heard.append(show(previous) + "->" + show(next));
    });
    setCount(5);
    EXPECT_EQ(heard, (QStringList{"0->5"}));  // at once, not a turn later
    QWidget lonely;
    EXPECT_THROW(read(&lonely, captionProvider), NoProviderScopeError);
}

TEST_F(WidgetWatch, aConsumerRebuildsOncePerTurnAndStopsWatchingWhatItNoLongerReads)
{
    auto* page = new QWidget(scope.get());
    QStringList builds;
    new Consumer(page, [&](WidgetRef& ref) {
        const int count = ref.watch(countProvider);
        QString line = QString::number(count);
        // The hint is read only while the count is below 2, so the build for 2 drops that
        // dependency and the auto-disposed provider can go.
        if (count < 2) line += " " + ref.watch(hintProvider);
        builds.append(line);
    });
    EXPECT_EQ(builds, (QStringList{"0 hint 0"}));
    setCount(1);
    drainEvents();
    setCount(2);
    drainEvents();
    setCount(3);
    setCount(4);
    drainEvents();
    // The count 3 has no build of its own, since 3 and 4 are set within the same turn.
    EXPECT_EQ(builds, (QStringList{"0 hint 0", "1 hint 1", "2", "4"}));
    EXPECT_FALSE(container->exists(hintProvider));
}

TEST_F(WidgetWatch, destroyingTheScopeEndsEveryWatchBeforeTheContainerGoes)
{
    new CaptionLabel(scope.get());
    std::weak_ptr<ProviderContainer> weak = container;
    // With the fixture's reference gone the scope's is the last one expected, so an expired
    // pointer after the reset shows that no watch kept the container alive.
    container.reset();
    scope.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(eventLog(), (QStringList{"dispose caption"}));
}

}  // namespace vrex::providers::widgettest
