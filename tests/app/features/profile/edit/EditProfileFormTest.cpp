// The edit-profile form without a screen: what it takes over from the user record, what a save
// sends, the name check and the climbing-site fields shown.
#include "features/profile/domain/edit/EditProfileForm.h"

#include <gtest/gtest.h>

using namespace vrex;

namespace {

// The record most tests start from. It leaves the phone, the photo and the second and third links
// unset, so the form has nothing to take over for them.
AppUser fullRecord()
{
    AppUser user;
    user.uid = QStringLiteral("u1");
    user.displayName = QStringLiteral("Jana Nová");
    user.bio = QStringLiteral("Slabs");
    user.telegram = QStringLiteral("@jana");
    user.instagram = QStringLiteral("jana.climbs");
    user.climbProfiles = {QStringLiteral("8a.nu/jana")};
    return user;
}

TEST(EditProfileFormTest, untouchedFieldsFollowTheRecordAndEditedOnesKeepTheUsersText)
{
    EditProfileForm form;
    EXPECT_FALSE(form.initialised());
    // initFrom returns the fields whose shown text it changed. The comparison covers the order
    // too: instagram comes before telegram, although the record above sets them the other way
    // round.
    const std::vector<ProfileField> first = form.initFrom(fullRecord());
    EXPECT_TRUE(form.initialised());
    EXPECT_EQ(first, (std::vector<ProfileField>{ProfileField::name, ProfileField::bio, ProfileField::instagram,
                                                ProfileField::telegram, ProfileField::climbSite1}));
    EXPECT_EQ(form.text(ProfileField::name), "Jana Nová");
    EXPECT_EQ(form.text(ProfileField::climbSite1), "8a.nu/jana");
    EXPECT_FALSE(form.dirty());

    form.setText(ProfileField::bio, QStringLiteral("Slabs and crimps"));
    EXPECT_TRUE(form.dirty());

    // The same profile changed on another device: the bio stays the user's, the rest follows.
    AppUser elsewhere = fullRecord();
    elsewhere.bio = QStringLiteral("Overhangs");
    elsewhere.telegram = QStringLiteral("@jana_n");
    elsewhere.photoUrl = QStringLiteral("https://files.example/a.jpg");
    // Three of the four differences are not reported or do not exist: the bio is being edited and
    // is passed over, the photo has no text field, and name and links are equal. Only telegram is
    // taken over.
    const std::vector<ProfileField> second = form.initFrom(elsewhere);
    EXPECT_EQ(second, std::vector<ProfileField>{ProfileField::telegram});
    EXPECT_EQ(form.text(ProfileField::bio), "Slabs and crimps");
    // An edited field keeps its old baseline as well as its text. The baseline is what counts as
    // unedited, so typing "Slabs" again makes the field clean, although the record already says
    // "Overhangs".
    EXPECT_EQ(form.baseline(ProfileField::bio), QStringLiteral("Slabs"));
    EXPECT_EQ(form.text(ProfileField::telegram), "@jana_n");
    EXPECT_EQ(form.baseline(ProfileField::telegram), QStringLiteral("@jana_n"));

    // Typed back to its baseline, the field is clean again and follows the record once more.
    form.setText(ProfileField::bio, QStringLiteral("Slabs"));
    EXPECT_FALSE(form.dirty());
    form.initFrom(elsewhere);
    EXPECT_EQ(form.text(ProfileField::bio), "Overhangs");

    // No record only marks the form initialised.
    EditProfileForm empty;
    EXPECT_TRUE(empty.initFrom(std::nullopt).empty());
    EXPECT_TRUE(empty.initialised());
    EXPECT_FALSE(empty.dirty());
}

TEST(EditProfileFormTest, aSaveSendsTheTrimmedNameAndOnlyTheChangedFields)
{
    EditProfileForm form;
    form.initFrom(fullRecord());

    // The name is sent even when nothing was edited. Every other member stays nullopt, which means
    // "leave as stored".
    ProfileChanges untouched;
    untouched.displayName = QStringLiteral("Jana Nová");
    EXPECT_EQ(form.changes(), untouched);

    form.setText(ProfileField::name, QStringLiteral("  Jana N.  "));
    form.setText(ProfileField::telegram, QString());
    form.setText(ProfileField::phone, QStringLiteral(" +421 900 000 000 "));
    ProfileChanges edited;
    edited.displayName = QStringLiteral("Jana N.");
    // Cleared: the empty text, which the repository turns into a deleted field.
    edited.telegram = QString();
    // Untrimmed: the repository trims.
    edited.phoneNumber = QStringLiteral(" +421 900 000 000 ");
    EXPECT_EQ(form.changes(), edited);
    // An empty text and nullopt are different answers: the first says that the user cleared the
    // field, the second that there is nothing to write.
    EXPECT_EQ(form.changed(ProfileField::telegram), QString());
    EXPECT_EQ(form.changed(ProfileField::bio), std::nullopt);
}

TEST(EditProfileFormTest, theClimbingSitesAreSavedAsTheClosedUpListTheFormShowed)
{
    // Only the second link is stored: the form shows it first.
    AppUser gap = fullRecord();
    // The record holds its links as a list without gaps, so the form cannot tell that this one was
    // stored under climbProfile2.
    gap.climbProfiles = {QStringLiteral("thecrag.com/jana")};
    EditProfileForm form;
    form.initFrom(gap);
    EXPECT_EQ(form.text(ProfileField::climbSite1), "thecrag.com/jana");
    EXPECT_EQ(form.changes().climbProfile1, std::nullopt) << "untouched links are not written";

    form.setText(ProfileField::climbSite1, QStringLiteral("thecrag.com/jana.n"));
    // Editing one link sends all three: the edited text for the first and an empty text for the
    // two others, which removes whatever was stored there.
    const ProfileChanges changes = form.changes();
    EXPECT_EQ(changes.climbProfile1, QStringLiteral("thecrag.com/jana.n"));
    // The old value under climbProfile2 goes, so the edited link is not kept beside it.
    EXPECT_EQ(changes.climbProfile2, QString());
    EXPECT_EQ(changes.climbProfile3, QString());
}

TEST(EditProfileFormTest, theNameIsTwoToFortyUnitsAfterTrimming)
{
    // valid is the trimmed name that may be saved, or nullopt where the name is refused, so one
    // comparison checks both the verdict and the trimming.
    struct Case {
        const char* name;
        QString text;
        std::optional<QString> valid;
    };
    // Four UTF-8 bytes make one surrogate pair in a QString, so size() counts 2. After 39 letters
    // that gives 41, which is refused; alone it gives 2, which is just enough.
    const QString emoji = QString::fromUtf8("\xF0\x9F\xA7\x97");  // two UTF-16 units
    const std::vector<Case> cases{
        {"one character", QStringLiteral("  J "), std::nullopt},
        {"two with spaces around", QStringLiteral("  ab  "), QStringLiteral("ab")},
        {"forty", QString(40, QLatin1Char('a')), QString(40, QLatin1Char('a'))},
        {"forty-one", QString(41, QLatin1Char('a')), std::nullopt},
        {"forty-one units by a letter of two", QString(39, QLatin1Char('a')) + emoji, std::nullopt},
        {"one letter of two units", emoji, emoji},
        {"blank", QStringLiteral("   "), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(validProfileName(c.text), c.valid);
    }
}

TEST(EditProfileFormTest, eachClimbingSiteShowsOnceThePreviousHoldsText)
{
    struct Case {
        const char* name;
        QString first, second, third;
        std::array<bool, 3> shown;
    };
    // The first field is shown in every case. A later one is shown when it or the one before it
    // holds more than blanks. With only "c" in the third, the second stays hidden, because both it
    // and the first are empty, while the third shows for its own text.
    const std::vector<Case> cases{
        {"all empty", "", "", "", {true, false, false}},
        {"only blanks", " ", "", "", {true, false, false}},
        {"the first", "a", "", "", {true, true, false}},
        {"the first two", "a", "b", "", {true, true, true}},
        {"only the second", "", "b", "", {true, true, true}},
        {"only the third", "", "", "c", {true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No record is taken over here: which fields are shown follows from the current texts
        // alone.
        EditProfileForm form;
        form.setText(ProfileField::climbSite1, c.first);
        form.setText(ProfileField::climbSite2, c.second);
        form.setText(ProfileField::climbSite3, c.third);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(form.climbSiteShown(i), c.shown[i]) << i;
    }
}

}  // namespace
