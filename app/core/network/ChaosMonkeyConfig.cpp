/*
 * Turns the build's text settings into the fault injector's configuration. Each value is parsed on
 * its own, and one that cannot be read falls back to the default of its field, so a typing error
 * never stops the start.
 */
#include "core/network/ChaosMonkeyConfig.h"

#include "core/network/ChaosBuildSettings.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace vrex {

namespace {

double readFraction(const QString& text, double fallback)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return fallback;
    return std::clamp(value, 0.0, 1.0);
}

qint64 readInteger(const QString& text, qint64 fallback)
{
    bool ok = false;
    // Negative numbers pass; ChaosMonkey::nextAttempt() raises them to 0 when it uses them.
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? value : fallback;
}

QList<int> readStatusCodes(const QString& text, const QList<int>& fallback)
{
    QList<int> codes;
    for (const QString& part : text.split(QLatin1Char(','))) {
        bool ok = false;
        const int code = part.trimmed().toInt(&ok);
        // "503, 99, abc, 503" yields just 503: duplicates are dropped, so repeating a code does
        // not make it likelier. There is no upper bound.
        if (!ok || code <= 99 || codes.contains(code)) continue;
        codes << code;
    }
    return codes.isEmpty() ? fallback : codes;
}

}  // namespace

ChaosSettings ChaosSettings::ofBuild()
{
    // The values are matched to the fields by position, so their order must follow the struct's.
    return ChaosSettings{QString::fromUtf8(chaos_build::kPacketLoss), QString::fromUtf8(chaos_build::kLatencyMs),
                         QString::fromUtf8(chaos_build::kStatusCodes), QString::fromUtf8(chaos_build::kMaxBackoffSeconds),
                         QString::fromUtf8(chaos_build::kProbeFailureRate)};
}

ChaosMonkeyConfig ChaosMonkeyConfig::fromSettings(const ChaosSettings& settings)
{
    const ChaosMonkeyConfig defaults;
    ChaosMonkeyConfig config;
    const QString* all[] = {&settings.packetLoss, &settings.latencyMs, &settings.statusCodes,
                            &settings.maxBackoffSeconds, &settings.probeFailureRate};
    // One non-blank setting switches everything on, even if it cannot be parsed: with "abc" as
    // latency alone, the injector runs entirely on defaults. To keep it off, leave all five blank.
    config.enabled = std::any_of(std::begin(all), std::end(all), [](const QString* s) { return !s->trimmed().isEmpty(); });
    config.packetLoss = readFraction(settings.packetLoss, defaults.packetLoss);
    config.latency = std::chrono::milliseconds(readInteger(settings.latencyMs, defaults.latency.count()));
    config.statusCodes = readStatusCodes(settings.statusCodes, defaults.statusCodes);
    config.maxBackoff = std::chrono::seconds(readInteger(settings.maxBackoffSeconds, defaults.maxBackoff.count()));
    config.probeFailureRate = readFraction(settings.probeFailureRate, defaults.probeFailureRate);
    return config;
}

ChaosMonkeyConfig ChaosMonkeyConfig::fromEnvironment()
{
    return fromSettings(ChaosSettings::ofBuild());
}

}  // namespace vrex
