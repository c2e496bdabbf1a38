#pragma once

#include "core/photo_look/PhotoLook.h"
#include "features/generator/presentation/GeneratorScreenController.h"
#include "features/generator/presentation/screen/GeneratorPanel.h"
#include "features/generator/presentation/widgets/RoutePagePhoto.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QStackedLayout;

namespace vrex {

class GeneratorFullScreenView;
class GradeBadge;
class RoutePage;
class RoutePager;
class SwipeHint;
class ZoomPage;

// What the browser asks of its screen besides the panel's actions.
struct GeneratorBrowserActions {
    std::function<void()> onCycleMode;  // a tap on a route photo
    std::function<void()> onEdit;       // a failure card's edit button
    std::function<void(const GeneratorEntryPtr&)> onPickGrade;  // the full-screen badge
};

// The generator screen's body while browsing: the page list of the proposals with the swipe hint
// over it and the bottom panel below, or the full-screen view of the same proposals. It follows
// the controller (sync after every state update) and performs the page moves the controller asks
// for, telling it when each starts and ends.
class GeneratorBrowser : public QWidget {
    Q_OBJECT
public:
    GeneratorBrowser(GeneratorScreenController& controller, GeneratorBrowserActions actions,
                     GeneratorPanelActions panelActions, QWidget* parent = nullptr);
    ~GeneratorBrowser() override;

    void setTemplate(const WallTemplate& wallTemplate);
    void setMode(PhotoView mode);
    void setInsights(bool insights);
    // Shows the controller's state.
    void sync();
    // The pager shown (the full-screen one while open) takes the keyboard, so the arrow keys page
    // at once: unless a control of the browser already has it.
    void takeKeyboardFocus();

    RoutePager* pager() const { return list_; }
    RoutePager* fullscreenPager() const;
    GeneratorFullScreenView* fullscreenView() const;
    GeneratorPanel* panel() const { return panel_; }
    SwipeHint* swipeHint() const { return hint_; }
    RoutePage* routePage(int index) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectPager(RoutePager* pager);
    void movePager(GeneratorScreenController::Pager which, int page, bool animate);
    void syncList();
    void syncFullscreen();
    void openFullscreenView();
    void closeFullscreenView();
    void layOutArea();

    GeneratorScreenController& controller_;
    GeneratorBrowserActions actions_;
    RoutePagePhoto photo_;
    PhotoView mode_ = PhotoView::route;
    bool insights_ = false;
    QStackedLayout* stack_ = nullptr;
    QWidget* normal_ = nullptr;
    QWidget* area_ = nullptr;
    RoutePager* list_ = nullptr;
    SwipeHint* hint_ = nullptr;
    GeneratorPanel* panel_ = nullptr;
    QPointer<GeneratorFullScreenView> fullscreen_;
    QPointer<RoutePager> fsPager_;
    QPointer<GradeBadge> fsBadge_;
};

}  // namespace vrex
