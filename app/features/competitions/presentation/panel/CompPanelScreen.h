#pragma once

// The competition panel ("/comp-panel"): every competition for an organizer, the co-organised ones
// for anybody else, others' drafts left out (compPanelVisible); the loader while the list loads,
// the error view when it fails, an empty state with a create button, else the tiles, made a page
// at a time as the list scrolls. An organizer's app bar has the add action.
#include "core/competitions/CompetitionEntity.h"

#include <QWidget>

#include <exception>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace vrex {

class AsyncPageStack;
class CompPanelTile;
class FrostedAppBar;
class HitArea;
class PlainScrollArea;
class StyledText;
class VrexEmptyState;

namespace router {
struct RouteState;
}

namespace compPanelScreenMetrics {
inline constexpr int loaderSize = 56;
inline constexpr int addIconSize = 26;
inline constexpr int topGap = 12;
inline constexpr int bottomGap = 24;
inline constexpr int tileGap = 4;
// Tiles made at once; the next page follows when the list nears its end.
inline constexpr std::size_t pageSize = 20;
inline constexpr int emptyIconSize = 42;
inline constexpr int emptyButtonIconSize = 18;
}  // namespace compPanelScreenMetrics

class CompPanelScreen : public QWidget {
    Q_OBJECT
public:
    explicit CompPanelScreen(QWidget* parent = nullptr);
    ~CompPanelScreen() override;

    // What the list shows, in order (after the draft filter).
    const std::vector<CompetitionEntity>& shown() const { return shown_; }
    std::vector<CompPanelTile*> tiles() const { return tiles_; }
    HitArea* addAction() const { return add_; }

private:
    enum class State { loading, error, empty, list };

    // The list after the filter (none while loading or failed), the error, the role.
    void present(const std::vector<CompetitionEntity>* list, std::exception_ptr error, bool organizer, bool filter);
    void setState(State state);
    void rebuildList();
    void makeMoreTiles();
    void create();

    State state_ = State::loading;
    std::vector<CompetitionEntity> shown_;
    // The profanity filter the tiles were made with.
    std::optional<bool> madeWithFilter_;
    std::vector<CompPanelTile*> tiles_;
    FrostedAppBar* bar_ = nullptr;
    StyledText* title_ = nullptr;
    HitArea* add_ = nullptr;
    AsyncPageStack* pages_ = nullptr;
    QWidget* emptyPage_ = nullptr;
    VrexEmptyState* empty_ = nullptr;
    PlainScrollArea* scroll_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
};

QWidget* makeCompPanelScreen(const router::RouteState& state);

}  // namespace vrex
