#pragma once

// The page of one meetup ("/meetups/:inviteId"), live: the climber while it loads, the error with a
// retry that reads it again, "This invite no longer exists." when it is missing or was deleted,
// else the meetup's page.
#include "core/invites/Invite.h"
#include "features/invites/presentation/detail/MeetupDetailPage.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>
#include <optional>

class QStackedLayout;

namespace vrex::router {
struct RouteState;
}

namespace vrex {

namespace meetupDetailScreenMetrics {
inline constexpr int loaderSize = 56;
}  // namespace meetupDetailScreenMetrics

class MeetupDetailScreen : public QWidget {
    Q_OBJECT
public:
    enum class State { loading, error, missing, meetup };

    explicit MeetupDetailScreen(QString inviteId, QWidget* parent = nullptr);

    const QString& inviteId() const { return inviteId_; }
    State state() const { return state_; }
    // The page of the meetup while one shows.
    MeetupDetailPage* page() const { return page_; }
    QWidget* errorView() const { return errorView_; }
    // Reads the meetup again (the error view's retry).
    void retry();

private:
    void present(QWidget* view, State state);
    void showMeetup(const Invite& invite, const MeetupDetailViewer& viewer);
    void showMissing();
    void showError(std::exception_ptr error);
    void showLoading();

    QString inviteId_;
    State state_ = State::loading;
    QStackedLayout* stack_;
    QPointer<QWidget> current_;
    QPointer<MeetupDetailPage> page_;
    QPointer<QWidget> errorView_;
};

// The page of the route table's "MeetupDetailScreen" (argument inviteId).
QWidget* makeMeetupDetailScreen(const router::RouteState& state);

}  // namespace vrex
