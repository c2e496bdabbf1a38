// A profile's contacts without a screen: which fields become contacts and in what order, the link
// each kind opens (only web, telephone and mail links, and the services only on their own hosts)
// and the text its tile shows; the hosts are settings.
#include "core/account/AppUser.h"
#include "core/config/AppConfig.h"
#include "core/profile/ProfileContact.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

// The same values as AppConfig's defaults, which the last test compares. Facebook has two hosts: a
// link on either is kept, while a bare handle opens on the long one.
const ContactHosts kHosts{.instagram = QStringLiteral("instagram.com"),
                          .telegram = QStringLiteral("t.me"),
                          .facebook = QStringLiteral("facebook.com"),
                          .facebookShort = QStringLiteral("fb.com"),
                          .whatsapp = QStringLiteral("wa.me")};

struct LinkCase {
    ContactKind kind;
    const char* value;
    const char* link;  // empty: no link
    const char* label;
};

class ContactLinkTest : public ::testing::TestWithParam<LinkCase> {};

// Link and label are checked separately, because a contact without a link must still show its
// text: "call me" under whatsapp opens nothing but reads "call me".
TEST_P(ContactLinkTest, linksOnlyWhereItShouldAndShowsItsText)
{
    const LinkCase& c = GetParam();
    const ProfileContact contact{c.kind, QString::fromUtf8(c.value), 0};
    const std::optional<QUrl> link = contact.uri(kHosts);
    if (QByteArray(c.link).isEmpty()) {
        // The text after << is evaluated only when the check fails, which means link holds a
        // value, so it can be dereferenced here.
        EXPECT_FALSE(link.has_value()) << link->toString().toStdString();
    } else {
        ASSERT_TRUE(link.has_value());
        EXPECT_EQ(link->toString(), QString::fromUtf8(c.link));
        // Whatever was typed, only these kinds of link are handed to the system.
        const QString scheme = link->scheme();
        EXPECT_TRUE(scheme == "https" || scheme == "http" || scheme == "tel" || scheme == "mailto")
            << scheme.toStdString();
    }
    EXPECT_EQ(contact.label(kHosts), QString::fromUtf8(c.label));
}

// A link is kept only if its host is the service's own; otherwise the whole text is treated as a
// handle and put behind the service's host. A link on evil.test thus loses its scheme and becomes
// a path on the Instagram host. For whatsapp just digits remain, without a leading 00:
// "tel:+421-905" gives 421905, while a phone link keeps its "+" or its single leading 0. The
// websites and "other" have no host to fall back on, so what does not qualify there gets no link
// at all.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ContactLinkTest,
    ::testing::Values(
        // A handle with or without "@", and the site's own link with or without a scheme.
        LinkCase{ContactKind::instagram, "@bara", "https://instagram.com/bara", "@bara"},
        LinkCase{ContactKind::instagram, "  bara ", "https://instagram.com/bara", "@bara"},
        LinkCase{ContactKind::instagram, "instagram.com/bara", "https://instagram.com/bara", "@bara"},
        LinkCase{ContactKind::instagram, "https://www.instagram.com/bara/", "https://www.instagram.com/bara/", "@bara"},
        LinkCase{ContactKind::instagram, "HTTP://Instagram.COM/bara", "http://instagram.com/bara", "@bara"},
        // Look-alike hosts and links elsewhere stay on the service's host.
        LinkCase{ContactKind::instagram, "instagram.com.evil.test/bara",
                 "https://instagram.com/instagram.com.evil.test/bara", "@bara"},
        LinkCase{ContactKind::instagram, "notinstagram.com/bara", "https://instagram.com/notinstagram.com/bara", "@bara"},
        LinkCase{ContactKind::instagram, "https://evil.test/?instagram.com", "https://instagram.com/evil.test/?instagram.com",
                 "@evil.test"},
        LinkCase{ContactKind::instagram, "javascript:alert(1)", "https://instagram.com/javascript:alert(1)",
                 "@javascript:alert(1)"},
        LinkCase{ContactKind::instagram, "instagram.com", "https://instagram.com", "instagram.com"},
        LinkCase{ContactKind::telegram, "@bara_climbs", "https://t.me/bara_climbs", "@bara_climbs"},
        LinkCase{ContactKind::telegram, "t.me/bara", "https://t.me/bara", "@bara"},
        LinkCase{ContactKind::telegram, "https://t.me.evil.test/bara", "https://t.me/t.me.evil.test/bara", "@bara"},
        LinkCase{ContactKind::facebook, "facebook.com/bara.novak", "https://facebook.com/bara.novak", "@bara.novak"},
        LinkCase{ContactKind::facebook, "https://m.facebook.com/bara", "https://m.facebook.com/bara", "@bara"},
        LinkCase{ContactKind::facebook, "https://fb.com/bara", "https://fb.com/bara", "@bara"},
        LinkCase{ContactKind::facebook, "bara", "https://facebook.com/bara", "@bara"},
        // Telephone numbers keep their "+" and lose brackets, blanks and dashes.
        LinkCase{ContactKind::phone, "+421 (905) 123-456", "tel:+421905123456", "+421 (905) 123-456"},
        LinkCase{ContactKind::phone, "tel:0905 123 456", "tel:0905123456", "0905 123 456"},
        LinkCase{ContactKind::whatsapp, "00421 905 123 456", "https://wa.me/421905123456", "00421 905 123 456"},
        LinkCase{ContactKind::whatsapp, "tel:+421-905", "https://wa.me/421905", "+421-905"},
        LinkCase{ContactKind::whatsapp, "call me", "", "call me"},
        // Web sites: only http(s) with a host; the label is the host without "www.".
        LinkCase{ContactKind::website, "www.bara.example.com", "https://www.bara.example.com", "bara.example.com"},
        LinkCase{ContactKind::website, "https://bara.example.com/blog", "https://bara.example.com/blog", "bara.example.com"},
        LinkCase{ContactKind::website, "javascript:alert(1)", "", "javascript:alert(1)"},
        LinkCase{ContactKind::website, "file:///etc/passwd", "", "file:///etc/passwd"},
        LinkCase{ContactKind::website, "ftp://files.example.com", "", "ftp://files.example.com"},
        LinkCase{ContactKind::website, "bara example", "", "bara example"},
        LinkCase{ContactKind::climbSite, "8a.nu/user/bara", "https://8a.nu/user/bara", "8a.nu"},
        // Other: a web link or a mail address, else nothing to open.
        LinkCase{ContactKind::other, "bara@example.com", "mailto:bara@example.com", "bara@example.com"},
        LinkCase{ContactKind::other, "https://linktr.ee/bara", "https://linktr.ee/bara", "https://linktr.ee/bara"},
        LinkCase{ContactKind::other, "discord: bara#1234", "", "discord: bara#1234"},
        LinkCase{ContactKind::other, "javascript:alert(1)", "", "javascript:alert(1)"},
        LinkCase{ContactKind::other, "@bara", "", "@bara"},
        LinkCase{ContactKind::other, "bara@localhost", "", "bara@localhost"},
        LinkCase{ContactKind::other, "https://bara.example.com/a b", "", "https://bara.example.com/a b"}),
    [](const ::testing::TestParamInfo<LinkCase>& info) {
        // GoogleTest needs unique names made of letters, digits and underscores. The kind repeats,
        // so the index, which runs through the whole table, tells the cases apart: the first is
        // instagram0. A kind's name must therefore contain no blanks or dashes.
        return contactKindName(info.param.kind).toStdString() + std::to_string(info.index);
    });

// The "@" is dropped for the link and put back for the label, so both spellings open the path
// /bara and read "@bara".
TEST(ProfileContactTest, theSameHandleWithAndWithoutAtLinksAndReadsAlike)
{
    const ProfileContact with{ContactKind::instagram, QStringLiteral("@bara"), 0};
    const ProfileContact without{ContactKind::instagram, QStringLiteral("bara"), 0};
    EXPECT_EQ(with.uri(kHosts), without.uri(kHosts));
    EXPECT_EQ(with.label(kHosts), without.label(kHosts));
}

TEST(ProfileContactTest, hostsMatchThemselvesAndTheirSubdomainsOnly)
{
    EXPECT_TRUE(hostIsOrUnder(QStringLiteral("instagram.com"), QStringLiteral("instagram.com")));
    // Letter case and a dot at the end of the host make no difference.
    EXPECT_TRUE(hostIsOrUnder(QStringLiteral("WWW.Instagram.com."), QStringLiteral("instagram.com")));
    // The known host at the start of a longer name does not count, nor at its end unless a dot
    // comes before it; a plain startsWith or endsWith would let these two through.
    EXPECT_FALSE(hostIsOrUnder(QStringLiteral("instagram.com.evil.test"), QStringLiteral("instagram.com")));
    EXPECT_FALSE(hostIsOrUnder(QStringLiteral("notinstagram.com"), QStringLiteral("instagram.com")));
    // An empty string on either side matches nothing, so a blank setting does not accept every
    // host.
    EXPECT_FALSE(hostIsOrUnder(QString(), QStringLiteral("instagram.com")));
    EXPECT_FALSE(hostIsOrUnder(QStringLiteral("instagram.com"), QString()));
}

TEST(ProfileContactTest, theProfilesFieldsInTheirOrderWithoutBlanksThenTheClimbingSites)
{
    // telegram, facebook and climbProfile2 are blank or empty and must leave no gap, and
    // displayName is not a contact. The fields stand in another order than the expected contacts,
    // so the order has to come from ProfileContact::of.
    const AppUser user = AppUser::fromMap({{"displayName", "Bara"},
                                           {"telegram", "   "},
                                           {"phoneNumber", "+421 905"},
                                           {"instagram", " bara "},
                                           {"otherContact", "bara@example.com"},
                                           {"website", "bara.example.com"},
                                           {"facebook", ""},
                                           {"climbProfile1", "8a.nu/bara"},
                                           {"climbProfile2", "  "},
                                           {"climbProfile3", "thecrag.com/bara"}});
    const std::vector<ProfileContact> contacts = ProfileContact::of(user);
    // Values stay as typed: " bara " keeps its blanks here, and uri() and label() do the trimming.
    // The last number is the colour slot: climbProfile3 gets 1, not 2, since climbProfile2 is
    // blank.
    const std::vector<ProfileContact> expected{
        {ContactKind::instagram, QStringLiteral(" bara "), 0},
        {ContactKind::website, QStringLiteral("bara.example.com"), 0},
        {ContactKind::phone, QStringLiteral("+421 905"), 0},
        {ContactKind::other, QStringLiteral("bara@example.com"), 0},
        // The colour slots follow the closed-up list.
        {ContactKind::climbSite, QStringLiteral("8a.nu/bara"), 0},
        {ContactKind::climbSite, QStringLiteral("thecrag.com/bara"), 1},
    };
    EXPECT_EQ(contacts, expected);
    const std::vector<ProfileContact> withoutSites = ProfileContact::of(user, false);
    // The first four are the contacts before the climbing sites; the 4 has to change if a field is
    // added to the expected list above.
    EXPECT_EQ(withoutSites, std::vector<ProfileContact>(expected.begin(), expected.begin() + 4));
}

TEST(ProfileContactTest, kindsHaveStableNames)
{
    // The kinds are listed by hand, so a new one is covered only once it is added here.
    for (ContactKind kind : {ContactKind::instagram, ContactKind::telegram, ContactKind::facebook, ContactKind::phone,
                             ContactKind::whatsapp, ContactKind::website, ContactKind::other, ContactKind::climbSite}) {
        EXPECT_EQ(contactKindFromName(contactKindName(kind)), kind);
    }
    EXPECT_EQ(contactKindName(ContactKind::climbSite), QStringLiteral("climbSite"));
    // The lookup is case-sensitive and gives nullopt for an unknown name instead of falling back
    // to some kind.
    EXPECT_EQ(contactKindFromName(QStringLiteral("Instagram")), std::nullopt);
}

TEST(ProfileContactTest, theServicesHostsAreSettings)
{
    // Holds only while the environment of the test run does not set a different host.
    EXPECT_EQ(AppConfig::contactHosts(), kHosts);
    qputenv("VREX_INSTAGRAM_HOST", "Photos.Example.TEST");
    // The environment is read again on this call, with no copy kept from the one above. The
    // variable belongs to the whole process, so it is removed before the checks and later tests
    // see the default again.
    const ContactHosts hosts = AppConfig::contactHosts();
    qunsetenv("VREX_INSTAGRAM_HOST");
    EXPECT_EQ(hosts.instagram, QStringLiteral("photos.example.test"));
    const ProfileContact handle{ContactKind::instagram, QStringLiteral("@bara"), 0};
    EXPECT_EQ(handle.uri(hosts)->toString(), QStringLiteral("https://photos.example.test/bara"));
    // The former host is now just another site.
    const ProfileContact former{ContactKind::instagram, QStringLiteral("instagram.com/bara"), 0};
    // The old host is now merely part of a path behind the new one, just as an unknown site is in
    // the table of links.
    EXPECT_EQ(former.uri(hosts)->host(), QStringLiteral("photos.example.test"));
}

}  // namespace
}  // namespace vrex::testing
