/*
 * Pins down how a location's text is split into path, query and segments and written back. Parsing
 * decodes the query, writing encodes it again, and the result is a normal form rather than the
 * original text. The last test covers repeated, absent and replaced parameters.
 */
#include "platform/router/Location.h"
#include "tests/support/Printers.h"

#include <gtest/gtest.h>

using vrex::router::encodeQueryComponent;
using vrex::router::Location;

TEST(Location, parsesPathQueryAndFragmentAndWritesThemBack)
{
    struct Case {
        QString text;
        QString path;
        QList<std::pair<QString, QString>> query;
        QString written;
    };
    // Text and written form differ where parsing normalises: a trailing slash goes, an empty text
    // becomes "/", a doubled leading slash becomes one, and a key without a value gains "=".
    const std::vector<Case> cases = {
        {"/walls/abc", "/walls/abc", {}, "/walls/abc"},
        {"/walls/abc/", "/walls/abc", {}, "/walls/abc"},
        {"", "/", {}, "/"},
        {"//home", "/home", {}, "/home"},
        {"/walls/abc?tag=crimp&sector=A", "/walls/abc", {{"tag", "crimp"}, {"sector", "A"}}, "/walls/abc?tag=crimp&sector=A"},
        {"/login?from=%2Fwalls%2Fabc%3Ftag%3Dx+y", "/login", {{"from", "/walls/abc?tag=x y"}},
         "/login?from=%2Fwalls%2Fabc%3Ftag%3Dx+y"},
        {"/glossary?category", "/glossary", {{"category", ""}}, "/glossary?category="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const Location location = Location::parse(c.text);
        EXPECT_EQ(location.path, c.path);
        EXPECT_EQ(location.query, c.query);
        EXPECT_EQ(location.toString(), c.written);
    }
}

TEST(Location, encodesQueryComponentsKeepingOnlyUnreservedCharacters)
{
    EXPECT_EQ(encodeQueryComponent("a-b.c_d~e"), "a-b.c_d~e");
    EXPECT_EQ(encodeQueryComponent("a b/c?d=e&f"), "a+b%2Fc%3Fd%3De%26f");
    // Encoding works on UTF-8 bytes, so é gives the two escapes C3 and A9, and a space becomes a
    // plus.
    EXPECT_EQ(encodeQueryComponent(QString::fromUtf8("lezenie é")), "lezenie+%C3%A9");
}

TEST(Location, queryParametersAndDecodedSegments)
{
    const Location location = Location::parse("/walls/a%20b?tag=x&tag=y");
    EXPECT_EQ(location.queryParameter("tag"), QString("x"));
    EXPECT_EQ(location.queryParameterAll("tag"), QStringList({"x", "y"}));
    EXPECT_EQ(location.queryParameter("sector"), std::nullopt);
    EXPECT_EQ(location.segments(), QStringList({"walls", "a b"}));
    // Setting a parameter replaces both earlier tags with a single one, and the path keeps its
    // escape.
    EXPECT_EQ(location.withQueryParameter("tag", "z").toString(), "/walls/a%20b?tag=z");
}
