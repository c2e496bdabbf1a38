// The watch over a tree of widgets: it sees the events of the root and of every widget inside it,
// also of those added later, lets them on unless the handler took them, and ends with its
// destruction.
#include "core/widgets/WidgetTreeWatch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace vrex;

namespace {

const QEvent::Type treeWatchPing = static_cast<QEvent::Type>(QEvent::User + 71);

// A widget that counts the pings that reach it.
class TreeWatchLeaf : public QWidget {
public:
    using QWidget::QWidget;
    int pings = 0;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == treeWatchPing) {
            ++pings;
            return true;
        }
        return QWidget::event(event);
    }
};

void treeWatchSendPing(QObject* to)
{
    QEvent ping(treeWatchPing);
    QCoreApplication::sendEvent(to, &ping);
}

struct TreeWatchSeen {
    std::vector<QObject*> pinged;
    bool take = false;
};

}  // namespace

TEST(WidgetTreeWatchTest, itSeesTheRootAndEveryWidgetInsideAlsoThoseAddedLater)
{
    QWidget root;
    auto* child = new TreeWatchLeaf(&root);
    auto* grandchild = new TreeWatchLeaf(child);
    auto* plainObject = new QObject(&root);
    TreeWatchSeen seen;
    WidgetTreeWatch watch([&seen](QObject* watched, QEvent* event) {
        if (event->type() != treeWatchPing) return false;
        seen.pinged.push_back(watched);
        return seen.take;
    });
    watch.watch(&root);
    EXPECT_TRUE(watch.watches(&root));
    EXPECT_TRUE(watch.watches(grandchild));
    EXPECT_FALSE(watch.watches(plainObject)) << "only widgets are watched";

    treeWatchSendPing(grandchild);
    EXPECT_EQ(seen.pinged, std::vector<QObject*>{grandchild});
    EXPECT_EQ(grandchild->pings, 1) << "seen on its way, not taken";

    // Added after the watch began, and a widget put inside that one later still.
    auto* later = new TreeWatchLeaf;
    later->setParent(child);
    auto* deeper = new TreeWatchLeaf(later);
    EXPECT_TRUE(watch.watches(later));
    EXPECT_TRUE(watch.watches(deeper));
    seen.pinged.clear();
    treeWatchSendPing(deeper);
    EXPECT_EQ(seen.pinged, std::vector<QObject*>{deeper});

    // Taken by the handler: it goes no further.
    seen.take = true;
    treeWatchSendPing(later);
    EXPECT_EQ(later->pings, 0);

    // Watched twice, an event is still seen once.
    seen.take = false;
    seen.pinged.clear();
    watch.watch(child);
    treeWatchSendPing(child);
    EXPECT_EQ(seen.pinged, std::vector<QObject*>{child});

    // A widget destroyed is forgotten.
    delete deeper;
    EXPECT_FALSE(watch.watches(deeper));
}

TEST(WidgetTreeWatchTest, itEndsWhenDestroyedAndItsWidgetsMayGoFirst)
{
    QWidget root;
    auto* leaf = new TreeWatchLeaf(&root);
    int seen = 0;
    auto watch = std::make_unique<WidgetTreeWatch>([&seen](QObject*, QEvent* event) {
        if (event->type() == treeWatchPing) ++seen;
        return false;
    });
    watch->watch(&root);
    treeWatchSendPing(leaf);
    EXPECT_EQ(seen, 1);
    watch.reset();
    treeWatchSendPing(leaf);
    new TreeWatchLeaf(&root);
    EXPECT_EQ(seen, 1) << "nothing reaches a watch that is gone";
    EXPECT_EQ(leaf->pings, 2);

    // The other way round: the widgets go while the watch stays.
    auto* kept = new QWidget;
    WidgetTreeWatch outliving([](QObject*, QEvent*) { return false; });
    outliving.watch(kept);
    new QWidget(kept);
    delete kept;
    EXPECT_FALSE(outliving.watches(kept));
}
