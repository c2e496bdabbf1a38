/*
 * Checks the percent-encoding of text for use inside an address, and the mail links built with it.
 * One table pairs plain text with its encoded form and is checked in both directions. The mail
 * links are compared as strings and then parsed again with Qt, which shows that subject and body
 * arrive as they were given and that nothing in them becomes a field of its own.
 */
#include "core/utils/UriComponent.h"

#include "tests/support/Printers.h"

#include <gtest/gtest.h>

#include <QUrl>
#include <QUrlQuery>

using namespace vrex;

namespace {

struct EncodedCase {
    QString text;
    QString encoded;
};

// Built on the first call and kept, so the returned reference stays valid for the rest of the run.
const std::vector<EncodedCase>& encodedCases()
{
    static const std::vector<EncodedCase> cases = {
        {QString(), QString()},
        {QStringLiteral("plain"), QStringLiteral("plain")},
        {QStringLiteral("two words"), QStringLiteral("two%20words")},
        {QStringLiteral("a+b"), QStringLiteral("a%2Bb")},
        {QStringLiteral("a&b=c"), QStringLiteral("a%26b%3Dc")},
        {QStringLiteral("what?#top"), QStringLiteral("what%3F%23top")},
        {QStringLiteral("a+b&c=d?e#f"), QStringLiteral("a%2Bb%26c%3Dd%3Fe%23f")},
        {QStringLiteral("a/b;c,d:e@f$g"), QStringLiteral("a%2Fb%3Bc%2Cd%3Ae%40f%24g")},
        {QStringLiteral("100% [x] {y} <z> \"q\" \\ ^ ` |"),
         QStringLiteral("100%25%20%5Bx%5D%20%7By%7D%20%3Cz%3E%20%22q%22%20%5C%20%5E%20%60%20%7C")},
        {QStringLiteral("kept: -_.!~*'()"), QStringLiteral("kept%3A%20-_.!~*'()")},
        {QStringLiteral("line\nbreak\r\nend\t"), QStringLiteral("line%0Abreak%0D%0Aend%09")},
        {QStringLiteral("Slovník – chýba"), QStringLiteral("Slovn%C3%ADk%20%E2%80%93%20ch%C3%BDba")},
        {QStringLiteral("„Dôvod“"), QStringLiteral("%E2%80%9ED%C3%B4vod%E2%80%9C")},
        {QString::fromUtf8("\xF0\x9F\xA7\x97"), QStringLiteral("%F0%9F%A7%97")},  // outside the BMP: 4 bytes
    };
    return cases;
}

}  // namespace

// Letters, digits and - _ . ! ~ * ' ( ) stay as they are. Anything else becomes one %XX per UTF-8
// byte, so "ô" gives %C3%B4 and the dash "–" gives %E2%80%93.
TEST(UriComponent, keepsTheComponentSetAndEncodesEveryOtherCharacterAsItsUtf8Bytes)
{
    for (const EncodedCase& c : encodedCases()) {
        EXPECT_EQ(uriComponent(c.text), c.encoded) << c.text.toStdString();
        // This tests the table, not the function: the expected text must decode to the input,
        // which catches a slip in a hand-written row. The conversion to Latin-1 loses nothing, as
        // encoded text is plain ASCII.
        EXPECT_EQ(QUrl::fromPercentEncoding(c.encoded.toLatin1()), c.text) << c.text.toStdString();
    }
}

TEST(UriComponent, aMailLinkCarriesItsSubjectAndBodyWhateverTheyHold)
{
    struct Case {
        QString subject;
        QString body;
        QString expected;
    };
    // In the third row, unencoded text would split into four fields: subject, body, a second body
    // and cc. Spaces become %20 and a plus %2B, because some readers take a bare plus for a space.
    const std::vector<Case> cases = {
        {QStringLiteral("Hello"), QStringLiteral("Hi"), QStringLiteral("mailto:help@vrex.example?subject=Hello&body=Hi")},
        {QString(), QString(), QStringLiteral("mailto:help@vrex.example?subject=&body=")},
        // What would end the value or add a header stays inside it.
        {QStringLiteral("a&body=evil"), QStringLiteral("x&cc=evil@example.test#frag"),
         QStringLiteral("mailto:help@vrex.example?subject=a%26body%3Devil&body=x%26cc%3Devil%40example.test%23frag")},
        {QStringLiteral("1 + 1?"), QStringLiteral("Ahoj,\n\nDôvod (nepovinné):\n"),
         QStringLiteral("mailto:help@vrex.example?subject=1%20%2B%201%3F&body=Ahoj%2C%0A%0AD%C3%B4vod%20(nepovinn%C3%A9)%3A%0A")},
    };
    for (const Case& c : cases) {
        const QString link = mailLink(QStringLiteral("help@vrex.example"), c.subject, c.body);
        EXPECT_EQ(link, c.expected) << c.subject.toStdString();
        const QUrl url(link, QUrl::StrictMode);
        // Strict mode refuses malformed addresses instead of repairing them, and the checks below
        // make sense only for a valid one.
        ASSERT_TRUE(url.isValid()) << link.toStdString();
        EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
        EXPECT_EQ(url.path(), QStringLiteral("help@vrex.example"));
        const QUrlQuery query(url);
        // Two fields are expected even when both values are empty, since the keys are still
        // written.
        EXPECT_EQ(query.queryItems().size(), 2) << link.toStdString();
        // Full decoding is needed for the comparison; the default form would leave some characters
        // percent-encoded.
        EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), c.subject);
        EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), c.body);
    }
}
