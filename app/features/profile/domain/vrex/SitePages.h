#pragma once

// The pages of the product's web site the application tab and the deletion sheet open (its host is
// a setting, AppConfig::siteHost).
#include <QString>

namespace vrex::sitePages {

inline constexpr char privacyPolicy[] = "/web/privacy-policy.html";
inline constexpr char terms[] = "/web/terms.html";
inline constexpr char contentReports[] = "/web/terms.html#dsa";
inline constexpr char accountDeletion[] = "/web/delete-account.html";
inline constexpr char webApp[] = "/web/";
inline constexpr char macDownload[] = "/mac/";

// "https://<site host><path>".
QString address(const char* path);

}  // namespace vrex::sitePages
