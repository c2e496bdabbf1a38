#pragma once

// The outside climbing logbook ZaruvEv as this system knows it: where its site lives, the address
// its data is read from, the tag that marks what was brought over from it, and the profile a pasted
// link names. The app checks a link with the same rule the backend's import uses, so both agree on
// what is importable.
#include <QString>
#include <QUrl>

#include <optional>

namespace vrex::zaruvev {

// The site's host name (VREX_ZARUVEV_HOST; "zaruvev.sk" by default). Profile links name it.
QString siteHost();

// Where the logbook's data is read (VREX_ZARUVEV_URL; the site's own address by default). Tests
// and trials point it at a loopback fake.
QUrl dataBaseUrl();

// The `source` of ascents brought over from the logbook: the site's domain name.
QString importTag();

// The numeric profile id of a pasted link or number, or none: 1 to 9 digits on their own, or a
// link on the site "<host>/[xx/]user/<name>/<digits>" whose digits end the text or are followed by
// "/", "?" or "#". Letters match in either case.
std::optional<qint64> zaruvEvProfileId(const QString& text, const QString& host);
std::optional<qint64> zaruvEvProfileId(const QString& text);

}  // namespace vrex::zaruvev
