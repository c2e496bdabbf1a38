#pragma once

#include "core/ascents/RouteStat.h"
#include "core/walls/ClimbScope.h"

#include <QWidget>

#include <optional>
#include <vector>

class QVBoxLayout;

namespace vrex {

class ClimbScopeBar;
class FilteredSentList;

namespace sentRoutesTabMetrics {
inline constexpr int topGap = 12;
inline constexpr int listTop = 12;
inline constexpr int bottomGap = 100;
inline constexpr int emptyIcon = 48;
inline constexpr double emptyIconOpacity = 0.2;
inline constexpr int emptyGap = 12;
}  // namespace sentRoutesTabMetrics

// The profile's tab of the signed-in user's sends: scope chips over the searchable, sortable list;
// the loader until the first list; "No climbed routes yet" when none is in the scope (under the
// chips while other scopes hold sends). A failing list counts as none.
class SentRoutesTab : public QWidget {
    Q_OBJECT
public:
    enum class Showing { loading, list, empty };

    explicit SentRoutesTab(QWidget* parent = nullptr);

    Showing showing() const { return showing_; }
    // The records of the scope, as listed; none while loading.
    const std::optional<std::vector<RouteStat>>& records() const { return inScope_; }
    ClimbScopeBar* scopeBar() const { return scopeBar_; }
    FilteredSentList* list() const { return list_; }
    QWidget* emptyState() const { return empty_; }

private:
    void rebuild();

    std::optional<std::vector<RouteStat>> all_;
    std::optional<std::vector<RouteStat>> inScope_;
    ClimbScope scope_ = ClimbScope::all;
    bool scopeKnown_ = false;
    int side_ = -1;
    int builtSide_ = -1;
    Showing showing_ = Showing::loading;
    QVBoxLayout* layout_ = nullptr;
    ClimbScopeBar* scopeBar_ = nullptr;
    FilteredSentList* list_ = nullptr;
    QWidget* empty_ = nullptr;
};

}  // namespace vrex
