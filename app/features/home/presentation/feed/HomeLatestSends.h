#pragma once

#include "core/ascents/RouteStat.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <vector>

class QVBoxLayout;

namespace vrex {

class HomeGrid;
class HomeMoreButton;
class SendTile;

// The latest sends of everybody: a grid of send tiles, and a show-all button without the long window.
class HomeLatestSends : public QWidget {
    Q_OBJECT
public:
    // title: shown above the tiles when there are sends (may be null; the section owns it).
    HomeLatestSends(int limit, bool longWindow, QWidget* title, QWidget* parent = nullptr);

    // The tiles shown, in order (at most the limit).
    std::vector<SendTile*> tiles() const;
    HomeGrid* grid() const { return grid_; }
    // Whether anything shows (there are sends).
    bool isShowing() const;
    HomeMoreButton* moreButton() const { return more_; }
    // Whether its data (or its empty state) is shown: its first answer came, or its read failed.
    bool isFilled() const { return filled_; }

Q_SIGNALS:
    // Once, when it is first filled.
    void filled();

private:
    void markFilled();

    void showSends(const std::vector<RouteStat>& sends);

    int limit_;
    bool longWindow_;
    bool filled_ = false;
    QWidget* title_;
    QWidget* body_;
    HomeGrid* grid_;
    HomeMoreButton* more_;
    // Tiles by climber and route, kept while their send stays listed.
    QHash<QString, QPointer<SendTile>> tilesByKey_;
    std::vector<QPointer<SendTile>> shown_;
};

}  // namespace vrex
