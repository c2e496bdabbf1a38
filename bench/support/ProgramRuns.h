#pragma once

// What a benchmark that starts whole programs needs: each run's environment (a fresh home, no
// screen, the outside services on a closed loopback port, the start-up log on) and the median of
// its runs.
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

namespace vrex::bench {

// The data folder is the home's own unless one is given (a prepared folder reused across runs).
inline QProcessEnvironment freshProgramEnvironment(const QTemporaryDir& home, const QString& dataFolder = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    environment.insert(QStringLiteral("TMPDIR"), home.path());
    environment.insert(QStringLiteral("VREX_DATA_DIR"), dataFolder.isEmpty() ? home.filePath(QStringLiteral("data")) : dataFolder);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("vrex.startup.info=true"));
    environment.insert(QStringLiteral("VREX_ZARUVEV_URL"), QStringLiteral("http://127.0.0.1:9"));
    environment.insert(QStringLiteral("VREX_GEOCODER_URL"), QStringLiteral("http://127.0.0.1:9"));
    environment.insert(QStringLiteral("VREX_PLACES_API_URL"), QStringLiteral("http://127.0.0.1:9"));
    environment.insert(QStringLiteral("VREX_TILE_URL"), QStringLiteral("http://127.0.0.1:9/{z}/{x}/{y}.png"));
    return environment;
}

inline double median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace vrex::bench
