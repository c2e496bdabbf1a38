#pragma once

// The page of /walls/:wallId/info: everything about a wall or an outdoor area that is not its
// route list. It follows the session's wall list: the page is built for the listed wall of the id,
// else for the wall the opener handed over; without either it says "Wall not found". While the
// list loads, and when it failed, the handed wall is shown, else the loader or the error view.
#include "core/walls/WallEntity.h"

#include <QString>
#include <QWidget>

#include <exception>
#include <optional>

class QStackedLayout;

namespace vrex::router {
struct RouteState;
}

namespace vrex {

class WallInfoScaffold;

class WallInfoScreen : public QWidget {
    Q_OBJECT
public:
    enum class State { loading, page, notFound, error };

    WallInfoScreen(QString wallId, std::optional<WallEntity> passed, QWidget* parent = nullptr);
    ~WallInfoScreen() override;

    const QString& wallId() const { return wallId_; }
    State state() const { return state_; }
    // The page of the wall shown now; nullptr in the other states.
    WallInfoScaffold* scaffold() const { return scaffold_; }

private:
    void showWall(const WallEntity& wall);
    void showLoading();
    void showNotFound();
    void showError(std::exception_ptr error);
    void replaceContent(QWidget* content, State state);

    QString wallId_;
    std::optional<WallEntity> passed_;
    State state_ = State::loading;
    QStackedLayout* stack_ = nullptr;
    QWidget* content_ = nullptr;
    WallInfoScaffold* scaffold_ = nullptr;
};

// The page of the route table's "WallInfoScreen": the wall id of the path and, when the opener
// handed one, the wall as its extra.
QWidget* makeWallInfoScreen(const router::RouteState& state);

}  // namespace vrex
