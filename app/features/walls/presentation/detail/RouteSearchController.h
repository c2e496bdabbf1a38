#pragma once

#include "core/widgets/ScrollNotifications.h"
#include "features/walls/domain/detail/RouteSearchGestures.h"

#include <QObject>
#include <QString>

namespace vrex {

// The wall page's route search: whether its bar shows, the query as typed, and the requests for
// more routes that the page's scrolling makes (RouteSearchGestures). One belongs to each wall page
// and is shared by the bar, the title row's search button, the route list and the page's scrolling.
// changed() follows every change of the shown flag or the query; the field follows the query and
// takes or gives up the focus when asked (focusRequested, unfocusRequested).
class RouteSearchController : public QObject {
    Q_OBJECT
public:
    explicit RouteSearchController(QObject* parent = nullptr);
    ~RouteSearchController() override;

    bool isVisible() const { return visible_; }
    const QString& query() const { return query_; }
    // Shown, with a query that is not blank.
    bool isSearching() const;
    int loadMoreRequests() const { return loadMoreRequests_; }

    // Shows the bar (with the selection click); nothing when it shows already.
    void show();
    // show, then on the next turn of the event loop, while the bar still shows, asks for the focus.
    void showAndFocus();
    // Hides the bar, empties the query and gives up the focus; nothing when hidden and empty.
    void hide();
    void setQuery(const QString& query);
    // Empties the query; the bar stays.
    void clear();

    // Every scroll notification of the page; never stops one (always false).
    bool onScroll(const ScrollNotification& notification);

Q_SIGNALS:
    void changed();
    void loadMoreRequestsChanged(int requests);
    void focusRequested();
    void unfocusRequested();

private:
    bool visible_ = false;
    QString query_;
    int loadMoreRequests_ = 0;
    RouteSearchGestures gestures_;
};

}  // namespace vrex
