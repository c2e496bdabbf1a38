/*
 * Works through a list of photo URLs until one loads or none is left. build() turns the current
 * URL, the attempt number and the waiting flag into a key and swaps the content when that key
 * changes. The picture view's error builder reports to onLoadFailed(), which starts a retry timer
 * or marks the URL dead; both paths lead back to build().
 */
#include "core/widgets/images/StickyPhoto.h"

#include "core/widgets/images/DeadUrls.h"
#include "core/widgets/images/NetworkImageLoader.h"
#include "core/widgets/images/VrexCachedImage.h"
#include "core/utils/UncaughtErrors.h"

#include <QMetaObject>

namespace vrex {

namespace {

// Drops the URL's file without waiting; a removal that fails changes nothing.
QCoro::Task<> dropCachedFile(QString url)
{
    // The caller discards the task, so an exception has to end here. The URL is taken by value
    // because the coroutine outlives the call.
    try {
        co_await evictNetworkImage(url);
    } catch (...) {
    }
}

}  // namespace

StickyPhoto::StickyPhoto(StickyPhotoOptions options, QWidget* parent) : ContentHost(parent), options_(std::move(options))
{
    Q_ASSERT(options_.placeholder);
    build();
}

bool StickyPhoto::isDead(const QString& url) { return deadUrls::isDead(url); }

std::optional<QString> StickyPhoto::currentUrl() const
{
    // Worked out afresh on each call, so an earlier candidate whose mark has expired wins again at
    // the next build().
    for (const QString& candidate : options_.candidates) {
        if (candidate.trimmed().isEmpty()) continue;
        // Marks are kept under the text exactly as given.
        if (!deadUrls::isDead(candidate)) return candidate;
    }
    return std::nullopt;
}

VrexCachedImage* StickyPhoto::image() const { return qobject_cast<VrexCachedImage*>(content()); }

void StickyPhoto::setCandidates(const QStringList& candidates)
{
    if (candidates == options_.candidates) return;
    options_.candidates = candidates;
    // Left running, the old list's timer would raise attempt_ for the new list.
    retryTimer_.cancel();
    attempt_ = 0;
    waiting_ = false;
    build();
}

void StickyPhoto::build()
{
    const std::optional<QString> url = currentUrl();
    // The attempt number is in the key so that a retry of the same URL U gets a new view: "photo
    // U#0", "waiting", "photo U#1".
    QString key;
    if (!url) key = QStringLiteral("fallback");
    else if (waiting_) key = QStringLiteral("waiting");
    else key = QStringLiteral("photo ") + *url + u'#' + QString::number(attempt_);
    // The same key keeps what shows: a load under way goes on.
    if (key == contentKey_ && content()) return;
    contentKey_ = key;

    if (!url) {
        setContent(options_.fallback ? options_.fallback() : options_.placeholder());
        return;
    }
    if (waiting_) {
        setContent(options_.placeholder());
        return;
    }
    QPointer<StickyPhoto> self(this);
    const QString current = *url;
    setContent(new VrexCachedImage(VrexCachedImageOptions{
        .url = current,
        .fit = options_.fit,
        .placeholder = options_.placeholder,
        .error = [self, current](std::exception_ptr) -> QWidget* {
            if (!self) return nullptr;
            self->onLoadFailed(current);
            return self->options_.placeholder();
        },
        .decodeWidth = options_.decodeWidth,
        .decodeBand = options_.decodeBand,
    }));
}

void StickyPhoto::onLoadFailed(const QString& url)
{
    // A failure that arrives while a retry is pending is not counted twice.
    if (waiting_) return;
    dropCachedFile(url);
    if (attempt_ < 2) {
        waiting_ = true;
        retryTimer_.cancel();
        const QPointer<StickyPhoto> self(this);
        // Failing at attempt_ 0 waits 1 s, at 1 waits 3 s, and at 2 skips this branch: three loads
        // per URL.
        retryTimer_ = clock::Clock::current().singleShot(attempt_ == 0 ? kFirstRetryDelay : kSecondRetryDelay, [self] {
            if (!self) return;
            ++self->attempt_;
            self->waiting_ = false;
            self->build();
        });
        // Not from inside the failing view's own callback: the placeholder shows in the next turn.
        QMetaObject::invokeMethod(this, [this] { build(); }, Qt::QueuedConnection);
        return;
    }
    // Marked before the queued build() runs, so currentUrl() already passes over this URL by then.
    deadUrls::mark(url);
    attempt_ = 0;
    const QPointer<StickyPhoto> self(this);
    QMetaObject::invokeMethod(this, [self, url] {
        if (self && self->options_.onDead) {
            try {
                self->options_.onDead(url);
            } catch (...) {
                reportUncaughtError(std::current_exception());
            }
        }
        // The callback may have closed the photo.
        if (self) self->build();
    }, Qt::QueuedConnection);
}

}  // namespace vrex
