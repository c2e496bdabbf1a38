#pragma once

#include "app/l10n/Locale.h"

#include <QMap>
#include <QString>

namespace vrex {

namespace l10n {
class AppLocalizations;
}

// The 37 titles of the host's menu bar: the 32 of MacMenuTitles for the locale, and the five tab
// titles from the catalogue ("view.home" navHome, "view.walls" navSpraywall, "view.training"
// training_section, "view.meetups" navMeetups, "view.profile" navProfile).
QMap<QString, QString> hostMenuTitles(const l10n::Locale& locale, const l10n::AppLocalizations& catalogue);

// Keeps the host's menu titles in the application's language: sync() sends the titles whenever
// they differ from those it sent last (so the first call always sends and a call in the same
// language sends nothing). The menu binder calls it at every build.
class MenuTitleSync {
public:
    // Answers whether the titles were sent.
    bool sync(const l10n::Locale& locale, const l10n::AppLocalizations& catalogue);

private:
    QMap<QString, QString> lastSent_;
};

}  // namespace vrex
