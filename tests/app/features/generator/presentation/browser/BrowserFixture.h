#pragma once

// What the route browser's tests share: a stand-in for the route photo that paints its look, the
// three kinds of proposal, a themed and English window, the manual clock, and pointer helpers.
#include "app/l10n/Locale.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "features/generator/presentation/GeneratorEntry.h"
#include "features/generator/presentation/widgets/RoutePagePhoto.h"
#include "platform/clock/Clock.h"
#include "platform/motion/MotionSettings.h"
#include "tests/support/EventLoop.h"

#include <QApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace vrex::testing {

// The route photo's place holder: a wall in browns, a ring per hold unless plain, a black veil for
// the dimmed views. It keeps every look it was given.
class StandInRoutePhoto final : public QWidget {
public:
    explicit StandInRoutePhoto(RoutePhotoLook look) : look_(std::move(look)) { setObjectName("standInRoutePhoto"); }

    void setLook(const RoutePhotoLook& look)
    {
        look_ = look;
        ++updates_;
        update();
    }
    const RoutePhotoLook& look() const { return look_; }
    int updates() const { return updates_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient wall(0, 0, width(), height());
        wall.setColorAt(0, QColor(0x8D, 0x6E, 0x63));
        wall.setColorAt(1, QColor(0x5D, 0x40, 0x37));
        painter.fillRect(rect(), wall);
        if (look_.view != PhotoView::plain) {
            painter.setPen(QPen(QColor(0x22, 0xC5, 0x5E), 3));
            for (const RoutePoint& p : look_.points) painter.drawEllipse(QPointF(p.x * width(), p.y * height()), 9, 9);
        }
        if (look_.view == PhotoView::dim50) painter.fillRect(rect(), QColor(0, 0, 0, 128));
    }

private:
    RoutePhotoLook look_;
    int updates_ = 0;
};

inline RoutePhotoHooks standInPhotoHooks()
{
    return {.make = [](const RoutePhotoLook& look) -> QWidget* { return new StandInRoutePhoto(look); },
            .update = [](QWidget* photo, const RoutePhotoLook& look) {
                static_cast<StandInRoutePhoto*>(photo)->setLook(look);
            }};
}

inline GeneratorEntryPtr generatingEntry()
{
    auto entry = std::make_shared<GeneratorEntry>();
    entry->seed = 11;
    entry->name = QStringLiteral("Quiet Crimp");
    entry->grade = QStringLiteral("6A");
    return entry;
}

inline GeneratorEntryPtr usableEntry(const QString& name = QStringLiteral("Morning Dyno"))
{
    auto entry = generatingEntry();
    entry->name = name;
    GeneratedRoute route;
    route.seed = 11;
    route.points = {GenPoint{.x = 0.3, .y = 0.8}, GenPoint{.x = 0.5, .y = 0.5}, GenPoint{.x = 0.6, .y = 0.2}};
    route.score = -3;
    entry->route = route;
    entry->points = {RoutePoint{.x = 0.3, .y = 0.8, .type = HoldType::start},
                     RoutePoint{.x = 0.5, .y = 0.5},
                     RoutePoint{.x = 0.6, .y = 0.2, .type = HoldType::top}};
    return entry;
}

inline GeneratorEntryPtr failedEntry(std::optional<GenFailure> failure = GenFailure::cannotBuild)
{
    auto entry = generatingEntry();
    entry->route = failure ? GeneratedRoute::failed(*failure, 11, {}) : GeneratedRoute{};
    return entry;
}

inline const char* modeName(ThemeMode mode) { return mode == ThemeMode::dark ? "dark" : "light"; }

// A window in a theme, speaking English, on the manual clock.
class BrowserWindow {
public:
    explicit BrowserWindow(ThemeMode mode = ThemeMode::light, QSize size = {480, 640})
    {
        root = std::make_unique<QWidget>();
        root->setObjectName("browserRoot");
        theme = new ThemeHost(root.get(), false);
        theme->setMode(mode);
        localizationScope.provide(root.get(), Localization::of(l10n::Locale(u"en")));
        root->resize(size);
    }

    clock::ManualClock clock;
    clock::ScopedClock scopedClock{clock};
    std::unique_ptr<QWidget> root;
    ThemeHost* theme = nullptr;
};

// Mouse events sent as the window would: to the widget under the pointer, handed up while unused.
inline void sendMouse(QWidget* target, QEvent::Type type, QPointF local, Qt::MouseButton button,
                      Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, local, target->mapToGlobal(local), button, buttons, modifiers);
    QApplication::sendEvent(target, &event);
}

inline void sendWheel(QWidget* target, QPointF local, QPoint pixels, QPoint angle, Qt::ScrollPhase phase,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWheelEvent event(local, target->mapToGlobal(local), pixels, angle, Qt::NoButton, modifiers, phase, false);
    QApplication::sendEvent(target, &event);
}

}  // namespace vrex::testing
