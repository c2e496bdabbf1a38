#pragma once

// Steps through the real window in a benchmark program that runs it: a shown widget by its object
// name, a click once it shows, a page waited for, and a new climber's first run up to home. A step
// that never comes says so on the error output with the program's name and fails.
#include "host/MainAppWindow.h"
#include "tests/support/EventLoop.h"
#include "tests/support/ScriptedSignInBrowser.h"

#include <QAbstractButton>
#include <QString>
#include <QTest>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <memory>

namespace vrex::bench {

inline constexpr int kWindowStepMs = 30000;

inline QWidget* shownWidget(QWidget* root, const QString& name)
{
    for (QWidget* widget : root->findChildren<QWidget*>(name)) {
        if (widget->isVisible()) return widget;
    }
    return nullptr;
}

inline bool waitForShown(QWidget* root, const QString& name, const char* program)
{
    const bool shown = vrex::testing::runUntil([&] { return shownWidget(root, name) != nullptr; }, kWindowStepMs);
    if (!shown) std::fprintf(stderr, "%s: %s never appeared\n", program, qPrintable(name));
    return shown;
}

// Clicks the named widget once it is shown and enabled.
inline bool clickWhenShown(QWidget* root, const QString& name, const char* program)
{
    if (!vrex::testing::runUntil([&] { return shownWidget(root, name) && shownWidget(root, name)->isEnabled(); },
                                 kWindowStepMs)) {
        std::fprintf(stderr, "%s: %s never appeared\n", program, qPrintable(name));
        return false;
    }
    QWidget* widget = shownWidget(root, name);
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->click();
    } else {
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }
    return true;
}

// The real window over the app library at `appLibrary`, shown at its first-run size; the browser
// sign-ins it opens go to `browser`, which must outlive it.
inline std::unique_ptr<host::MainAppWindow> openFirstRunWindow(const QString& appLibrary,
                                                              vrex::testing::ScriptedBrowser& browser)
{
    host::HostOptions options;
    options.engine.appLibraryPath = appLibrary;
    options.openUrl = [&browser](const QUrl& url) {
        browser.open(url);
        return true;
    };
    options.terminate = [] {};
    auto window = std::make_unique<host::MainAppWindow>(std::move(options));
    window->resize(host::MainAppWindow::kFirstRunSize);
    window->show();
    return window;
}

// A new climber's first run: past the onboarding, signed in through the browser flow (which the
// program answers; `browserFinished` says when it has), the terms and the welcome, up to home.
inline bool walkFirstRunToHome(QWidget* root, const std::function<bool()>& browserFinished, const char* program)
{
    if (!waitForShown(root, QStringLiteral("OnboardingScreen"), program)) return false;
    if (!clickWhenShown(root, QStringLiteral("onboarding-skip"), program) ||
        !clickWhenShown(root, QStringLiteral("googleButton"), program))
        return false;
    if (!vrex::testing::runUntil(browserFinished, kWindowStepMs)) {
        std::fprintf(stderr, "%s: the browser sign-in never finished\n", program);
        return false;
    }
    for (const char* step : {"trustAgree", "trustContinue", "welcomeContinue"}) {
        if (!clickWhenShown(root, QString::fromLatin1(step), program)) return false;
    }
    return waitForShown(root, QStringLiteral("HomeScreen"), program);
}

}  // namespace vrex::bench
