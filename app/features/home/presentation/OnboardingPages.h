#pragma once

#include "core/widgets/Icons.h"

#include <QColor>
#include <QString>

#include <array>

namespace vrex::l10n {
class AppLocalizations;
}

namespace vrex {

// One page of the first-run introduction: its texts, its picture's icon and the two colours of
// the picture's diagonal gradient (the first at the top left).
struct OnboardingPageData {
    QString title;
    QString description;
    Glyph icon;
    QColor from;
    QColor to;
};

inline constexpr int onboardingPageCount = 3;

// The three pages in the catalogue's language: what the app is for, walls and routes, setting
// problems.
std::array<OnboardingPageData, onboardingPageCount> onboardingPages(const l10n::AppLocalizations& strings);

}  // namespace vrex
