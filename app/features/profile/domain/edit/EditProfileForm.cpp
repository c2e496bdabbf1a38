/*
 * Keeps the form's texts apart from the record values they came from, and compares the two to tell
 * what the user edited. A record enters through initFrom, edits through setText, and dirty,
 * changed and changes read the result. Both arrays are indexed by the numeric value of
 * ProfileField, so the enum's order, kProfileFields and the size 11 have to change together.
 */
#include "features/profile/domain/edit/EditProfileForm.h"

#include <algorithm>

namespace vrex {

int profileFieldLimit(ProfileField field)
{
    switch (field) {
    case ProfileField::name:
        return editProfileLimits::nameMax;
    case ProfileField::bio:
        return editProfileLimits::bioMax;
    default:
        return editProfileLimits::fieldMax;
    }
}

ProfileField climbSiteField(int index)
{
    // Relies on the three climbing-site enumerators being neighbours; an index outside the range
    // is clamped, so 5 gives climbSite3.
    return static_cast<ProfileField>(static_cast<int>(ProfileField::climbSite1) + std::clamp(index, 0, 2));
}

std::array<QString, 11> profileFieldsOf(const AppUser& user)
{
    std::array<QString, 11> values;
    const auto put = [&values](ProfileField field, const QString& value) { values[static_cast<std::size_t>(field)] = value; };
    put(ProfileField::name, user.displayName);
    put(ProfileField::bio, user.bio.value_or(QString()));
    put(ProfileField::instagram, user.instagram.value_or(QString()));
    put(ProfileField::telegram, user.telegram.value_or(QString()));
    put(ProfileField::facebook, user.facebook.value_or(QString()));
    put(ProfileField::website, user.website.value_or(QString()));
    put(ProfileField::phone, user.phoneNumber.value_or(QString()));
    put(ProfileField::other, user.otherContact.value_or(QString()));
    for (int i = 0; i < editProfileLimits::climbSites; ++i)
        put(climbSiteField(i), i < user.climbProfiles.size() ? user.climbProfiles.at(i) : QString());
    return values;
}

std::optional<QString> validProfileName(const QString& text)
{
    const QString name = text.trimmed();
    // Measured after trimming, so " A " counts as 1 and gives none.
    if (name.size() < editProfileLimits::nameMin || name.size() > editProfileLimits::nameMax) return std::nullopt;
    return name;
}

std::vector<ProfileField> EditProfileForm::initFrom(const std::optional<AppUser>& record)
{
    std::vector<ProfileField> refreshed;
    if (record) {
        const std::array<QString, 11> values = profileFieldsOf(*record);
        for (const ProfileField field : kProfileFields) {
            const std::size_t i = index(field);
            // The old baseline stays too: with baseline "Ann", text "Anna" and a new record
            // "Anne", the field keeps "Anna" against "Ann" and still counts as edited.
            if (baselines_[i] && texts_[i] != *baselines_[i]) continue;  // the user's edit stays
            if (texts_[i] != values[i]) {
                texts_[i] = values[i];
                refreshed.push_back(field);
            }
            // Also reached when the text already matched, which gives such a field its first
            // baseline.
            baselines_[i] = values[i];
        }
    }
    initialised_ = true;
    return refreshed;
}

bool EditProfileForm::dirty() const
{
    for (std::size_t i = 0; i < texts_.size(); ++i) {
        if (texts_[i] != baselines_[i].value_or(QString())) return true;
    }
    return false;
}

std::optional<QString> EditProfileForm::changed(ProfileField field) const
{
    const std::size_t i = index(field);
    // A field without a baseline counts as changed even when it is empty, for instance after
    // initFrom was given no record.
    if (initialised_ && baselines_[i] && texts_[i] == *baselines_[i]) return std::nullopt;
    return texts_[i];
}

ProfileChanges EditProfileForm::changes() const
{
    ProfileChanges changes;
    // The length is not checked here; validProfileName does that separately.
    changes.displayName = text(ProfileField::name).trimmed();
    changes.bio = changed(ProfileField::bio);
    changes.phoneNumber = changed(ProfileField::phone);
    changes.telegram = changed(ProfileField::telegram);
    changes.instagram = changed(ProfileField::instagram);
    changes.facebook = changed(ProfileField::facebook);
    changes.website = changed(ProfileField::website);
    changes.otherContact = changed(ProfileField::other);
    bool climbSitesChanged = false;
    for (int i = 0; i < editProfileLimits::climbSites; ++i) climbSitesChanged = climbSitesChanged || changed(climbSiteField(i));
    if (climbSitesChanged) {
        changes.climbProfile1 = text(ProfileField::climbSite1);
        changes.climbProfile2 = text(ProfileField::climbSite2);
        changes.climbProfile3 = text(ProfileField::climbSite3);
    }
    return changes;
}

bool EditProfileForm::climbSiteShown(int index) const
{
    if (index <= 0) return true;
    if (index >= editProfileLimits::climbSites) return false;
    // Looks one field back only: with the texts "", "" and "x", field 2 is hidden while field 3
    // shows.
    return !text(climbSiteField(index)).trimmed().isEmpty() || !text(climbSiteField(index - 1)).trimmed().isEmpty();
}

}  // namespace vrex
