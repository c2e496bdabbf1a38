#pragma once

#include "core/ascents/RouteStat.h"
#include "platform/async/ChangeNotifier.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace vrex {

class HomeGrid;
class HomeMoreButton;
class ProjectRemovals;
class ProjectTile;
class StyledText;

namespace homeProjectsMetrics {
inline constexpr int spacing = 8;
inline constexpr double hintSize = 13;
}  // namespace homeProjectsMetrics

// The signed-in climber's open projects, each removable with an undo.
class HomeProjectsSection : public QWidget {
    Q_OBJECT
public:
    explicit HomeProjectsSection(int limit, QWidget* parent = nullptr);
    ~HomeProjectsSection() override;

    std::vector<ProjectTile*> tiles() const;
    HomeGrid* grid() const { return grid_; }
    HomeMoreButton* moreButton() const { return more_; }
    bool isExpanded() const { return expanded_; }
    // Whether anything shows (there are projects).
    bool isShowing() const;
    // The removals of this view (none while nobody is signed in).
    ProjectRemovals* removals() const { return removals_.get(); }
    // Whether its data (or its empty state) is shown: its first answer came, or its read failed.
    bool isFilled() const { return filled_; }

Q_SIGNALS:
    // Once, when it is first filled.
    void filled();

private:
    void markFilled();
    // The title and the hint above the grid.
    QWidget* buildHeading(QWidget* body);
    void signedIn(const QString& uid);
    void refresh();
    void remove(RouteStat record);
    void reportFailure();

    int limit_;
    bool expanded_ = false;
    bool filled_ = false;
    QString uid_;
    std::vector<RouteStat> records_;
    std::unique_ptr<ProjectRemovals> removals_;
    ListenerHandle removalsListener_;
    int reportedFailure_ = 0;

    QWidget* body_;
    QWidget* heading_;
    StyledText* title_;
    StyledText* hint_;
    HomeGrid* grid_;
    HomeMoreButton* more_;
    QHash<QString, QPointer<ProjectTile>> tilesById_;
    std::vector<QPointer<ProjectTile>> shown_;
};

}  // namespace vrex
