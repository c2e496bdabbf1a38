#pragma once

// What the tests of the small controls stand on: the English catalogue wherever a widget asks,
// animations that finish at once, and a router on screen whose single page holds the controls, in
// a theme of the chosen mode (dialogs open on its root navigator).
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/WidgetCatalogue.h"
#include "platform/motion/MotionSettings.h"
#include "platform/router/Modals.h"
#include "platform/router/Router.h"
#include "tests/support/RouterWindow.h"

#include <QCoreApplication>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace vrex::controls_testing {

class WithEnglish : public ::testing::Test {
protected:
    WithEnglish()
    {
        english = l10n::lookupAppLocalizations(l10n::Locale(QStringLiteral("en")));
        setCatalogueLookup([this](const QWidget*) { return english; });
    }
    ~WithEnglish() override { setCatalogueLookup({}); }

    std::shared_ptr<const l10n::AppLocalizations> english;
    motion::ScopedDurationScale instant{0};
};

// A router on screen (600 × 400 unless told) with one page; the page's layout takes the controls.
class ControlsScreen {
public:
    explicit ControlsScreen(ThemeMode mode = ThemeMode::light, QSize size = QSize(600, 400))
        // The controls read no provider and take their texts from the catalogue lookup: an empty
        // session, no localisation.
        : window_(providers::ProviderContainer::create({}), config(),
                  testing::RouterWindow::Options{
                      .mode = mode, .size = size, .language = QString(), .guardTaps = false, .escapeGoesBack = false})
    {
        window_.scope()->activateWindow();
        (void)QTest::qWaitForWindowActive(window_.scope());
    }

    QWidget& page() const { return *window_.view()->findChild<QWidget*>(QStringLiteral("controlsPage")); }
    QVBoxLayout& layout() const { return *static_cast<QVBoxLayout*>(page().layout()); }
    router::Router& router() { return window_.router(); }
    router::RouterView& view() { return *window_.view(); }
    // Entries on the root navigator: 1 for the page, one more for each open dialog.
    std::size_t rootEntries() const { return window_.router().rootNavigator().entries().size(); }

private:
    static router::RouterConfig config()
    {
        router::RouterConfig config;
        config.initialLocation = QStringLiteral("/");
        config.routes = {router::Route{.path = QStringLiteral("/"), .builder = [](const router::RouteState&) {
                                           auto* page = new QWidget;
                                           page->setObjectName(QStringLiteral("controlsPage"));
                                           auto* layout = new QVBoxLayout(page);
                                           layout->setAlignment(Qt::AlignTop);
                                           return page;
                                       }}};
        return config;
    }

    testing::RouterWindow window_;
};

}  // namespace vrex::controls_testing
