#pragma once

#include "core/widgets/KeyTapDetector.h"

#include <QIcon>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace vrex {

class IconView;
class StyledText;
class VrexSearchField;
class WrapRow;

namespace listSortBarMetrics {
inline constexpr int buttonGap = 8;   // between the search field and the sort button
inline constexpr int chipGap = 8;     // between chips of one line
inline constexpr int chipRunGap = 4;  // between lines of chips
inline constexpr int chipsTop = 8;    // between the bar and the chips
inline constexpr int iconSize = 20;
inline constexpr int arrowSize = 20;
inline constexpr int buttonPadding = 8;
inline constexpr int buttonRadius = 12;
inline constexpr int entryHeight = 48;
inline constexpr int entryPadding = 16;
inline constexpr int entryIconGap = 12;
inline constexpr int menuMinWidth = 200;
inline constexpr int menuRadius = 12;
inline constexpr int menuPaddingV = 6;
inline constexpr int labelSize = 14;
}  // namespace listSortBarMetrics

// One sort order as the bar shows it.
struct SortChoice {
    QString label;
    QIcon icon;
};

class SortMenu;

// The bar itself, working on the positions of its choices; ListSortBar<T> below is what screens
// use. One row: the search field (42 px, filling the width) and, 8 px to its right, the sort
// button (the current choice's icon in the accent colour and a drop-down arrow); under it, when
// there are chips, the chips wrapped onto lines. The search field's text stays across every change
// of the current choice or the chips.
class SortBarView : public QWidget {
    Q_OBJECT
public:
    SortBarView(std::vector<SortChoice> choices, std::optional<int> current, std::function<void(int)> onSort,
                std::function<void(const QString&)> onSearch, std::vector<QWidget*> chips, QWidget* parent = nullptr);
    ~SortBarView() override;

    VrexSearchField* searchField() const { return searchField_; }
    KeyTapDetector* sortButton() const { return sortButton_; }
    // nullptr without chips.
    WrapRow* chipRow() const { return chipRow_; }
    // The open sort menu, else nullptr.
    SortMenu* menu() const { return menu_; }

    const std::vector<SortChoice>& choices() const { return choices_; }
    // The choice in force; none when the owner's current value is not among them.
    std::optional<int> currentChoice() const { return current_; }
    // The choice whose icon the button shows: the current one, else the first.
    int shownChoice() const { return current_.value_or(0); }
    QColor buttonIconColour() const;

    // Opens the menu under the sort button.
    void openMenu();

protected:
    bool event(QEvent* event) override;
    void setCurrentChoice(std::optional<int> current);
    void setChipViews(std::vector<QWidget*> chips);

private:
    void choose(int index);
    void rebuildButton();
    void refreshTexts();

    std::vector<SortChoice> choices_;
    std::optional<int> current_;
    std::function<void(int)> onSort_;
    std::function<void(const QString&)> onSearch_;
    VrexSearchField* searchField_;
    KeyTapDetector* sortButton_;
    IconView* buttonIcon_ = nullptr;
    WrapRow* chipRow_ = nullptr;
    QPointer<SortMenu> menu_;
};

// One entry of the sort menu: 48 px, the choice's icon and label; the current one with its icon in
// the accent colour and a bold label, the others in the secondary text colour and medium weight.
class SortMenuEntry : public KeyTapDetector {
    Q_OBJECT
public:
    SortMenuEntry(const SortChoice& choice, bool current, std::function<void()> onTap, QWidget* parent = nullptr);

    bool isCurrent() const { return current_; }
    QString label() const;
    QColor iconColour() const;
    int labelWeight() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool current_;
    IconView* icon_;
    StyledText* label_;
};

// The popup list of sort choices under the sort button. Up and Down move between entries, Enter
// or Space chooses, Escape or a click outside closes it.
class SortMenu : public QWidget {
    Q_OBJECT
public:
    SortMenu(const std::vector<SortChoice>& choices, std::optional<int> current, std::function<void(int)> onChoose,
             QWidget* anchor);

    const std::vector<SortMenuEntry*>& entries() const { return entries_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::vector<SortMenuEntry*> entries_;
};

// One sort order of a ListSortBar: its value, label and icon.
template <typename T>
struct SortOption {
    T value;
    QString label;
    QIcon icon;
};

// A search field with a sort menu beside it, over a list (the profile's route lists):
//
//     auto* bar = new ListSortBar<RouteSort>({
//         .options = {{RouteSort::newest, l.sortNewest(), glyph}, {RouteSort::hardest, l.sortHardest(), glyph}},
//         .current = sort,
//         .onSort = [this](const RouteSort& s) { setSort(s); },
//         .onSearch = [this](const QString& text) { filter(text); },
//     });
//     ...when the owner's sort changes: bar->setCurrent(sort);
//
// The current option is the first whose value equals `current`, else the first option (then no
// entry of the menu is marked). Choosing an entry calls onSort; the bar does not change `current`
// itself. onSearch gets the text on every change, and the empty text when the field is cleared.
template <typename T>
class ListSortBar : public SortBarView {
public:
    struct Config {
        std::vector<SortOption<T>> options;
        T current{};
        std::function<void(const T&)> onSort;
        std::function<void(const QString&)> onSearch;
        // Shown under the bar when not empty (the bar takes them over).
        std::vector<QWidget*> chips;
    };

    explicit ListSortBar(Config config, QWidget* parent = nullptr)
        : SortBarView(choicesOf(config.options), indexOf(config.options, config.current),
                      sortBy(config.options, config.onSort), std::move(config.onSearch), std::move(config.chips),
                      parent),
          options_(std::move(config.options))
    {
    }

    const std::vector<SortOption<T>>& options() const { return options_; }
    // The owner's sort order changed.
    void setCurrent(const T& current) { setCurrentChoice(indexOf(options_, current)); }
    void setChips(std::vector<QWidget*> chips) { setChipViews(std::move(chips)); }

private:
    static std::vector<SortChoice> choicesOf(const std::vector<SortOption<T>>& options)
    {
        std::vector<SortChoice> choices;
        choices.reserve(options.size());
        for (const SortOption<T>& option : options) choices.push_back(SortChoice{option.label, option.icon});
        return choices;
    }
    static std::optional<int> indexOf(const std::vector<SortOption<T>>& options, const T& value)
    {
        for (std::size_t i = 0; i < options.size(); ++i) {
            if (options[i].value == value) return static_cast<int>(i);
        }
        return std::nullopt;
    }
    static std::function<void(int)> sortBy(const std::vector<SortOption<T>>& options,
                                           std::function<void(const T&)> onSort)
    {
        std::vector<T> values;
        values.reserve(options.size());
        for (const SortOption<T>& option : options) values.push_back(option.value);
        return [values = std::move(values), onSort = std::move(onSort)](int index) {
            if (onSort && index >= 0 && index < static_cast<int>(values.size())) onSort(values[static_cast<std::size_t>(index)]);
        };
    }

    std::vector<SortOption<T>> options_;
};

}  // namespace vrex
