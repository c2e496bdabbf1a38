#pragma once

// The logbook import as the backend reports it in the user's job document: the request last made
// and the backend's latest answer (progress, preview, result or error). Every field is read
// tolerantly: the backend and older versions may have written anything.
#include "platform/firestore/Value.h"

#include <QMap>
#include <QString>

#include <cstdint>
#include <vector>

namespace vrex {

// One ascent of the logbook as the preview lists it.
struct ZaruvEvItem {
    QString routeName;
    QString grade;
    QString style;
    QString date;
    QString areaName;
    QString sectorName;
    // "create": the route will be created; "skip": not imported; anything else: the route exists.
    QString action;
    // Why a skipped item is skipped; "missing": its page could not be read.
    QString reason;
    bool newArea = false;
    bool newSector = false;
    bool alreadySent = false;
    bool note = false;

    bool skipped() const { return action == QLatin1String("skip"); }
    bool creates() const { return action == QLatin1String("create"); }

    static ZaruvEvItem fromMap(const firestore::ValueMap& data);
    bool operator==(const ZaruvEvItem&) const = default;
};

struct ZaruvEvImportJob {
    QString url;
    QString mode = QStringLiteral("preview");
    QString status;
    QString error;
    QMap<QString, QString> errorInfo;
    QString phase;
    std::int64_t done = 0;
    std::int64_t total = 0;
    QMap<QString, std::int64_t> summary;
    std::vector<ZaruvEvItem> items;
    QMap<QString, std::int64_t> result;

    // Waiting for or being worked on by the backend.
    bool working() const;
    // The items that would be brought over (everything not skipped).
    std::int64_t importable() const;
    // A count of the summary or the result; absent is 0.
    std::int64_t summaryCount(const QString& key) const { return summary.value(key, 0); }
    std::int64_t resultCount(const QString& key) const { return result.value(key, 0); }

    static ZaruvEvImportJob fromMap(const firestore::ValueMap& data);
    bool operator==(const ZaruvEvImportJob&) const = default;
};

}  // namespace vrex
