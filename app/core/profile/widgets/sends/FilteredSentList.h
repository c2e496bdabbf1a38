#pragma once

// A profile's sends as a searchable, sortable list: the sort-and-search bar with the flash chip,
// 12 below it the rows the builder makes for the shown records (or the nothing-found line), in a
// scroll area inside the given spacing. Rows are built as they scroll near, so a long list pays
// (and its rows listen to their documents) only for what is seen.
#include "core/ascents/RouteStat.h"
#include "core/profile/sends/SentList.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/controls/ListSortBar.h"

#include <QMargins>
#include <QWidget>

#include <functional>
#include <vector>

class QVBoxLayout;

namespace vrex {

class IconView;
class StyledText;

namespace profile {
class NothingFound;
}

namespace filteredSentListMetrics {
inline constexpr int barGap = 12;
// Rows built at first and each time the end of the built rows scrolls near.
inline constexpr int batch = 24;
// How near (px) the end of the built rows may come before more are built.
inline constexpr int buildAhead = 600;
inline constexpr int chipHeight = 32;
inline constexpr int chipPaddingH = 12;
inline constexpr int chipIcon = 16;
inline constexpr int chipIconGap = 6;
inline constexpr double chipRadius = 8;
inline constexpr double chipLabelSize = 13;
inline constexpr double chipSelectedTint = 0.15;
}  // namespace filteredSentListMetrics

// The flash filter: a bolt and "I flashed it!", toggled by pointer or keyboard.
class FlashFilterChip : public KeyTapDetector {
    Q_OBJECT
public:
    explicit FlashFilterChip(std::function<void(bool)> onToggle, QWidget* parent = nullptr);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    QString label() const;
    QColor iconColour() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void restyle();

    bool selected_ = false;
    std::function<void(bool)> onToggle_;
    IconView* icon_;
    StyledText* label_;
};

class FilteredSentList : public QWidget {
    Q_OBJECT
public:
    using ItemBuilder = std::function<QWidget*(const RouteStat& record, const std::vector<RouteStat>& shown)>;

    // `records` newest first, as the sends provider gives them.
    FilteredSentList(std::vector<RouteStat> records, QMargins spacing, ItemBuilder builder, QWidget* parent = nullptr);

    // New records (the provider's next list): the sort, query and flash filter stay.
    void setRecords(std::vector<RouteStat> records);

    const profile::SentListChoice& choice() const { return choice_; }
    void setSort(profile::RouteListSort sort);
    void setQuery(const QString& query);
    void setFlashOnly(bool flashOnly);

    // The records shown now, in order (all of them, built or not).
    const std::vector<RouteStat>& shown() const { return shown_; }
    // The rows built so far, in order.
    const std::vector<QWidget*>& rows() const { return rows_; }
    // Builds every row still missing (as scrolling to the end would).
    void buildAll();

    ListSortBar<profile::RouteListSort>* sortBar() const { return bar_; }
    FlashFilterChip* flashChip() const { return flash_; }
    // nullptr while something is shown.
    profile::NothingFound* nothingFound() const { return nothing_; }
    QScrollArea* scrollArea() const { return scroll_; }

private:
    void reshow();
    void buildMore(int count);
    void buildNeeded();

    profile::SentListIndex index_;
    ItemBuilder builder_;
    profile::SentListChoice choice_;
    std::vector<RouteStat> shown_;
    std::vector<QWidget*> rows_;

    PlainScrollArea* scroll_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    ListSortBar<profile::RouteListSort>* bar_ = nullptr;
    FlashFilterChip* flash_ = nullptr;
    profile::NothingFound* nothing_ = nullptr;
    QWidget* rowsBox_ = nullptr;
};

}  // namespace vrex
