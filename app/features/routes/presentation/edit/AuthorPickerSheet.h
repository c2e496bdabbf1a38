#pragma once

// The author change of the edit page (administrator mode): a sheet over every user of the app
// (allUsersForPickerProvider) in which one is chosen as the route's new author. Loading shows a
// spinner with "Loading users..." and "Try again", a failed list its text with the same button
// (which reads the list again), an empty list "No users in the app yet.", else one row per user
// with a non-blank id: the avatar, the name (or "Climber") with the online dot, the e-mail address
// below, and a check mark on the current author. A row closes the sheet with that user.
//
// The host calls pickRouteAuthor with the author the form has, and on a choice puts its id and
// name into the form (the save stores them) and clears its error line.
#include "core/account/AppUser.h"
#include "core/widgets/controls/PickerSheet.h"
#include "core/widgets/KeyTapDetector.h"

#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace vrex::providers {
class Consumer;
class WidgetRef;
}

namespace vrex {

class IconView;
class PersonAvatar;
class StyledText;

namespace authorPickerMetrics {
inline constexpr double heightShare = 0.7;  // of the window, below the handle
inline constexpr int stateRoom = 24;
inline constexpr int stateGap = 16;
inline constexpr int spinnerSize = 32;
inline constexpr double spinnerStroke = 3;
inline constexpr double stateTextSize = 14;
inline constexpr int refreshIconSize = 18;
inline constexpr int rowSidePadding = 16;
inline constexpr int rowVerticalPadding = 10;
inline constexpr int rowGap = 16;
inline constexpr double avatarRadius = 20;
inline constexpr double avatarTint = 0.10;
inline constexpr double avatarInitialSize = 16;
inline constexpr double nameSize = 16;
inline constexpr int nameWeight = 500;
inline constexpr int dotGap = 8;
inline constexpr double emailSize = 13;
inline constexpr int emailLines = 3;
inline constexpr int checkSize = 22;
inline constexpr int dividerHeight = 1;
inline constexpr double hoverTint = 0.04;
inline constexpr double pressedTint = 0.10;
}  // namespace authorPickerMetrics

namespace authorOnlineDotMetrics {
inline constexpr int diameter = 11;
inline constexpr double borderWidth = 1;
}  // namespace authorOnlineDotMetrics

// A person's presence in the author list: an 11 × 11 circle with a 1 px white border, green when
// online, else the muted text colour.
class AuthorOnlineDot : public QWidget {
    Q_OBJECT
public:
    explicit AuthorOnlineDot(bool online, QWidget* parent = nullptr);
    bool online() const { return online_; }
    QColor fillColour() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool online_;
};

// One user in the author list; the whole row is the tap target (click, Enter or Space).
class AuthorPickerRow : public KeyTapDetector {
    Q_OBJECT
public:
    // `dividerAbove`: a 1 px line in the border colour along its top (every row but the first).
    AuthorPickerRow(AppUser user, bool current, bool dividerAbove, std::function<void()> onTap, QWidget* parent = nullptr);

    const AppUser& user() const { return user_; }
    bool isCurrent() const { return check_ != nullptr; }
    QString shownName() const;
    AuthorOnlineDot* dot() const { return dot_; }
    StyledText* emailText() const { return email_; }
    PersonAvatar* avatar() const { return avatar_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppUser user_;
    PersonAvatar* avatar_ = nullptr;
    AuthorOnlineDot* dot_ = nullptr;
    StyledText* email_ = nullptr;
    IconView* check_ = nullptr;
    bool dividerAbove_ = false;
};

class AuthorPickerSheet : public PickerSheet {
    Q_OBJECT
public:
    enum class Showing { loading, failed, nobody, people };

    explicit AuthorPickerSheet(QString currentCreatorId, QWidget* parent = nullptr);
    ~AuthorPickerSheet() override;

    Showing showing() const { return showing_; }
    std::vector<AuthorPickerRow*> rows() const;
    // The text shown in place of the list (loading, failed, nobody); empty with people.
    QString stateText() const { return messageText(); }

    // Closes the sheet with the user.
    void pick(const AppUser& user);

    bool hasHeightForWidth() const override { return false; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    void build(providers::WidgetRef& ref);
    void showState(Showing showing, std::vector<AppUser> users = {});

    QString currentCreatorId_;
    Showing showing_ = Showing::loading;
    std::vector<AppUser> users_;
    providers::Consumer* consumer_ = nullptr;
};

// Opens the author sheet above everything; completes with the chosen user, or none when it was
// closed otherwise.
QCoro::Task<std::optional<AppUser>> showAuthorPicker(QString currentCreatorId);

// The route's author as chosen in the sheet: the user's id, and the trimmed display name or, when
// that is blank, the e-mail address.
struct RouteAuthorChoice {
    QString creatorId;
    QString creatorName;
    bool operator==(const RouteAuthorChoice&) const = default;
};
RouteAuthorChoice routeAuthorChoiceOf(const AppUser& user);

// The author change: opens the sheet on the form's author and answers the choice, or none when the
// sheet was closed without one or the page is gone by then.
QCoro::Task<std::optional<RouteAuthorChoice>> pickRouteAuthor(QPointer<QWidget> page, QString currentCreatorId);

}  // namespace vrex
