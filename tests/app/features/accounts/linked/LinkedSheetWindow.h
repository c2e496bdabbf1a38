/*
 * Gives a test a real sheet in a small routed window and lets it decide when and how each link
 * ends. Calls to link() queue up in FakeAuthRepository until answer or fail settles the oldest.
 * LinkedSheetWindow hands that same fake to the provider container, so the widgets and the test
 * work on one object. Its destructor takes the window down before the container.
 */
#pragma once

// The linked-accounts sheet over a page in miniature: a provider container whose AuthRepository is
// a fake the test drives, the theme and the English catalogue on the root, and a router with one
// page to open the sheet over.
#include "app/l10n/Locale.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/WidgetCatalogue.h"
#include "features/accounts/data/AccountsProviders.h"
#include "features/accounts/data/AuthRepository.h"
#include "platform/async/Completer.h"
#include "platform/router/Modals.h"
#include "platform/router/Router.h"
#include "tests/support/EventLoop.h"
#include "tests/support/RouterWindow.h"

#include <QApplication>
#include <QPainter>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <stdexcept>

namespace vrex::linked_testing {

// The account's providers as the test sets them; every link waits for the test's answer.
class FakeAuthRepository final : public AuthRepository {
public:
    // Open to the tests, which may change it at any moment. The sheet sees a change only when it
    // next asks linkedProviders().
    std::set<AuthProviderKind> linked;
    // Keeps each call in order, also after it was settled, so tests can count the attempts.
    std::vector<AuthProviderKind> linkCalls;

    // Answers the oldest waiting link: true links the provider, false is a cancel.
    void answer(bool linkedNow)
    {
        // With nothing waiting the test fails here and the function returns without changing
        // anything.
        ASSERT_FALSE(waiting_.empty());
        auto [kind, completer] = std::move(waiting_.front());
        waiting_.pop_front();
        // Must come before complete(), so that code resumed by the result already finds the
        // provider linked.
        if (linkedNow) linked.insert(kind);
        completer.complete(linkedNow);
    }
    void fail(std::exception_ptr error)
    {
        ASSERT_FALSE(waiting_.empty());
        // Copied out because the queue entry is removed before the error is delivered. The linked
        // set stays as it was.
        Completer<bool> completer = waiting_.front().second;
        waiting_.pop_front();
        completer.completeError(error);
    }
    int waiting() const { return static_cast<int>(waiting_.size()); }

    Stream<std::optional<AppUser>> authStateChanges() override { return Stream<std::optional<AppUser>>::never(); }
    // A plain function and not a coroutine, so the exception is thrown at the call itself and not
    // when the task is awaited.
    QCoro::Task<std::optional<AppUser>> signIn(AuthProviderKind, std::optional<auth::AuthCredential>) override
    {
        throw std::logic_error("not used by the sheet");
    }
    std::set<AuthProviderKind> linkedProviders() const override { return linked; }
    QCoro::Task<bool> link(AuthProviderKind kind) override
    {
        linkCalls.push_back(kind);
        Completer<bool> completer;
        // The queue holds a copy while the future is taken from the local one. This relies on
        // copies of a Completer settling the same future.
        waiting_.emplace_back(kind, completer);
        return completer.future();
    }
    QCoro::Task<std::optional<QString>> reauthenticate() override { throw std::logic_error("not used by the sheet"); }
    QCoro::Task<> revokeAppleToken(QString) override { throw std::logic_error("not used by the sheet"); }
    QCoro::Task<> signOut() override { throw std::logic_error("not used by the sheet"); }

private:
    std::deque<std::pair<AuthProviderKind, Completer<bool>>> waiting_;
};

class LinkedPage : public QWidget {
public:
    LinkedPage()
    {
        setObjectName(QStringLiteral("page"));
        // The colour is read while painting, so a change of theme only needs a repaint.
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), colorsOf(this).background);
    }
};

class LinkedSheetWindow {
public:
    explicit LinkedSheetWindow(std::set<AuthProviderKind> linked, ThemeMode mode = ThemeMode::light,
                               QSize size = QSize(560, 560))
        : repository_(std::make_shared<FakeAuthRepository>())
    {
        repository_->linked = std::move(linked);
        // Overridden as the base type the provider serves, while repository_ keeps the concrete
        // type for answer and fail.
        container_ = providers::ProviderContainer::create(
            {authRepositoryProvider.overrideWithValue(std::shared_ptr<AuthRepository>(repository_))});
        router::RouterConfig config;
        router::Route page;
        page.path = QStringLiteral("/");
        page.builder = [](const router::RouteState&) { return new LinkedPage; };
        config.routes = {router::RouteNode(page)};
        setCatalogueLookup([](const QWidget* widget) { return l10nOf(widget); });
        window_ = std::make_unique<testing::RouterWindow>(
            container_, std::move(config),
            testing::RouterWindow::Options{.mode = mode, .size = size, .guardTaps = false, .escapeGoesBack = false});
        // Qt gives keyboard focus only within the active window, and the tests focus the link
        // button before pressing Enter.
        QApplication::setActiveWindow(window_->scope());
        testing::drainEvents();
    }

    // Closes open sheets first and then drains the events, so code waiting for a sheet can finish
    // while the window and container still exist. The container goes last, because the widgets
    // draw on it. If the test already closed its sheet, the loop does nothing.
    ~LinkedSheetWindow()
    {
        while (sheetOpen()) router().rootNavigator().pop();
        router().notes().clear();
        testing::drainEvents();
        window_.reset();
        container_->dispose();
    }

    // Skips hidden widgets, because a closed sheet can stay in the tree until its deletion is
    // delivered. Gives nullptr when no visible one is found.
    template <typename T>
    T* shown() const
    {
        for (T* widget : window_->view()->findChildren<T*>()) {
            if (widget->isVisible()) return widget;
        }
        return nullptr;
    }

    QWidget* page() const { return window_->view()->findChild<QWidget*>(QStringLiteral("page")); }
    // Only the topmost entry is looked at. The page itself is not modal, which is what ends the
    // destructor's loop.
    bool sheetOpen() const { return router().rootNavigator().top() && router().rootNavigator().top()->isModal(); }
    void closeSheet() { router().rootNavigator().pop(); }
    // The note showing now, or nullptr.
    const router::Note* note() const { return router().notes().current(); }

    FakeAuthRepository& repository() const { return *repository_; }
    router::Router& router() const { return window_->router(); }
    QWidget& root() const { return *window_->scope(); }

private:
    std::shared_ptr<FakeAuthRepository> repository_;
    std::shared_ptr<providers::ProviderContainer> container_;
    std::unique_ptr<testing::RouterWindow> window_;
};

}  // namespace vrex::linked_testing
