#pragma once

// The route list's widgets in a routed window of a session (English, a real preferences file) in
// light or dark mode, on a manual clock: widgets are placed on a stage in the page's background
// colour, so pictures show them as the page does, and sheets open on the root navigator.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/WidgetCatalogue.h"
#include "platform/clock/Clock.h"
#include "platform/motion/MotionSettings.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/preferences/PreferencesStore.h"
#include "tests/app/core/layout/LayoutFixture.h"
#include "tests/support/Pictures.h"
#include "tests/support/TemporaryFolders.h"

#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace vrex::testing {

// A padded column in the page's background colour.
class RouteListStage : public QWidget {
public:
    explicit RouteListStage(int width)
    {
        setFixedWidth(width);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(12);
        watchTheme(this, [this](const AppTheme&) { update(); });
    }
    template <typename W>
    W* add(W* widget)
    {
        static_cast<QVBoxLayout*>(layout())->addWidget(widget);
        updateGeometry();
        return widget;
    }

    // As high as its rows at its width (wrapping rows included): the page above aligns it at the top.
    QSize sizeHint() const override { return {width(), layout()->totalHeightForWidth(width())}; }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colorsOf(this).background); }
};

class RouteListWidgetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        setCatalogueLookup([this](const QWidget*) { return english; });
        prefs = preferences::PreferencesStore::open(prefsDir.filePath(QStringLiteral("preferences.json")));
    }
    void TearDown() override
    {
        window.reset();
        settle();
        motion::setReducedMotionSource({});
        setCatalogueLookup({});
    }

    void openWindow(ThemeMode mode = ThemeMode::light)
    {
        mode_ = mode;
        std::vector<providers::Override> overrides;
        overrides.push_back(preferences::preferencesProvider.overrideWithValue(prefs));
        window = std::make_unique<RoutedWindow>(std::move(overrides), mode);
        window->window()->resize(520, 760);
        localizationScope.provide(window->window(), Localization::of(l10n::Locale(u"en")));
        settle();
    }

    // A stage of that width on the window's home page.
    RouteListStage* stage(int width = 440) { return window->place(new RouteListStage(width)); }

    // The sheet on top of the root navigator, when it is one of that type.
    template <typename T>
    T* topModal() const
    {
        const auto top = window->router().rootNavigator().top();
        if (!top || !top->isModal()) return nullptr;
        router::PageHost* host = window->view().rootView()->hostOf(*top);
        return host ? qobject_cast<T*>(host->content()) : nullptr;
    }

    void advance(std::chrono::milliseconds by)
    {
        clock.advance(by);
        drainEvents();
    }
    static void settle()
    {
        for (int i = 0; i < 10; ++i) {
            drainEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    static void press(QWidget* target, Qt::Key key = Qt::Key_Space)
    {
        target->setFocus(Qt::TabFocusReason);
        QTest::keyClick(target, key);
        drainEvents();
    }
    static void click(QWidget* target)
    {
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        drainEvents();
    }
    QString mode() const { return mode_ == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"); }

    clock::ManualClock clock;
    clock::ScopedClock installedClock{clock};
    std::shared_ptr<const l10n::AppLocalizations> english;
    vrex::testing::TemporaryDir prefsDir;
    std::shared_ptr<preferences::PreferencesStore> prefs;
    std::unique_ptr<RoutedWindow> window;
    ThemeMode mode_ = ThemeMode::light;
};

inline std::string routeListThemeName(const ::testing::TestParamInfo<ThemeMode>& info)
{
    return info.param == ThemeMode::dark ? "dark" : "light";
}

}  // namespace vrex::testing
