#pragma once

// The meetups tab (/meetups): the bar with the safety note and the add button, the category
// filter, then the add card and the upcoming meetups grouped under their day, live. The climber
// while the list loads, the error with retry, the empty text (its own for a chosen category).
// Cards are made as the list scrolls toward them, a page at a time.
#include "core/invites/Invite.h"
#include "core/widgets/FittedScrollArea.h"

#include <QWidget>

#include <optional>
#include <vector>

class QVBoxLayout;

namespace vrex::router {
struct RouteState;
}

namespace vrex {

class HitArea;
class ListPage;
class MeetupAddCard;
class MeetupCard;
class MeetupCategoryFilter;
class StyledText;

namespace meetupsScreenMetrics {
inline constexpr int loaderSize = 56;
inline constexpr int addIconSize = 24;
inline constexpr int topGap = 8;
inline constexpr int bottomGap = 110;
inline constexpr int cardGap = 10;
inline constexpr int headerTop = 14;
inline constexpr int headerBottom = 8;
inline constexpr double headerSize = 12;
// Cards made at once, and how close to the end (in pixels) the next page is made.
inline constexpr int pageSize = 20;
inline constexpr int prepareMargin = 800;
}  // namespace meetupsScreenMetrics

class MeetupsScreen : public QWidget {
    Q_OBJECT
public:
    enum class State { loading, error, empty, list };

    explicit MeetupsScreen(QWidget* parent = nullptr);
    ~MeetupsScreen() override;

    State state() const { return state_; }
    MeetupCategoryFilter* filter() const { return filter_; }
    MeetupAddCard* addCard() const { return addCard_; }
    HitArea* addButton() const { return add_; }
    QScrollArea* scrollArea() const { return scroll_; }
    // The cards and day headings made so far, in order.
    const std::vector<MeetupCard*>& cards() const { return cards_; }
    QStringList dayHeadings() const;
    QString emptyText() const;
    QWidget* errorView() const;
    // How many meetups the list holds (made or not).
    int listedCount() const { return int(shown_.size()); }
    bool isBusy() const { return busy_; }

    // The add button's and add card's action.
    void add();

private:
    void showValue();
    void rebuildList();
    void clearList();
    void makeMoreCards();
    void setState(State state);

    State state_ = State::loading;
    bool busy_ = false;
    std::optional<InviteCategory> category_;
    std::vector<Invite> all_;
    std::vector<Invite> shown_;
    size_t made_ = 0;
    std::exception_ptr error_;
    HitArea* add_;
    StyledText* title_;
    QWidget* infoSlot_;
    MeetupCategoryFilter* filter_;
    ListPage* page_;
    PlainScrollArea* scroll_;
    QWidget* column_;
    QVBoxLayout* rows_;
    MeetupAddCard* addCard_;
    QWidget* empty_ = nullptr;
    QString emptyText_;
    std::vector<MeetupCard*> cards_;
    std::vector<StyledText*> headings_;
    QDate lastDay_;
};

// The page of the route table's "MeetupsScreen".
QWidget* makeMeetupsScreen(const router::RouteState& state);

}  // namespace vrex
