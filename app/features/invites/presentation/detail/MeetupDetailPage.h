#pragma once

// The page of one loaded meetup: the collapsing header in the category's accent with the back and
// menu buttons, then the category line, the title, the info card (day, time, place, the wall), the
// owner card, the text, the contact note and the contact tiles. The menu's actions and the map
// link are here too.
#include "core/invites/Invite.h"
#include "features/invites/domain/MeetupDetailRules.h"
#include "features/invites/presentation/detail/MeetupDetailMenu.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QVBoxLayout;

namespace vrex {

class CollapsingHeaderPage;
class HitArea;
class MeetupContactTiles;
class MeetupDetailMenu;
class MeetupInfoRow;
class MeetupSelectableText;
class StyledText;
class VrexCard;

namespace meetupDetailPageMetrics {
inline constexpr int buttonSize = 40;
inline constexpr int topSpace = 16;
inline constexpr int endSpace = 40;
inline constexpr int categoryIconSize = 18;
inline constexpr double categorySize = 14;
inline constexpr double titleSize = 24;
inline constexpr int titleWeight = 900;
inline constexpr int afterCategory = 8;
inline constexpr int afterTitle = 16;
inline constexpr int beforeCard = 12;
inline constexpr double cardRadius = 18;
inline constexpr int ownerPadding = 14;
inline constexpr int ownerGap = 12;
inline constexpr double ownerNameSize = 16;
inline constexpr int chevronSize = 20;
inline constexpr int textPadding = 16;
inline constexpr int noteIconSize = 22;
inline constexpr double noteSize = 14;
}  // namespace meetupDetailPageMetrics

// What the page shows besides the meetup; a change rebuilds the page's list.
struct MeetupDetailViewer {
    std::optional<QString> uid;  // none: signed out
    QString displayName;
    bool adminMode = false;
    bool ownerIsFriend = false;
    bool ownerBlocked = false;
    bool outdoorAllowed = false;

    friend bool operator==(const MeetupDetailViewer&, const MeetupDetailViewer&) = default;
};

class MeetupDetailPage : public QWidget {
    Q_OBJECT
public:
    // `route` is the routed page the actions leave and whose presence they check after each wait.
    MeetupDetailPage(Invite invite, MeetupDetailViewer viewer, QWidget* route, QWidget* parent = nullptr);
    ~MeetupDetailPage() override;

    // The same meetup again (or changed) and what the viewer is now; the header's height stays.
    void show(const Invite& invite, const MeetupDetailViewer& viewer);

    const Invite& invite() const { return invite_; }
    const MeetupDetailViewer& viewer() const { return viewer_; }
    CollapsingHeaderPage* collapsingPage() const { return page_; }
    HitArea* backButton() const { return back_; }
    HitArea* menuButton() const { return menuButton_; }
    StyledText* titleText() const { return title_; }
    MeetupInfoRow* placeRow() const { return placeRow_; }
    MeetupInfoRow* wallRow() const { return wallRow_; }
    VrexCard* ownerCard() const { return ownerCard_; }
    QWidget* ownerBadge() const { return ownerBadge_; }
    MeetupSelectableText* textView() const { return text_; }
    QWidget* infoInMessageTile() const { return infoTile_; }
    MeetupContactTiles* contacts() const { return contacts_; }

    // The menu's items for the viewer now.
    std::vector<MeetupMenuItem> menuItems() const;
    // Opens the menu below its button; the open menu (nullptr once closed).
    MeetupDetailMenu* openMenu();
    MeetupDetailMenu* menu() const { return menu_; }
    void choose(MeetupMenuAction action);

    void openMaps() const;
    QCoro::Task<> remove();
    QCoro::Task<> adminCancel();
    QCoro::Task<> adminBan();

private:
    void buildBody();
    QWidget* buildInfoCard();
    QWidget* buildOwnerCard();
    void leave() const;

    Invite invite_;
    MeetupDetailViewer viewer_;
    QPointer<QWidget> route_;
    CollapsingHeaderPage* page_ = nullptr;
    HitArea* back_ = nullptr;
    HitArea* menuButton_ = nullptr;
    QWidget* body_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    StyledText* title_ = nullptr;
    MeetupInfoRow* placeRow_ = nullptr;
    MeetupInfoRow* wallRow_ = nullptr;
    VrexCard* ownerCard_ = nullptr;
    QWidget* ownerBadge_ = nullptr;
    MeetupSelectableText* text_ = nullptr;
    QWidget* infoTile_ = nullptr;
    MeetupContactTiles* contacts_ = nullptr;
    QPointer<MeetupDetailMenu> menu_;
};

}  // namespace vrex
