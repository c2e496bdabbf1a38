#pragma once

// What the edit-profile page holds, without a screen: the text of each field, the value each
// untouched field last took over from the user record (its baseline), whether the first record (or
// the answer that there is none) has arrived, and from these the dirty test, the values a save
// sends, the name check and which climbing-site fields show.
#include "core/account/AppUser.h"
#include "core/account/ProfileChanges.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace vrex {

// The form's fields in screen order.
enum class ProfileField { name, bio, instagram, telegram, facebook, website, phone, other, climbSite1, climbSite2, climbSite3 };

inline constexpr std::array<ProfileField, 11> kProfileFields{
    ProfileField::name,    ProfileField::bio,   ProfileField::instagram,  ProfileField::telegram,
    ProfileField::facebook, ProfileField::website, ProfileField::phone,   ProfileField::other,
    ProfileField::climbSite1, ProfileField::climbSite2, ProfileField::climbSite3};

namespace editProfileLimits {
inline constexpr int nameMin = 2;
inline constexpr int nameMax = 40;
inline constexpr int bioMax = 200;
inline constexpr int fieldMax = 200;
inline constexpr int climbSites = 3;
}  // namespace editProfileLimits

// The input limit of a field in UTF-16 units.
int profileFieldLimit(ProfileField field);
// The climbing-site field at `index` (0 to 2).
ProfileField climbSiteField(int index);

// The record's value of each field: the display name, the bio, the six contacts, and the climbing
// sites as the closed-up list of the record's links; a missing value is the empty text.
std::array<QString, 11> profileFieldsOf(const AppUser& user);

// The trimmed name when its length is 2 to 40 UTF-16 units; none otherwise.
std::optional<QString> validProfileName(const QString& text);

class EditProfileForm {
public:
    const QString& text(ProfileField field) const { return texts_[index(field)]; }
    // The user's edit of a field.
    void setText(ProfileField field, const QString& text) { texts_[index(field)] = text; }
    std::optional<QString> baseline(ProfileField field) const { return baselines_[index(field)]; }
    bool initialised() const { return initialised_; }

    // Takes the record over: every field without a baseline, or whose text still equals it, takes
    // the record's value, which becomes its baseline; fields the user changed keep their text.
    // No record only marks the form initialised. The fields whose text changed, in screen order.
    std::vector<ProfileField> initFrom(const std::optional<AppUser>& record);

    // Some field's text differs from its baseline (a field without one, from the empty text).
    bool dirty() const;
    // None when the form is initialised and the field's text equals its baseline; else the text,
    // untrimmed.
    std::optional<QString> changed(ProfileField field) const;

    // What a save sends: the trimmed name always, each other field only when changed. When any
    // climbing-site field changed, all three go as the form shows them, so the stored links become
    // the list the user saw (an edited link never stays beside its old value).
    ProfileChanges changes() const;

    // Field 1 always; field 2 when it or field 1 holds a non-blank text; field 3 likewise with field 2.
    bool climbSiteShown(int index) const;

private:
    static std::size_t index(ProfileField field) { return static_cast<std::size_t>(field); }

    std::array<QString, 11> texts_;
    std::array<std::optional<QString>, 11> baselines_;
    bool initialised_ = false;
};

}  // namespace vrex
