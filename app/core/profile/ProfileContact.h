#pragma once

// A climber's contacts as their profile shows them: what each kind links to and the text a tile
// shows. No widgets here.
#include "core/config/AppConfig.h"

#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace vrex {

struct AppUser;

enum class ContactKind { instagram, telegram, facebook, phone, whatsapp, website, other, climbSite };

// The kind's stable name ("instagram" … "climbSite"), as the meetups store it, and back (none for an
// unknown name).
QString contactKindName(ContactKind kind);
std::optional<ContactKind> contactKindFromName(const QString& name);

struct ProfileContact {
    ContactKind kind = ContactKind::other;
    // As the user typed it, not trimmed.
    QString value;
    // A climbing-site link's position among the user's links; 0 for every other kind.
    int index = 0;

    // The user's instagram, telegram, facebook, website, phoneNumber and otherContact, in that order,
    // each when its trimmed text is not empty; then, with climbSites, one climbSite contact per
    // climbing-profile link (index 0, 1, 2 in the closed-up list).
    static std::vector<ProfileContact> of(const AppUser& user, bool climbSites = true);

    // The link to open: only an http(s) address with a host, a "tel:" number or a "mailto:" address,
    // and for the services only one on their host; none when none can be built.
    std::optional<QUrl> uri(const ContactHosts& hosts = AppConfig::contactHosts()) const;
    // The text a tile shows: the number, "@" and the handle, the site's host, or the trimmed value.
    QString label(const ContactHosts& hosts = AppConfig::contactHosts()) const;

    bool operator==(const ProfileContact&) const = default;
};

// True when the host is the domain itself or one of its subdomains ("www.instagram.com" for
// "instagram.com"), ignoring letter case and one trailing dot; never for a look-alike such as
// "instagram.com.evil.test" or "notinstagram.com".
bool hostIsOrUnder(const QString& host, const QString& domain);

}  // namespace vrex
