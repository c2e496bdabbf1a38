// What assistive technology sees of a map: one button per pin that takes taps (named by its label,
// placed on the pin, focused with the keyboard, pressed like Enter), nothing for the other pins, and
// the list made again when the markers change.
#include "tests/app/core/map/view/MapTestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>

namespace vrex::testing {
namespace {

class MapAccessibilityTest : public MapTest {
protected:
    // Two pins that take taps around one that does not, all inside a 640 × 480 view.
    VrexMap* mapWithPins()
    {
        std::vector<MapMarker> pins;
        pins.push_back(vrexPin({48.9, 19.5}, Qt::blue, QStringLiteral("Boulder barn"), [this] { tapped.push_back(0); }));
        pins.push_back(vrexPin({48.3, 18.5}, Qt::blue, QStringLiteral("Only a picture")));
        pins.push_back(vrexPin({49.2, 20.1}, Qt::blue, QStringLiteral("Crag east"), [this] { tapped.push_back(2); }));
        VrexMap::Options options;
        options.markers = std::move(pins);
        return makeMap(std::move(options), QSize(640, 480));
    }

    static std::vector<QAccessibleInterface*> pinButtons(QAccessibleInterface* map)
    {
        std::vector<QAccessibleInterface*> buttons;
        for (int i = 0; i < map->childCount(); ++i) {
            QAccessibleInterface* child = map->child(i);
            if (child && child->role() == QAccessible::Button && child->object() == nullptr) buttons.push_back(child);
        }
        return buttons;
    }

    static void key(QWidget* target, int keyCode)
    {
        QKeyEvent press(QEvent::KeyPress, keyCode, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, keyCode, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    }

    std::vector<int> tapped;
};

TEST_F(MapAccessibilityTest, eachTappablePinIsANamedButtonOnThePin)
{
    VrexMap* map = mapWithPins();
    QAccessibleInterface* mapInterface = QAccessible::queryAccessibleInterface(map);
    ASSERT_NE(mapInterface, nullptr);
    const std::vector<QAccessibleInterface*> buttons = pinButtons(mapInterface);
    ASSERT_EQ(buttons.size(), 2u);
    const QRect mapRect = mapInterface->rect();
    const QString names[] = {QStringLiteral("Boulder barn"), QStringLiteral("Crag east")};
    const int markerIndexes[] = {0, 2};
    for (int i = 0; i < 2; ++i) {
        QAccessibleInterface* button = buttons[i];
        SCOPED_TRACE(names[i].toStdString());
        EXPECT_TRUE(button->isValid());
        EXPECT_EQ(button->text(QAccessible::Name), names[i]);
        const QRect box = button->rect();
        EXPECT_TRUE(mapRect.contains(box)) << "pin " << i;
        const QRect pin = map->pinRect(markerIndexes[i]).toAlignedRect();
        EXPECT_EQ(box, QRect(map->mapToGlobal(pin.topLeft()), pin.size()));
        EXPECT_EQ(button->parent(), mapInterface);
        EXPECT_EQ(mapInterface->indexOfChild(button), i);
        // The same button each time it is asked for.
        EXPECT_EQ(mapInterface->child(i), button);
        // Found under its own middle, as a click there would find the pin.
        EXPECT_EQ(mapInterface->childAt(box.center().x(), box.center().y()), button);
        EXPECT_FALSE(button->state().focused);
        EXPECT_FALSE(button->state().offscreen);
    }
    // The picture-only pin is no button at all, and nothing is found on it.
    for (int i = 0; i < mapInterface->childCount(); ++i) {
        EXPECT_NE(mapInterface->child(i)->text(QAccessible::Name), QStringLiteral("Only a picture"));
    }
    const QPoint plain = map->mapToGlobal(map->pinRect(1).center().toPoint());
    EXPECT_EQ(mapInterface->childAt(plain.x(), plain.y()), nullptr);
    // The data credit stays reachable after the pins.
    EXPECT_EQ(mapInterface->childCount(), 2 + int(map->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size()));
}

TEST_F(MapAccessibilityTest, thePressActionTapsThatPin)
{
    VrexMap* map = mapWithPins();
    const std::vector<QAccessibleInterface*> buttons = pinButtons(QAccessible::queryAccessibleInterface(map));
    ASSERT_EQ(buttons.size(), 2u);
    QAccessibleActionInterface* second = buttons[1]->actionInterface();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    second->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(tapped, std::vector<int>{2});
    buttons[0]->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(tapped, (std::vector<int>{2, 0}));
    // Other actions do nothing.
    second->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(tapped, (std::vector<int>{2, 0}));
}

TEST_F(MapAccessibilityTest, theKeyboardFocusedPinIsTheFocusedButton)
{
    VrexMap* map = mapWithPins();
    auto* after = new QWidget(host);
    after->setFocusPolicy(Qt::StrongFocus);
    after->show();
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host));
    after->setFocus(Qt::OtherFocusReason);
    QAccessibleInterface* mapInterface = QAccessible::queryAccessibleInterface(map);
    const std::vector<QAccessibleInterface*> buttons = pinButtons(mapInterface);
    ASSERT_EQ(buttons.size(), 2u);

    map->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(map->focusedPin(), 0);
    EXPECT_TRUE(buttons[0]->state().focused);
    EXPECT_FALSE(buttons[1]->state().focused);
    EXPECT_EQ(mapInterface->focusChild(), buttons[0]);

    key(map, Qt::Key_Tab);
    ASSERT_EQ(map->focusedPin(), 2);
    EXPECT_FALSE(buttons[0]->state().focused);
    EXPECT_TRUE(buttons[1]->state().focused);
    EXPECT_EQ(mapInterface->focusChild(), buttons[1]);

    // Out of the map: no pin is focused any more.
    key(map, Qt::Key_Tab);
    EXPECT_FALSE(map->hasFocus());
    EXPECT_FALSE(buttons[1]->state().focused);
}

TEST_F(MapAccessibilityTest, newMarkersMakeNewButtons)
{
    VrexMap* map = mapWithPins();
    QAccessibleInterface* mapInterface = QAccessible::queryAccessibleInterface(map);
    ASSERT_EQ(pinButtons(mapInterface).size(), 2u);
    const QAccessible::Id oldId = QAccessible::uniqueId(pinButtons(mapInterface)[0]);

    int newTaps = 0;
    std::vector<MapMarker> pins;
    pins.push_back(vrexPin({48.9, 19.5}, Qt::red, QStringLiteral("Picture now")));
    pins.push_back(vrexPin({49.0, 19.0}, Qt::red, QStringLiteral("New wall"), [&] { ++newTaps; }));
    map->setMarkers(std::move(pins));

    // The old buttons are gone rather than pointing at other pins.
    EXPECT_EQ(QAccessible::accessibleInterface(oldId), nullptr);
    const std::vector<QAccessibleInterface*> buttons = pinButtons(mapInterface);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0]->text(QAccessible::Name), QStringLiteral("New wall"));
    buttons[0]->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(newTaps, 1);
    EXPECT_TRUE(tapped.empty());

    map->setMarkers({});
    EXPECT_TRUE(pinButtons(mapInterface).empty());
}

}  // namespace
}  // namespace vrex::testing
