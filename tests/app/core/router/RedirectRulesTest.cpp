// The redirect's decision (RouterSession::resolveRedirect) on the whole rule table, and the
// remembered target against open-redirect attempts.
#include "core/router/RouterSession.h"

#include <gtest/gtest.h>

namespace vrex {
namespace {

// One row of the table: the facts go in, the redirect target comes out, and the text names the row
// when it fails, since many rows share the same path.
struct RedirectCase {
    const char* what;
    RedirectFacts facts;
    // Empty means the user stays on the current page; otherwise this is the exact location to go
    // to, with its from value already encoded.
    std::optional<QString> expected;
};

// Facts for a sign-in state that is still unknown. The path has no query, while the full location
// keeps it, because the query has to survive in the remembered target.
RedirectFacts loading(const char* path, const char* full)
{
    // Designated initialisers must follow the order in which RedirectFacts declares its members,
    // and a member left out keeps its default.
    return {.loading = true, .path = path, .fullLocation = full};
}

// Facts for a visitor without an account session. The flag chooses between the two entry pages:
// for a wall, false leads to /onboarding and true to /login.
RedirectFacts signedOut(const char* path, const char* full, bool onboardingSeen)
{
    return {.path = path, .onboardingSeen = onboardingSeen, .fullLocation = full};
}

// Facts for a signed-in user. Without the two flags nothing is pending, which is the situation of
// the last group of rows. The flags are positional, trust first, so (false, true) means that only
// the welcome guide is pending.
RedirectFacts signedIn(const char* path, const char* full, bool trustPending = false, bool welcomePending = false)
{
    return {.path = path, .signedIn = true, .trustPending = trustPending, .fullLocation = full, .welcomePending = welcomePending};
}

// Shared by both tables with different meanings: no redirect in the first, a rejected target in
// the second.
const std::optional<QString> none;

// The groups follow the precedence of the rules, and some rows set two conditions at once to pin
// it, such as loading with a signed-in user. An ordinary page becomes the from value itself, so
// "?tag=a+b" is stored as "%3Ftag%3Da%2Bb" and the plus is not later read as a space. Between the
// entry pages an existing from is passed on instead of being nested: /login?from=%2Fwalls%2Fw1
// turns into /onboarding?from=%2Fwalls%2Fw1. An empty from is dropped.
TEST(ResolveRedirect, followsTheRuleTable)
{
    const RedirectCase cases[] = {
        // 1. The sign-in state is not known yet: the splash page, remembering the target.
        {"start-up at home", loading("/home", "/home"), "/splash?from=%2Fhome"},
        {"start-up at a wall with a query", loading("/walls/w1", "/walls/w1?tag=a+b"), "/splash?from=%2Fwalls%2Fw1%3Ftag%3Da%2Bb"},
        {"start-up at the root", loading("/", "/"), "/splash"},
        {"start-up at an auth page", loading("/login", "/login?from=%2Fhome"), "/splash"},
        {"on the splash page", loading("/splash", "/splash?from=%2Fhome"), none},
        {"loading wins over a signed-in user", RedirectFacts{.loading = true, .path = "/home", .signedIn = true, .fullLocation = "/home"},
         "/splash?from=%2Fhome"},
        // 2. Nobody signed in.
        {"first run at a wall", signedOut("/walls/w1", "/walls/w1?tag=crimp", false), "/onboarding?from=%2Fwalls%2Fw1%3Ftag%3Dcrimp"},
        {"after onboarding at a wall", signedOut("/walls/w1", "/walls/w1?tag=crimp", true), "/login?from=%2Fwalls%2Fw1%3Ftag%3Dcrimp"},
        {"from the splash carrying from", signedOut("/splash", "/splash?from=%2Fwalls%2Fw1", false), "/onboarding?from=%2Fwalls%2Fw1"},
        {"from the splash without from", signedOut("/splash", "/splash", true), "/login"},
        {"from the trust page carrying from", signedOut("/trust-disclaimer", "/trust-disclaimer?from=%2Fhome", true),
         "/login?from=%2Fhome"},
        {"from the welcome page, empty from", signedOut("/welcome", "/welcome?from=", false), "/onboarding"},
        {"on onboarding", signedOut("/onboarding", "/onboarding?from=%2Fhome", false), none},
        {"on onboarding after it was seen", signedOut("/onboarding", "/onboarding", true), none},
        {"on login before onboarding", signedOut("/login", "/login?from=%2Fwalls%2Fw1", false), "/onboarding?from=%2Fwalls%2Fw1"},
        {"on login", signedOut("/login", "/login?from=%2Fwalls%2Fw1", true), none},
        // 3. Signed in, trust notice or consent pending.
        {"trust at a wall", signedIn("/walls/w1", "/walls/w1", true), "/trust-disclaimer?from=%2Fwalls%2Fw1"},
        {"trust from login carrying from", signedIn("/login", "/login?from=%2Fwalls%2Fw1", true),
         "/trust-disclaimer?from=%2Fwalls%2Fw1"},
        {"trust from splash without from", signedIn("/splash", "/splash", true), "/trust-disclaimer"},
        {"on the trust page", signedIn("/trust-disclaimer", "/trust-disclaimer?from=%2Fhome", true, true), none},
        {"trust before welcome", signedIn("/welcome", "/welcome", true, true), "/trust-disclaimer"},
        {"trust before the panel guard", signedIn("/comp-panel", "/comp-panel", true), "/trust-disclaimer?from=%2Fcomp-panel"},
        // 4. Signed in, welcome guide pending.
        {"welcome at home", signedIn("/home", "/home", false, true), "/welcome?from=%2Fhome"},
        {"welcome from trust carrying from", signedIn("/trust-disclaimer", "/trust-disclaimer?from=%2Fwalls%2Fw1", false, true),
         "/welcome?from=%2Fwalls%2Fw1"},
        {"on the welcome page", signedIn("/welcome", "/welcome?from=%2Fhome", false, true), none},
        // 5. Signed in, nothing pending.
        {"back to the remembered wall", signedIn("/login", "/login?from=%2Fwalls%2Fw1%3Ftag%3Dcrimp"), "/walls/w1?tag=crimp"},
        {"remembered target after welcome", signedIn("/welcome", "/welcome?from=%2Fglossary%3Fcategory%3Dgrades"),
         "/glossary?category=grades"},
        {"splash without from", signedIn("/splash", "/splash"), "/home"},
        {"from with a host", signedIn("/login", "/login?from=https%3A%2F%2Fevil.example%2Fwalls"), "/home"},
        {"from naming an auth page", signedIn("/login", "/login?from=%2Fonboarding"), "/home"},
        {"from not starting with a slash", signedIn("/login", "/login?from=walls%2Fw1"), "/home"},
        {"an ordinary page", signedIn("/walls/w1", "/walls/w1?tag=crimp"), none},
        {"the root", signedIn("/", "/"), none},
    };
    for (const RedirectCase& c : cases) {
        // The decision is a static function of the facts alone, so the rows need no session or
        // router and do not depend on their order.
        EXPECT_EQ(RouterSession::resolveRedirect(c.facts), c.expected) << c.what;
    }
}

// An accepted target comes back unchanged, with its query, fragment and percent-encoding intact.
// The auth page rows show that comparing the raw text would not be enough: "/%6Cogin" is /login
// once decoded, and "/walls/../login" is /login once the dot segments are resolved. A leading
// slash has to be literal, so "%2Fwalls" is refused.
TEST(SafeTarget, acceptsOnlyPathsOfThisApplication)
{
    // The value is a QString, not a literal, because the overlong row is built at run time: 7
    // characters of "/walls/" plus 3000 more.
    const struct {
        QString value;
        std::optional<QString> expected;
    } cases[] = {
        {"/walls/w1", "/walls/w1"},
        {"/walls/w1?tag=crimp&sector=s2#top", "/walls/w1?tag=crimp&sector=s2#top"},
        {"/walls/w%C4%8D", "/walls/w%C4%8D"},
        {"/home", "/home"},
        // Other hosts and schemes.
        {"https://evil.example/walls", none},
        {"http:/evil.example", none},
        {"//evil.example/walls", none},
        {"///evil.example", none},
        {"javascript:alert(1)", none},
        {"mailto:someone@example.com", none},
        // Backslashes, which browsers read as slashes, and their encodings.
        {"/\\evil.example", none},
        {"\\\\evil.example", none},
        {"/%5Cevil.example", none},
        {"/%2F%2Fevil.example", none},
        {"/%2f/evil.example", none},
        // Not a path of the application.
        {"", none},
        {"walls/w1", none},
        {"%2Fwalls", none},
        {"?from=/home", none},
        {" /home", none},
        {"/home\n", none},
        {"/wa lls", none},
        // Auth pages, however spelled.
        {"/login", none},
        {"/splash?from=%2Fhome", none},
        {"/trust-disclaimer/", none},
        {"//welcome", none},
        {"/%6Cogin", none},
        {"/./login", none},
        {"/walls/../login", none},
        {"/walls/%2E%2E/onboarding", none},
        // Overlong.
        {"/walls/" + QString(3000, u'w'), none},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RouterSession::safeTarget(c.value), c.expected) << c.value.toStdString();
    }
}

}  // namespace
}  // namespace vrex
