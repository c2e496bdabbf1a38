/*
 * Fetches a user's profile, diary pages and routes from the logbook's HTTP API and returns them as
 * parsed records. Each of the three calls builds its URL from the configured base, awaits the
 * shared download step and parses the body; whatever cannot be used ends in a ZaruvEvReadError
 * whose kind tells the caller what went wrong. The download step enforces the time and size limits
 * and watches a flag shared with the owner, which may disappear while a request is under way. The
 * base should pass hasUsableBase first, since the reading calls do not check it.
 */
#include "platform/backend/jobs/zaruvev/ZaruvEvReader.h"

#include "platform/async/ReplyFinished.h"
#include "platform/clock/Clock.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>


namespace vrex::backend::jobs::zaruvev {

namespace {

using ReadKind = ZaruvEvReadError::Kind;

// What stopped a reply early, decided by us rather than by the network.
struct ZaruvEvReplyCut {
    // An aborted reply looks like a network failure, so these flags keep the real cause. The
    // callbacks and the coroutine share them.
    bool timedOut = false;
    bool tooLarge = false;
};

}  // namespace

ZaruvEvReader::ZaruvEvReader(QNetworkAccessManager* network, QUrl base, ZaruvEvReaderLimits limits,
                             std::shared_ptr<const bool> alive)
    : network_(network), base_(std::move(base)), limits_(limits), alive_(std::move(alive))
{
}

// A base with a query or fragment is refused because address only appends a path and sets its own
// query.
bool ZaruvEvReader::hasUsableBase() const
{
    const QString scheme = base_.scheme().toLower();
    return base_.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !base_.host().isEmpty() && !base_.hasQuery() && !base_.hasFragment() && base_.userInfo().isEmpty();
}

QUrl ZaruvEvReader::address(const QString& path, const QString& query) const
{
    QUrl url = base_;
    // Trailing slashes are dropped because the paths start with one: "/data/" and "/api/routes/5"
    // give "/data/api/routes/5".
    QString basePath = url.path();
    while (basePath.endsWith(QLatin1Char('/'))) basePath.chop(1);
    url.setPath(basePath + path);
    if (!query.isEmpty()) url.setQuery(query);
    return url;
}

// The URL is taken by value so that it lives in the coroutine's frame across the wait.
QCoro::Task<QByteArray> ZaruvEvReader::get(QUrl url) const
{
    if (!network_ || !*alive_) throw ZaruvEvReadError(ReadKind::Stopped, "the import is stopping");
    QNetworkRequest request(url);
    // Redirects are followed only within the same origin, so requests stay on the configured host.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setMaximumRedirectsAllowed(3);
    request.setRawHeader("Accept", "application/json");
    QNetworkReply* reply = network_->get(request);
    QPointer<QNetworkReply> guard = reply;
    auto cut = std::make_shared<ZaruvEvReplyCut>();
    const qint64 maxBytes = limits_.maxBytes;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [guard, cut, maxBytes](qint64 received, qint64 total) {
        // The total is the announced length, or -1 if unknown, so an oversized answer can be
        // stopped before it arrives. The flag is set before the abort because aborting emits
        // finished, which can resume the coroutine.
        if ((received > maxBytes || total > maxBytes) && guard && !cut->tooLarge) {
            cut->tooLarge = true;
            guard->abort();
        }
    });
    clock::TimerHandle deadline = clock::Clock::current().singleShot(limits_.timeout, [guard, cut] {
        cut->timedOut = true;
        if (guard) guard->abort();
    });
    // A local copy, because the reader itself may be gone after the wait; from there on no member
    // is used.
    const std::shared_ptr<const bool> alive = alive_;
    co_await async::replyFinished(reply);
    // The owner (and with it the network manager and this reply) may be gone by now.
    if (!*alive) throw ZaruvEvReadError(ReadKind::Stopped, "the import is stopping");
    deadline.cancel();
    // Deferred, since this may run inside the reply's own finished signal; the body can still be
    // read below.
    reply->deleteLater();
    // The cuts are tested before the status, as a reply aborted halfway may already carry a 200.
    if (cut->timedOut) throw ZaruvEvReadError(ReadKind::Unavailable, "the logbook did not answer in time");
    if (cut->tooLarge) throw ZaruvEvReadError(ReadKind::BadResponse, "the logbook's answer is too large");
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No status means that no HTTP answer arrived at all.
    if (!status.isValid()) {
        throw ZaruvEvReadError(ReadKind::Unavailable, "the logbook is not reachable: " + reply->errorString().toStdString());
    }
    const int code = status.toInt();
    if (code == 404 || code == 410) throw ZaruvEvReadError(ReadKind::NotFound, "the logbook has no such page");
    if (code != 200) throw ZaruvEvReadError(ReadKind::Unavailable, "the logbook answered " + std::to_string(code));
    QByteArray body = reply->readAll();
    // Checks what was really received, independent of the progress reports; exactly maxBytes is
    // still accepted.
    if (body.size() > maxBytes) throw ZaruvEvReadError(ReadKind::BadResponse, "the logbook's answer is too large");
    co_return body;
}

QCoro::Task<ZaruvEvProfile> ZaruvEvReader::profile(qint64 profileId) const
{
    const QByteArray body = co_await get(address(QStringLiteral("/api/users/%1").arg(profileId)));
    auto parsed = parseZaruvEvProfile(body);
    // The answer must name the profile that was asked for, otherwise it is rejected as unreadable.
    if (!parsed || parsed->id != profileId) throw ZaruvEvReadError(ReadKind::BadResponse, "unreadable profile");
    co_return ZaruvEvProfile(*parsed);
}

QCoro::Task<ZaruvEvDiaryPage> ZaruvEvReader::diaryPage(qint64 profileId, int page) const
{
    const QByteArray body =
        co_await get(address(QStringLiteral("/api/users/%1/diary").arg(profileId), QStringLiteral("page=%1").arg(page)));
    auto parsed = parseZaruvEvDiaryPage(body);
    // The page number must match too, so an answer for another page is not taken for this one.
    if (!parsed || parsed->page != page) throw ZaruvEvReadError(ReadKind::BadResponse, "unreadable diary page");
    co_return ZaruvEvDiaryPage(std::move(*parsed));
}

QCoro::Task<ZaruvEvRoute> ZaruvEvReader::route(QString routeId) const
{
    // The id came from the diary in its plain form (digits, no leading zero); checked again, since
    // it forms a path.
    static const QRegularExpression digits(QStringLiteral("^[1-9][0-9]{0,11}\\z"));
    if (!digits.match(routeId).hasMatch()) throw ZaruvEvReadError(ReadKind::BadResponse, "bad route id");
    const QByteArray body = co_await get(address(QStringLiteral("/api/routes/") + routeId));
    auto parsed = parseZaruvEvRoute(body, routeId);
    if (!parsed) throw ZaruvEvReadError(ReadKind::BadResponse, "unreadable route");
    co_return ZaruvEvRoute(std::move(*parsed));
}

}  // namespace vrex::backend::jobs::zaruvev
