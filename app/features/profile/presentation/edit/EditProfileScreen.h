#pragma once

// The page of /profile/edit: the signed-in user's photo, name, about-me text, six contacts and up
// to three climbing-site links. The texts are saved together with "Save profile" through the
// session's account actions (only changed fields besides the name); the photo is changed or
// removed at once. Leaving with unsaved edits asks first (save, discard, keep editing); every way
// back (Escape, the menu's Back, the close button) takes that path.
#include "core/account/AppUser.h"
#include "core/widgets/FittedScrollArea.h"
#include "features/profile/domain/edit/EditProfileForm.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <array>
#include <exception>
#include <optional>

class QStackedWidget;

namespace vrex::router {
struct RouteState;
}

namespace vrex {

class FormTextField;
class GradientButton;
class HitArea;
class ProfileAvatarEditor;
class StyledText;

namespace editProfileMetrics {
inline constexpr double maxWidth = 640;
inline constexpr int sideExtra = 4;
inline constexpr int top = 8;
inline constexpr int bottom = 32;
inline constexpr int avatarGap = 28;
inline constexpr int sectionGap = 24;
inline constexpr int fieldGap = 14;
inline constexpr int sectionTitleGap = 10;
inline constexpr int subtitleGap = 4;
inline constexpr double subtitleSize = 13;
inline constexpr double counterSize = 12;
inline constexpr int counterGap = 4;
inline constexpr int bioLines = 4;
inline constexpr int contactSquare = 20;
inline constexpr double contactSquareRadius = 6;
inline constexpr int contactIcon = 13;
inline constexpr int loaderSize = 56;
}  // namespace editProfileMetrics

class EditProfileScreen : public QWidget {
    Q_OBJECT
public:
    explicit EditProfileScreen(QWidget* parent = nullptr);
    ~EditProfileScreen() override;

    const EditProfileForm& form() const { return form_; }
    FormTextField* field(ProfileField which) const { return fields_[static_cast<std::size_t>(which)]; }
    ProfileAvatarEditor* avatarEditor() const { return avatar_; }
    GradientButton* saveButton() const { return save_; }
    HitArea* closeButton() const { return close_; }
    StyledText* bioCounter() const { return bioCounter_; }
    // What the body shows now: nothing (signed out), the loader, the error or the form.
    QWidget* shownBody() const;
    QWidget* loaderView() const { return loader_; }
    QWidget* formView() const;
    bool isSaving() const { return saving_; }
    bool isPhotoBusy() const { return photoBusy_; }
    bool isLeaving() const { return leaving_; }

    // "Save profile": checks the name, writes the changes, and leaves after "Profile saved"; a
    // failure is told and keeps the edits. Nothing while signed out, saving or before the record.
    QCoro::Task<> save();
    // The avatar's tap: the photo sheet, then the picked photo uploaded or the photo removed.
    QCoro::Task<> changePhoto();
    // Every way back: nothing while saving; asks about unsaved edits, else leaves.
    QCoro::Task<> onBack();

private:
    void watchUser(const std::optional<QString>& uid);
    void showRecord(const std::optional<AppUser>& record);
    void showError(std::exception_ptr error);
    void fieldEdited(ProfileField which);
    void refreshClimbSites();
    void refreshBioCounter();
    void setSaving(bool saving);
    void setPhotoBusy(bool busy);
    void leave();
    QWidget* buildForm();
    FormTextField* makeField(ProfileField which, QWidget* parent);

    EditProfileForm form_;
    std::optional<QString> uid_;
    std::optional<AppUser> record_;
    bool saving_ = false;
    bool photoBusy_ = false;
    bool leaving_ = false;
    bool asking_ = false;
    bool syncing_ = false;
    QPointer<QObject> recordWatch_;
    HitArea* close_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QWidget* empty_ = nullptr;
    QWidget* loader_ = nullptr;
    QPointer<QWidget> error_;
    PlainScrollArea* scroll_ = nullptr;
    QWidget* column_ = nullptr;
    ProfileAvatarEditor* avatar_ = nullptr;
    std::array<FormTextField*, 11> fields_{};
    StyledText* bioCounter_ = nullptr;
    GradientButton* save_ = nullptr;
};

QWidget* makeEditProfileScreen(const router::RouteState& state);

}  // namespace vrex
