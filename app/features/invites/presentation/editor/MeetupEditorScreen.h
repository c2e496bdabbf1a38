#pragma once

// The page of "/meetups/new" and "/meetups/:inviteId/edit": the category, the place (typed or
// picked from the walls), the day and optional time, who sees it, the ways to be reached from the
// profile, the text and an optional photo, then publish. An edit shows the climber while the
// meetup loads, the error view when it failed and "This invite no longer exists." for a missing or
// foreign one. Leaving a changed form asks first (Escape and the close button alike); while a save
// runs, pops pass and the close button does nothing.
#include "core/walls/WallEntity.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/dialogs/DateTimePickers.h"
#include "features/invites/domain/MeetupForm.h"
#include "platform/providers/AsyncValue.h"

#include <QSet>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

class QStackedLayout;
class QVBoxLayout;

namespace vrex::router {
struct RouteState;
}

namespace vrex {

class FormTextField;
class GradientButton;
class HitArea;
class LeaveGuard;
class MeetupCategoryPill;
class MeetupContactChip;
class MeetupNoContactCard;
class MeetupPhotoPreview;
class MeetupPickerTile;
class SegmentedControl;
class StyledText;
class VrexSoftButton;
class WrapRow;

namespace meetupEditorMetrics {
inline constexpr double maxWidth = 640;
inline constexpr int side = 16;
inline constexpr int top = 12;
inline constexpr int bottom = 40;
inline constexpr int loaderSize = 56;
// Room kept around a field scrolled to for its error: its heading above it stays in view.
inline constexpr int revealMargin = 56;
inline constexpr int sectionTop = 22;
inline constexpr int headingGap = 10;
inline constexpr double hintSize = 13;
inline constexpr double hintLineHeight = 1.35;
inline constexpr int pillGap = 8;
inline constexpr int tileGap = 10;
inline constexpr int dayShare = 3;
inline constexpr int timeShare = 2;
inline constexpr double errorSize = 13;
inline constexpr double noteSize = 13;
inline constexpr int textLines = 4;
inline constexpr double counterSize = 12;
inline constexpr int publishGap = 28;
inline constexpr int publishHeight = 54;
inline constexpr int buttonHeight = 48;
}  // namespace meetupEditorMetrics

// The questions the page asks; each may be replaced (tests answer them without dialogs).
struct MeetupEditorPickers {
    DatePickerFn date;
    TimePickerFn time;
    std::function<QCoro::Task<std::optional<WallEntity>>(QWidget* context)> wall;
    // The gallery sheet, then the image picker (at most 1600 px, JPEG 82): the picked file or none.
    std::function<QCoro::Task<std::optional<QString>>(QWidget* context)> photo;

    // The app's own: the kit's pickers, the wall place sheet, the gallery sheet and image picker.
    static MeetupEditorPickers standard();
};

// The question before a changed form is left: the new meetup's or the edit's texts, Stay and the
// red discard; true only for the discard button.
QCoro::Task<bool> confirmMeetupLeave(QWidget* context, bool editing);

class MeetupEditorScreen : public QWidget {
    Q_OBJECT
public:
    enum class Frame { empty, loading, error, notFound, form };

    explicit MeetupEditorScreen(std::optional<QString> inviteId, QWidget* parent = nullptr);
    ~MeetupEditorScreen() override;

    void setPickers(MeetupEditorPickers pickers) { pickers_ = std::move(pickers); }

    Frame frame() const { return frame_; }
    const MeetupForm& form() const { return form_; }
    bool isSaving() const { return saving_; }
    QString title() const;
    QString frameText() const;
    // The contacts offered now, in order.
    const std::vector<ProfileContact>& offeredContacts() const { return offered_; }

    // The form's parts (null before the form is shown).
    const std::vector<MeetupCategoryPill*>& categoryPills() const { return pills_; }
    FormTextField* placeField() const { return place_; }
    VrexSoftButton* pickWallButton() const { return pickWall_; }
    MeetupPickerTile* dayTile() const { return dayTile_; }
    MeetupPickerTile* timeTile() const { return timeTile_; }
    StyledText* dateError() const { return dateError_; }
    SegmentedControl* visibilityControl() const { return visibility_; }
    StyledText* friendsNote() const { return friendsNote_; }
    MeetupNoContactCard* noContactCard() const { return noContact_; }
    const std::vector<MeetupContactChip*>& contactChips() const { return contactChips_; }
    MeetupContactChip* infoChip() const { return infoChip_; }
    MeetupContactChip* noContactChip() const { return noContactChip_; }
    FormTextField* textField() const { return text_; }
    PlainScrollArea* scrollArea() const { return scroll_; }
    StyledText* counter() const { return counter_; }
    VrexSoftButton* addPhotoButton() const { return addPhoto_; }
    MeetupPhotoPreview* photoPreview() const { return preview_; }
    GradientButton* publishButton() const { return publish_; }
    HitArea* closeButton() const { return close_; }
    LeaveGuard* leaveGuard() const { return guard_; }
    // Whether the place field shows the building of a picked wall (else the pin).
    bool placeShowsWall() const;

    // The actions of the page's controls.
    QCoro::Task<> pickDate();
    QCoro::Task<> pickTime();
    QCoro::Task<> pickWall();
    QCoro::Task<> pickPhoto();
    QCoro::Task<> save();
    void confirmLeave();

private:
    void userChanged(const std::optional<AppUser>& user);
    void inviteChanged(const providers::AsyncValue<std::optional<Invite>>& value);
    void profileChanged(const providers::AsyncValue<std::optional<AppUser>>& value);
    void friendsChanged(const providers::AsyncValue<QSet<QString>>& value);
    void showFrame(Frame frame, std::exception_ptr error = nullptr);
    void buildForm();
    void refresh();
    void rebuildContacts();
    void refreshContacts();
    void refreshPhoto();
    void refreshFriends();
    void showErrors(const MeetupValidation& validation);
    // Scrolls the first field that shows an error into view and gives it the keyboard.
    void revealFirstError(const MeetupValidation& validation);
    QString errorText(std::optional<MeetupFieldError> error) const;
    QWidget* makeShell(QWidget* body, bool withGuard);

    std::optional<QString> inviteId_;
    MeetupEditorPickers pickers_;
    MeetupForm form_;
    Frame frame_ = Frame::empty;
    bool saving_ = false;
    bool syncing_ = false;
    QString uid_;
    std::optional<AppUser> profile_;
    bool profileWatched_ = false;
    std::optional<QSet<QString>> friends_;
    std::vector<ProfileContact> offered_;
    QString frameText_;

    QStackedLayout* pages_;
    QWidget* blankPage_ = nullptr;
    QWidget* framePage_ = nullptr;
    StyledText* frameTitle_ = nullptr;
    QWidget* formPage_ = nullptr;
    LeaveGuard* guard_ = nullptr;
    StyledText* formTitle_ = nullptr;
    HitArea* close_ = nullptr;
    PlainScrollArea* scroll_ = nullptr;
    QWidget* column_ = nullptr;
    std::vector<MeetupCategoryPill*> pills_;
    FormTextField* place_ = nullptr;
    VrexSoftButton* pickWall_ = nullptr;
    MeetupPickerTile* dayTile_ = nullptr;
    MeetupPickerTile* timeTile_ = nullptr;
    StyledText* dateError_ = nullptr;
    SegmentedControl* visibility_ = nullptr;
    StyledText* friendsNote_ = nullptr;
    MeetupNoContactCard* noContact_ = nullptr;
    QVBoxLayout* chipsSlot_ = nullptr;
    WrapRow* chips_ = nullptr;
    std::vector<MeetupContactChip*> contactChips_;
    MeetupContactChip* infoChip_ = nullptr;
    MeetupContactChip* noContactChip_ = nullptr;
    FormTextField* text_ = nullptr;
    StyledText* counter_ = nullptr;
    VrexSoftButton* addPhoto_ = nullptr;
    MeetupPhotoPreview* preview_ = nullptr;
    GradientButton* publish_ = nullptr;
    bool picking_ = false;
};

// The page of the route table's "MeetupEditorScreen": the argument inviteId edits that meetup,
// without it a new one.
QWidget* makeMeetupEditorScreen(const router::RouteState& state);

}  // namespace vrex
