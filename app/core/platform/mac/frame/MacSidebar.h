#pragma once

#include "core/platform/mac/frame/NavDestinations.h"
#include "core/theme/TextStyle.h"
#include "core/widgets/badges/AccessibleTapTarget.h"
#include "platform/async/ChangeNotifier.h"
#include "core/account/AppUser.h"

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <array>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace vrex {

namespace router {
class Router;
}

class AvatarView;
class LitNavBuilder;
class MacDragArea;
class UserFooter;
struct AppColors;

namespace macSidebarMetrics {
inline constexpr int width = 232;
inline constexpr int headerHeight = 44;  // the drag area under the window's title bar buttons
inline constexpr int sideMargin = 8;
inline constexpr int brandLogo = 24;
inline constexpr double brandLogoRadius = 6;
inline constexpr int brandGap = 10;
inline constexpr int brandRowHeight = 32;
inline constexpr int brandBottomGap = 14;
inline constexpr double brandNameSize = 18;
inline constexpr int brandNameWeight = 800;
inline constexpr double brandNameSpacing = -0.2;
inline constexpr int rowHeight = 34;
inline constexpr int rowGap = 2;
inline constexpr double rowRadius = 8;
inline constexpr int rowPadding = 8;
inline constexpr double rowIcon = 19;
inline constexpr int rowIconBox = 24;
inline constexpr int rowIconGap = 8;
inline constexpr double rowLabelSize = 14;
// The side bar's smaller text sizes (the user's name, the e-mail), for a label that does not fit.
inline constexpr std::array<double, 2> rowLabelSmallerSizes{13, 12};
inline constexpr int rowLabelWeightSelected = 600;
inline constexpr int rowLabelWeight = 500;
inline constexpr double rowRingRadius = 12;
// Over the page background: black at 3.5 % (light) or white at 4 % (dark).
inline constexpr double tintLight = 0.035;
inline constexpr double tintDark = 0.04;
inline constexpr double borderWidth = 0.5;
inline constexpr double borderOpacity = 0.10;
inline constexpr double selectedLight = 0.09;
inline constexpr double selectedDark = 0.16;
inline constexpr double hoverLight = 0.045;
inline constexpr double hoverDark = 0.08;
}  // namespace macSidebarMetrics

namespace userFooterMetrics {
inline constexpr int padding = 12;
inline constexpr double avatarRadius = 14;
inline constexpr double avatarTint = 0.14;
inline constexpr double personIcon = 16;
inline constexpr int gap = 10;
inline constexpr double nameSize = 13;
inline constexpr int nameWeight = 600;
inline constexpr double emailSize = 11;
inline constexpr int height = 52;
}  // namespace userFooterMetrics

// The side bar's colours in a mode, over the page background.
struct SidebarColours {
    QColor background;
    QColor border;
    QColor selectedRow;
    QColor hoveredRow;
};
SidebarColours sidebarColours(const AppColors& colours, bool dark);

// One row of the side bar: a destination's icon and label, on a rounded background when selected
// or hovered. A click, Enter or Space runs its tap; it is announced as one button with its
// selected state and the destination's label (with the unseen count).
class SidebarRow : public AccessibleTapTarget {
    Q_OBJECT
public:
    SidebarRow(AppNavDestination destination, bool selected, std::function<void()> onTap, QWidget* parent = nullptr);

    void setDestination(const AppNavDestination& destination);
    void setSelected(bool selected);
    const AppNavDestination& destination() const { return destination_; }
    bool isSelected() const { return selected_; }
    // The label as it is drawn: on one line, or whole on two when even the smallest size is too
    // long for one, cut with an ellipsis only past that.
    QString shownLabel() const;
    bool labelWraps() const;
    // The label's style: the row's size, or a smaller one when the label needs it.
    TextStyle labelStyle() const;
    double labelRoom() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppNavDestination destination_;
    bool selected_;
};

// The signed-in user at the bottom of the side bar: a round avatar (the kit's AvatarView: the
// photo, else a person icon, on the accent at 14 %), the display name and, when there is one, the
// e-mail address.
class UserFooter : public QWidget {
    Q_OBJECT
public:
    UserFooter(QString displayName, QString email, QString photoUrl, QWidget* parent = nullptr);

    const QString& displayName() const { return displayName_; }
    const QString& email() const { return email_; }
    bool showsEmail() const { return !email_.isEmpty(); }
    bool showsPhoto() const;
    // The avatar's circle in the footer.
    QRectF avatarCircle() const;
    AvatarView* avatar() const { return avatar_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString displayName_;
    QString email_;
    AvatarView* avatar_;
};

// The side bar of the desktop frame while the tabbed main shell is shown: a drag area under the
// window's buttons, the brand, the navigation (home, walls, training, meetups, competition panel,
// profile; the entry of the current location lit) and the signed-in user. Without the shell it
// shows nothing.
class MacSidebar : public QWidget {
    Q_OBJECT
public:
    explicit MacSidebar(QWidget* parent = nullptr);
    ~MacSidebar() override;

    const std::vector<SidebarRow*>& rows() const { return rows_; }
    // The lit entry: 0 to 4 a destination, 5 the competition panel.
    int litIndex() const;
    UserFooter* footer() const { return footer_; }
    MacDragArea* header() const { return header_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void showUser(const std::optional<AppUser>& user);
    void placeFooter();
    void tapEntry(int entry);

    MacDragArea* header_ = nullptr;
    QWidget* body_ = nullptr;
    QVBoxLayout* footerSlot_ = nullptr;
    std::vector<SidebarRow*> rows_;
    UserFooter* footer_ = nullptr;
    LitNavBuilder* litNav_ = nullptr;
    int unseenMeetups_ = 0;
    bool shellShown_ = false;
    std::optional<AppUser> user_;
    QObject* recordLink_ = nullptr;
    QString recordPhoto_;
};

}  // namespace vrex
