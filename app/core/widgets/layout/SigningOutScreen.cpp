/*
 * Puts a full-screen modal over the window while a sign-out coroutine runs, then takes it off.
 * signOutWithScreen gets a SigningOutCover from showSigningOutCover, awaits the sign-out and gives
 * the same record to removeSigningOutCover. The record holds its navigator and route entry weakly,
 * because either may be gone by the time the sign-out ends. A failure is kept until the cover is
 * off and only then thrown on.
 */
#include "core/widgets/layout/SigningOutScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppLogo.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/StyledText.h"
#include "platform/router/Modals.h"
#include "platform/router/PageHost.h"
#include "platform/router/PopScope.h"
#include "platform/router/Router.h"

#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace vrex {

namespace {

namespace signingOutMetrics {
constexpr int logoWidth = 132;
constexpr int textGap = 26;
}  // namespace signingOutMetrics

// The application logo at a width, as tall as its proportions make it.
class SigningOutLogo : public QWidget {
public:
    explicit SigningOutLogo(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        const QPixmap& image = appLogoPixmap();
        // Multiplying before dividing keeps the integer result exact to the pixel: a 400 by 200
        // image gives 132 * 200 / 400 = 66. Without an image the widget is a blank 132 px square,
        // so the layout keeps its shape.
        const int height = image.isNull() ? signingOutMetrics::logoWidth
                                          : signingOutMetrics::logoWidth * image.height() / std::max(1, image.width());
        setFixedSize(signingOutMetrics::logoWidth, height);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QPixmap& image = appLogoPixmap();
        if (image.isNull()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawPixmap(QRectF(rect()), image, QRectF(image.rect()));
    }
};

// The cover's place on the root navigator while the sign-out runs.
struct SigningOutCover {
    std::weak_ptr<router::Navigator> navigator;
    std::weak_ptr<router::RouteEntry> entry;
    // Shared with the route's builder, which fills it when it makes the page. The QPointer inside
    // turns null if the page is destroyed first.
    std::shared_ptr<QPointer<QWidget>> screen = std::make_shared<QPointer<QWidget>>();
};

// The root navigator's router comes first; the context is searched only when that gives none. Null
// means there is nowhere to put a cover.
std::shared_ptr<router::Navigator> signingOutRootOf(const QWidget* context)
{
    router::Router* router = nullptr;
    if (router::Navigator* root = router::rootNavigator()) router = root->router();
    if (!router && context) router = router::Router::maybeOf(context);
    return router ? router->rootNavigatorPtr() : nullptr;
}

SigningOutCover showSigningOutCover(const QWidget* context)
{
    SigningOutCover cover;
    const std::shared_ptr<router::Navigator> root = signingOutRootOf(context);
    // The empty record is enough here: its weak pointers lock to null and the removal returns
    // early.
    if (!root) return cover;
    router::ModalRoute route;
    route.kind = router::ModalKind::Dialog;
    route.dialog.fullScreen = true;
    route.dialog.barrierDismissible = false;
    route.builder = [screen = cover.screen]() -> QWidget* {
        auto* page = new SigningOutScreen;
        // Back, Escape and the menu's back take the guarded pop: the cover refuses it.
        new router::PopScope(page, [] { return false; });
        *screen = page;
        return page;
    };
    // The returned result is of no interest: the cover is taken away, never popped with a value.
    root->pushModal(std::move(route));
    cover.navigator = root;
    // Read straight after the push, before another route can land above the cover.
    cover.entry = root->top();
    return cover;
}

void removeSigningOutCover(const SigningOutCover& cover)
{
    const std::shared_ptr<router::Navigator> root = cover.navigator.lock();
    const std::shared_ptr<router::RouteEntry> entry = cover.entry.lock();
    // A navigator whose router is gone (the session was replaced) is no longer the root.
    if (!root || !entry || !root->router()) return;
    const auto& entries = root->entries();
    // The entry may have left the stack while the sign-out ran, and then there is nothing to
    // remove.
    if (std::find(entries.begin(), entries.end(), entry) == entries.end()) return;
    // At once, without the closing fade: a route whose view is already hidden leaves without one.
    for (QObject* up = cover.screen->data(); up; up = up->parent()) {
        // Climbs from the page to the nearest host around it. If the page is already gone the loop
        // does not run, and the entry is still removed below.
        if (auto* host = qobject_cast<router::PageHost*>(up)) {
            host->hide();
            break;
        }
    }
    root->removeEntry(entry);
}

}  // namespace

SigningOutScreen::SigningOutScreen(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Equal stretches above the logo and below the label keep the pair centred at any height.
    column->addStretch(1);
    logo_ = new SigningOutLogo(this);
    column->addWidget(logo_, 0, Qt::AlignHCenter);
    column->addSpacing(signingOutMetrics::textGap);
    label_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = 13, .weight = 400, .letterSpacing = 0.3, .color = t.colors.textMuted};
    }, this);
    label_->setAlignment(Qt::AlignHCenter);
    column->addWidget(label_);
    column->addStretch(1);
    watchTheme(this, [this](const AppTheme&) { update(); });
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        label_->setText(l.signingOut());
        setAccessibleName(l.signingOut());
    });
}

void SigningOutScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), colorsOf(this).background);
}

// The context is used only before the first suspension, so that widget may go while the sign-out
// runs. The callable is taken by value and so lives in the coroutine's frame, with its captures,
// across the await.
QCoro::Task<> signOutWithScreen(const QWidget* context, std::function<QCoro::Task<>()> signOut)
{
    const SigningOutCover cover = showSigningOutCover(context);
    std::exception_ptr failure;
    try {
        if (signOut) co_await signOut();
    } catch (...) {
        // Stored rather than thrown on here, so that one removal below serves success and failure
        // alike.
        failure = std::current_exception();
    }
    removeSigningOutCover(cover);
    if (failure) std::rethrow_exception(failure);
}

}  // namespace vrex
