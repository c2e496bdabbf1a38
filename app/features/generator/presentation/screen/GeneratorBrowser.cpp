/*
 * Puts two views of the same proposals in one stack: the page list with its panel, and a
 * full-screen view that exists only while the controller reports full screen. Both pagers build
 * their pages through factories that read the controller's entries by index. Swipes and page
 * changes go from a pager to the controller, and the moves it asks for come back through
 * pageMoveRequested to movePager. After a state change, sync() opens or closes the full-screen
 * view first and then brings pages, hint and panel in line with the controller.
 */
#include "features/generator/presentation/screen/GeneratorBrowser.h"

#include "features/generator/presentation/widgets/GeneratorFullScreenView.h"
#include "features/generator/presentation/widgets/GradeBadge.h"
#include "features/generator/presentation/widgets/RoutePage.h"
#include "features/generator/presentation/widgets/RoutePager.h"
#include "features/generator/presentation/widgets/SwipeHint.h"
#include "features/generator/presentation/widgets/ZoomPage.h"

#include <QApplication>
#include <QEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace vrex {

using Pager = GeneratorScreenController::Pager;

GeneratorBrowser::GeneratorBrowser(GeneratorScreenController& controller, GeneratorBrowserActions actions,
                                   GeneratorPanelActions panelActions, QWidget* parent)
    : QWidget(parent), controller_(controller), actions_(std::move(actions))
{
    setObjectName(QStringLiteral("generatorBrowser"));
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);

    normal_ = new QWidget;
    auto* column = new QVBoxLayout(normal_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    area_ = new QWidget(normal_);
    // The pager and the hint are in no layout, so the area's resizes have to be caught here to
    // size them by hand.
    area_->installEventFilter(this);
    // The factory reads entries, photo and mode when a page is made, not when the pager is. An
    // index outside the entries gives null, so code that looks up a page must test for it.
    list_ = new RoutePager(
        [this](int index) -> QWidget* {
            const QList<GeneratorEntryPtr>& entries = controller_.entries();
            if (index < 0 || index >= entries.size()) return nullptr;
            RoutePageActions pageActions{
                .onTap = [this] { if (actions_.onCycleMode) actions_.onCycleMode(); },
                .onPeek = [this](bool peek) { controller_.setPeek(peek); },
                .onFullscreen = [this] { controller_.openFullscreen(); },
                .onEdit = [this] { if (actions_.onEdit) actions_.onEdit(); },
                .onZoomed = [this](bool zoomed) { controller_.setPageZoomed(zoomed); },
            };
            return new RoutePage(photo_, entries.at(index), mode_, std::move(pageActions));
        },
        area_);
    // Each pager asks for its own zoom flag, here pageZoomed and in full screen fsZoomed, so
    // zooming in one view does not count as zoom in the other.
    list_->setZoomedQuery([this] { return controller_.pageZoomed(); });
    connectPager(list_);
    hint_ = new SwipeHint(area_);
    // The hint lies over the pages and would otherwise take the presses and swipes meant for them.
    hint_->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(area_, 1);
    panel_ = new GeneratorPanel(std::move(panelActions), normal_);
    column->addWidget(panel_);
    stack_->addWidget(normal_);

    connect(&controller_, &GeneratorScreenController::pageMoveRequested, this,
            [this](Pager which, int page, bool animate) { movePager(which, page, animate); });
}

GeneratorBrowser::~GeneratorBrowser() = default;

// Wires either pager to the same controller slots, so a swipe means the same in both views.
void GeneratorBrowser::connectPager(RoutePager* pager)
{
    connect(pager, &RoutePager::moveStarted, this, [this] { controller_.pageMoveStarted(); });
    connect(pager, &RoutePager::moveFinished, this, [this] { controller_.pageMoveEnded(); });
    connect(pager, &RoutePager::pageChanged, this, [this](int page) { controller_.onPage(page); });
    // A swipe only asks the controller for another route. Going back stops at the first one: from
    // index 2 it asks for 1, from index 0 it does nothing.
    connect(pager, &RoutePager::swiped, this, [this](SwipeMove move) {
        if (move == SwipeMove::next) {
            controller_.nextRoute();
        } else if (move == SwipeMove::previous && controller_.index() > 0) {
            controller_.goTo(controller_.index() - 1);
        }
    });
}

void GeneratorBrowser::movePager(Pager which, int page, bool animate)
{
    RoutePager* pager = which == Pager::list ? list_ : fsPager_.data();
    // A missing or empty list has nowhere to go; one already there needs no move.
    if (!pager || !pager->attached() || page >= pager->pageCount()) return;
    // A pager still in motion gets the request even when its current page is already the wanted
    // one, since the running move may end elsewhere.
    if (!pager->moving() && pager->currentPage() == page) return;
    pager->goTo(page, animate);
}

RoutePager* GeneratorBrowser::fullscreenPager() const
{
    return fsPager_.data();
}

GeneratorFullScreenView* GeneratorBrowser::fullscreenView() const
{
    return fullscreen_.data();
}

RoutePage* GeneratorBrowser::routePage(int index) const
{
    return qobject_cast<RoutePage*>(list_->page(index));
}

// An unchanged photo returns early and leaves the pages alone. A new one is stored before the
// loops, because the factories read photo_ while the pages are made again.
void GeneratorBrowser::setTemplate(const WallTemplate& wallTemplate)
{
    const RoutePagePhoto photo = routePagePhotoOf(wallTemplate);
    if (photo == photo_) return;
    photo_ = photo;
    // Pages keep the photo they were made with: a new one makes them again.
    for (int i = 0; i < list_->pageCount(); ++i) list_->remakePage(i);
    if (fsPager_) {
        for (int i = 0; i < fsPager_->pageCount(); ++i) fsPager_->remakePage(i);
    }
}

void GeneratorBrowser::setMode(PhotoView mode)
{
    if (mode == mode_) return;
    // Stored before sync(), as pages made from now on take their mode from this field.
    mode_ = mode;
    sync();
}

void GeneratorBrowser::setInsights(bool insights)
{
    if (insights == insights_) return;
    insights_ = insights;
    sync();
}

// The full-screen view must be open before syncFullscreen(), which uses it and its pager without a
// null test. The list is synced even while covered, so it is up to date when full screen closes.
void GeneratorBrowser::sync()
{
    if (controller_.fullscreen()) {
        openFullscreenView();
        syncFullscreen();
    } else {
        closeFullscreenView();
    }
    syncList();
}

void GeneratorBrowser::syncList()
{
    const QList<GeneratorEntryPtr>& entries = controller_.entries();
    // The count comes first, because the loop below looks pages up by index.
    list_->setPageCount(static_cast<int>(entries.size()));
    for (int i = 0; i < entries.size(); ++i) {
        RoutePage* page = routePage(i);
        if (!page) continue;
        // Pointers are compared, so an entry changed in place still counts as the same one and is
        // only refreshed.
        if (page->entry() != entries.at(i)) {
            page->setEntry(entries.at(i));
        } else {
            page->refresh();
        }
        page->setMode(mode_);
        // Peeking is set on every page found, so a page that is no longer current loses it.
        page->setPeeking(controller_.peek() && i == controller_.index());
    }
    hint_->setVisible(!controller_.swiped() && !controller_.peek());
    layOutArea();
    panel_->show(controller_.current(), insights_, controller_.showReport(), controller_.editingName());
}

// Runs on each sync while full screen is on: a view that already exists is only brought to the
// front, and one is built only when there is none.
void GeneratorBrowser::openFullscreenView()
{
    if (fullscreen_) {
        // Read before the stack switches, because hiding the normal page takes the focus away from
        // its widgets.
        const bool hadKeyboard = normal_->isAncestorOf(QApplication::focusWidget());
        stack_->setCurrentWidget(fullscreen_);
        if (hadKeyboard && fsPager_) fsPager_->setFocus(Qt::OtherFocusReason);
        return;
    }
    auto* pager = new RoutePager([this](int index) -> QWidget* {
        const QList<GeneratorEntryPtr>& entries = controller_.entries();
        if (index < 0 || index >= entries.size()) return nullptr;
        ZoomPageActions pageActions{
            .onTap = [this] { if (actions_.onCycleMode) actions_.onCycleMode(); },
            .onPeek = [this](bool peek) { controller_.setPeek(peek); },
            .onZoomed = [this](bool zoomed) { controller_.setFsZoomed(zoomed); },
        };
        return new ZoomPage(photo_, entries.at(index), mode_, std::move(pageActions));
    });
    pager->setZoomedQuery([this] { return controller_.fsZoomed(); });
    fsPager_ = pager;
    // The badge outlives page changes, so it asks for the current entry at the tap instead of
    // keeping one.
    auto* badge = new GradeBadge(QString(), [this] {
        if (const GeneratorEntryPtr entry = controller_.current(); entry && actions_.onPickGrade) actions_.onPickGrade(entry);
    });
    fsBadge_ = badge;
    fullscreen_ = new GeneratorFullScreenView(pager, badge, [this] { controller_.closeFullscreen(); });
    stack_->addWidget(fullscreen_);
    // The list starts on the current route, before it reports any page.
    pager->setPageCount(static_cast<int>(controller_.entries().size()));
    pager->jump(controller_.index());
    connectPager(pager);
    const bool hadKeyboard = normal_->isAncestorOf(QApplication::focusWidget());
    stack_->setCurrentWidget(fullscreen_);
    if (hadKeyboard) pager->setFocus(Qt::OtherFocusReason);
}

void GeneratorBrowser::takeKeyboardFocus()
{
    RoutePager* shown = fullscreen_ && stack_->currentWidget() == fullscreen_ ? fsPager_.data() : list_;
    if (!shown || !shown->isVisible()) return;
    const QWidget* focused = QApplication::focusWidget();
    // Focus on a visible control inside the browser is left alone. Focus outside it, on a hidden
    // widget or nowhere goes to the pager shown.
    if (focused && focused != shown && isAncestorOf(focused) && focused->isVisible()) return;
    shown->setFocus(Qt::OtherFocusReason);
}

// Also runs on each sync outside full screen, so it has to work when no view is open.
void GeneratorBrowser::closeFullscreenView()
{
    // The keyboard stays with the pages: the full-screen pager hands it to the list.
    const bool hadKeyboard = fullscreen_ && fullscreen_->isAncestorOf(QApplication::focusWidget());
    stack_->setCurrentWidget(normal_);
    if (hadKeyboard) list_->setFocus(Qt::OtherFocusReason);
    // The view goes with its pager; the next opening makes a new one on the current route.
    if (fullscreen_) fullscreen_->deleteLater();
    // Deletion is deferred, so a call that began in the view's own close action can still return
    // through it. The pointers are cleared at once because they would stay set until then, and an
    // opening in between would reuse the dying view.
    fullscreen_ = nullptr;
    fsPager_ = nullptr;
    fsBadge_ = nullptr;
}

// Needs an open view. Does for the zoom pages what syncList() does for the list, then sets the
// title and badge, which are empty without a current entry.
void GeneratorBrowser::syncFullscreen()
{
    const QList<GeneratorEntryPtr>& entries = controller_.entries();
    fsPager_->setPageCount(static_cast<int>(entries.size()));
    for (int i = 0; i < entries.size(); ++i) {
        auto* page = qobject_cast<ZoomPage*>(fsPager_->page(i));
        if (!page) continue;
        if (page->entry() != entries.at(i)) {
            page->setEntry(entries.at(i));
        } else {
            page->refresh();
        }
        page->setMode(mode_);
        page->setPeeking(controller_.peek() && i == controller_.index());
    }
    const GeneratorEntryPtr current = controller_.current();
    fullscreen_->setTitle(current ? current->name : QString());
    fullscreen_->setPeeking(controller_.peek());
    if (fsBadge_) fsBadge_->setGrade(current ? current->grade : QString());
}

void GeneratorBrowser::layOutArea()
{
    // The hint places itself; it stays above the pages.
    list_->setGeometry(area_->rect());
    hint_->raise();
}

// Only watches: the resize still reaches the area, as the event is passed on to the base class.
bool GeneratorBrowser::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == area_ && event->type() == QEvent::Resize) layOutArea();
    return QWidget::eventFilter(watched, event);
}

}  // namespace vrex
