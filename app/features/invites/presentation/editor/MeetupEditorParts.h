#pragma once

// The meetup editor's small views: a category pill, a day or time tile, a contact chip, the card
// shown when the profile has no contact, and the photo preview.
#include "core/invites/Invite.h"
#include "core/profile/ProfileContact.h"
#include "core/widgets/Icons.h"
#include "core/widgets/KeyTapDetector.h"
#include "platform/async/ChangeNotifier.h"
#include "platform/motion/AnimationController.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace vrex {

class HitArea;
class ImageSource;
class StyledText;

namespace meetupEditorPartsMetrics {
inline constexpr int pillHeight = 40;
inline constexpr int pillPaddingX = 14;
inline constexpr int pillIcon = 18;
inline constexpr int pillGap = 8;
inline constexpr double pillTextSize = 14;
inline constexpr int tileHeight = 56;
inline constexpr double tileRadius = 14;
inline constexpr int tilePaddingX = 14;
inline constexpr int tileIcon = 20;
inline constexpr int tileGap = 10;
inline constexpr double tileTextSize = 14;
inline constexpr int clearSize = 32;
inline constexpr int clearIcon = 18;
inline constexpr int chipHeight = 36;
inline constexpr int chipPaddingX = 10;
inline constexpr int chipAvatar = 22;
inline constexpr double chipAvatarRadius = 6;
inline constexpr int chipAvatarIcon = 14;
inline constexpr int chipIcon = 18;
inline constexpr int chipGap = 8;
inline constexpr int chipLabelMax = 180;
inline constexpr double chipTextSize = 14;
inline constexpr double selectedTint = 0.12;
inline constexpr double photoRadius = 16;
inline constexpr int removeSize = 32;
inline constexpr int removeIcon = 18;
inline constexpr int removeInset = 8;
inline constexpr int noContactIcon = 28;
}  // namespace meetupEditorPartsMetrics

// One category: its icon and name; the chosen one filled with the category's gradient and white
// content, the others on the surface with a border and the icon in the category's accent. The
// change eases over 150 ms. A click, Enter or Space chooses it.
class MeetupCategoryPill : public KeyTapDetector {
    Q_OBJECT
public:
    MeetupCategoryPill(InviteCategory category, std::function<void()> onTap, QWidget* parent = nullptr);

    InviteCategory category() const { return category_; }
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    const QString& label() const { return label_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    InviteCategory category_;
    QString label_;
    bool selected_ = false;
    motion::AnimationController animation_;
    ListenerHandle animating_;
};

// A 56 px bordered tile: the icon in the accent colour and a bold text (two lines at most, muted
// as a placeholder); with a clear action, a compact clear button at its end.
class MeetupPickerTile : public KeyTapDetector {
    Q_OBJECT
public:
    MeetupPickerTile(Glyph icon, std::function<void()> onTap, QWidget* parent = nullptr);

    void setText(const QString& text, bool placeholder);
    const QString& text() const { return text_; }
    bool isPlaceholder() const { return placeholder_; }
    // None removes the button.
    void setOnClear(std::function<void()> onClear, const QString& tooltip = QString());
    HitArea* clearButton() const { return clear_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Glyph icon_;
    QString text_;
    bool placeholder_ = false;
    HitArea* clear_ = nullptr;
};

// A chip of the contact choice: a profile contact (its kind's gradient square and icon, its label),
// or a plain choice with an optional icon ("Info in the message", "No contact"). Selected: a
// brand-blue border and tint and the label in the accent colour. A click, Enter or Space toggles.
class MeetupContactChip : public KeyTapDetector {
    Q_OBJECT
public:
    // A profile contact.
    MeetupContactChip(ProfileContact contact, QString label, std::function<void()> onTap, QWidget* parent = nullptr);
    // A plain choice.
    MeetupContactChip(std::optional<Glyph> icon, QString label, std::function<void()> onTap, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    void setLabel(const QString& label);
    const QString& label() const { return label_; }
    std::optional<ContactKind> kind() const { return contact_ ? std::optional(contact_->kind) : std::nullopt; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<ProfileContact> contact_;
    std::optional<Glyph> icon_;
    QString label_;
    bool selected_ = false;
};

// The profile has no contact: an icon, the explanation and the button that opens the profile editor.
class MeetupNoContactCard : public QWidget {
    Q_OBJECT
public:
    MeetupNoContactCard(std::function<void()> onAdd, QWidget* parent = nullptr);
    KeyTapDetector* addButton() const { return add_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KeyTapDetector* add_;
};

// The photo at 16 : 9, cropped to fill, with rounded corners: a local file from disk or a stored
// photo through the shared network image cache. A click (Enter, Space) changes it; the round
// dark button at the top right removes it.
class MeetupPhotoPreview : public KeyTapDetector {
    Q_OBJECT
public:
    MeetupPhotoPreview(std::function<void()> onChange, std::function<void()> onRemove, QWidget* parent = nullptr);
    ~MeetupPhotoPreview() override;

    // The file wins over the address; the same one again keeps what was loaded.
    void setPhoto(const std::optional<QString>& file, const std::optional<QString>& url);
    bool hasImage() const;
    HitArea* removeButton() const { return remove_; }
    const QString& identity() const { return identity_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width * 9 / 16; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::shared_ptr<ImageSource> source_;
    ListenerHandle listening_;
    QString identity_;
    HitArea* remove_;
};

}  // namespace vrex
