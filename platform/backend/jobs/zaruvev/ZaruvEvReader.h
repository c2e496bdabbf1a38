#pragma once

// The reader of the ZaruvEv logbook's data API. Every request is a GET below the configured base
// address (VREX_ZARUVEV_URL), answered with JSON:
//
//   GET {base}/api/users/{id}
//       200 {"id": 12345, "name": "Ján Novák"}            404: no such profile
//   GET {base}/api/users/{id}/diary?page={n}               pages count from 1
//       200 {"page": n, "pages": m,
//            "ascents": [{"routeId": 9001, "routeName": "Hrana", "grade": "6b+",
//                         "style": "flash", "date": "2024-05-01",
//                         "note": "Hold on the left is loose" | null, "tries": 3 | null}, ...]}
//   GET {base}/api/routes/{routeId}
//       200 {"id": 9001, "name": "Hrana", "grade": "6b+", "kind": "boulder" | "rope",
//            "area": {"id": "301", "name": "Súľov", "lat": 49.17, "lng": 18.58, "rock": "Zlepenec"},
//            "sector": {"id": "41", "name": "Hlavná stena"} | null}
//
// Only ids the reader checked itself (digits) are put into the paths. Every answer is bounded in
// size and time (on the app's clock); a redirect is followed only within the same origin, and at
// most a few times.
#include "platform/backend/jobs/zaruvev/ZaruvEvRecords.h"

#include <QPointer>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <stdexcept>

class QNetworkAccessManager;

namespace vrex::backend::jobs::zaruvev {

// Why a read failed: the logbook has no such thing, could not be reached or answered wrongly, or
// the job was torn down while it waited.
class ZaruvEvReadError : public std::runtime_error {
public:
    enum class Kind { NotFound, Unavailable, BadResponse, Stopped };

    ZaruvEvReadError(Kind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

struct ZaruvEvReaderLimits {
    std::chrono::milliseconds timeout{20000};
    qint64 maxBytes = 2 * 1024 * 1024;
};

class ZaruvEvReader {
public:
    // `alive` turns false when the owner goes away; a read that wakes up then touches nothing and
    // fails with Stopped.
    ZaruvEvReader(QNetworkAccessManager* network, QUrl base, ZaruvEvReaderLimits limits, std::shared_ptr<const bool> alive);

    // Whether the base address is one the reader will use (http or https with a host).
    bool hasUsableBase() const;

    QCoro::Task<ZaruvEvProfile> profile(qint64 profileId) const;
    QCoro::Task<ZaruvEvDiaryPage> diaryPage(qint64 profileId, int page) const;
    QCoro::Task<ZaruvEvRoute> route(QString routeId) const;

private:
    QUrl address(const QString& path, const QString& query = {}) const;
    QCoro::Task<QByteArray> get(QUrl url) const;

    QPointer<QNetworkAccessManager> network_;
    QUrl base_;
    ZaruvEvReaderLimits limits_;
    std::shared_ptr<const bool> alive_;
};

}  // namespace vrex::backend::jobs::zaruvev
