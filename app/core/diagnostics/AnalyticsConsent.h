#pragma once

#include "platform/preferences/PreferencesStore.h"

#include <QString>

namespace vrex {

// The user's consent to analytics and crash reports, as analytics stores it (a boolean under
// "analytics_consent_v1"; analytics owns it and writes it). Missing or of another type: no consent.
bool analyticsConsentGiven(const preferences::PreferencesStore& store);

inline const QString kAnalyticsConsentKey = QStringLiteral("analytics_consent_v1");

}  // namespace vrex
