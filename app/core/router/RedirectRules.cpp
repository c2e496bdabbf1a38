// The redirect's decision and the remembered target: pure functions of RouterSession.
#include "core/router/AuthPages.h"
#include "core/router/RouterSession.h"
#include "platform/router/Location.h"

#include <QUrl>

namespace vrex {

namespace {

const QString kSplash = QStringLiteral("/splash");
const QString kOnboarding = QStringLiteral("/onboarding");
const QString kLogin = QStringLiteral("/login");
const QString kTrust = QStringLiteral("/trust-disclaimer");
const QString kWelcome = QStringLiteral("/welcome");
const QString kHome = QStringLiteral("/home");
const QString kFrom = QStringLiteral("from");
constexpr qsizetype kMaxTargetLength = 2048;

QString withFromValue(const QString& target, const QString& from)
{
    router::Location location;
    location.path = target;
    return location.withQueryParameter(kFrom, from).toString();
}

// The target, remembering where the user wanted to go (unless that was nowhere or an auth page).
QString withFrom(const QString& target, const QString& fullLocation)
{
    if (fullLocation.isEmpty() || fullLocation == QLatin1String("/")) return target;
    if (isAuthPage(router::Location::parse(fullLocation).path)) return target;
    return withFromValue(target, fullLocation);
}

// The target, passing on what the current auth page remembers.
QString carryFrom(const QString& target, const QString& fullLocation)
{
    const auto from = router::Location::parse(fullLocation).queryParameter(kFrom);
    if (from && !from->isEmpty()) return withFromValue(target, *from);
    return target;
}

// The rule of an auth step that is pending: stay on its page, move there from another auth page
// carrying what it remembers, or move there from anywhere else remembering where that was.
std::optional<QString> pendingStep(const QString& page, const RedirectFacts& facts)
{
    if (facts.path == page) return std::nullopt;
    if (isAuthPage(facts.path)) return carryFrom(page, facts.fullLocation);
    return withFrom(page, facts.fullLocation);
}

bool hasDotSegment(const QString& path)
{
    for (const QString& segment : path.split(u'/')) {
        if (segment == QLatin1String(".") || segment == QLatin1String("..")) return true;
    }
    return false;
}

}  // namespace

std::optional<QString> RouterSession::resolveRedirect(const RedirectFacts& facts)
{
    if (facts.loading) {
        if (facts.path == kSplash) return std::nullopt;
        return withFrom(kSplash, facts.fullLocation);
    }
    if (!facts.signedIn) {
        if (facts.path != kOnboarding && facts.path != kLogin) {
            const QString target = facts.onboardingSeen ? kLogin : kOnboarding;
            if (isAuthPage(facts.path)) return carryFrom(target, facts.fullLocation);
            return withFrom(target, facts.fullLocation);
        }
        if (facts.path == kLogin && !facts.onboardingSeen) return carryFrom(kOnboarding, facts.fullLocation);
        return std::nullopt;
    }
    if (facts.trustPending) return pendingStep(kTrust, facts);
    if (facts.welcomePending) return pendingStep(kWelcome, facts);
    if (isAuthPage(facts.path)) {
        const auto from = router::Location::parse(facts.fullLocation).queryParameter(kFrom);
        return safeTarget(from.value_or(QString())).value_or(kHome);
    }
    return std::nullopt;
}

std::optional<QString> RouterSession::safeTarget(const QString& value)
{
    if (value.isEmpty() || value.size() > kMaxTargetLength) return std::nullopt;
    // Browsers read a backslash as a slash ("/\\host" is "//host"); control characters and blanks
    // have no place in a location the application made.
    for (const QChar c : value) {
        if (c == u'\\' || c.isSpace() || c.category() == QChar::Other_Control) return std::nullopt;
    }
    // Two leading slashes start an authority, even an empty one ("///host" is read as a host by
    // browsers).
    if (value.startsWith(QLatin1String("//"))) return std::nullopt;
    const QUrl url(value, QUrl::StrictMode);
    if (!url.isValid() || !url.scheme().isEmpty() || !url.authority().isEmpty()) return std::nullopt;
    const QString rawPath = url.path(QUrl::FullyEncoded);
    const QString decodedPath = url.path(QUrl::FullyDecoded);
    if (!rawPath.startsWith(u'/') || rawPath.startsWith(QLatin1String("//"))) return std::nullopt;
    if (decodedPath.startsWith(QLatin1String("//")) || decodedPath.contains(u'\\')) return std::nullopt;
    if (hasDotSegment(rawPath) || hasDotSegment(decodedPath)) return std::nullopt;
    // The page it names as the router will see it: decoded, without empty segments.
    const QString page = u'/' + decodedPath.split(u'/', Qt::SkipEmptyParts).join(u'/');
    if (isAuthPage(page)) return std::nullopt;
    return url.toString(QUrl::FullyEncoded);
}

}  // namespace vrex
