/*
 * Drives the life of the downloadable module: check the disk, fetch the manifest, download,
 * install, remove. build() returns a first state and queues init(), which settles whether a model
 * is installed and then calls refreshManifest(). start() sets the downloading state, refreshes the
 * manifest, runs download() and turns its outcome into the next state. File work goes to a worker,
 * while state changes happen in the coroutines after they resume, behind a mounted() test. The
 * Private object carries the cancel flag and the stopper through which cancel(), remove() and
 * disposal reach a running download.
 */
#include "core/holds/module/HoldModuleNotifier.h"

#include "core/io/CheckedDownload.h"
#include "core/holds/module/HoldModuleFiles.h"
#include "core/providers/SignedInUidProvider.h"
#include "platform/async/Timeout.h"
#include "platform/async/Worker.h"
#include "platform/auth/Auth.h"
#include "platform/storage/Reference.h"
#include "platform/storage/Storage.h"

#include <QDir>
#include <QJsonDocument>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QStringDecoder>

namespace vrex {

namespace holdModuleLimits {
// The most that getData() is asked to fetch for the manifest.
constexpr qint64 kManifestBytes = 64 * 1024;
constexpr std::chrono::milliseconds kManifestTimeout{12'000};
// Smallest rise in progress that is worth a state change: half a percent.
constexpr double kProgressStep = 0.005;
// A server that says nothing, or stops sending, for this long has failed.
constexpr std::chrono::milliseconds kStallTimeout{30'000};
const QString kManifestPath = QStringLiteral("modules/hold-detect/manifest.json");
const QString kModelFolder = QStringLiteral("modules/hold-detect/");
}  // namespace holdModuleLimits

namespace {

// A failure of the module download with its kind: "manifest", "http", "size", "hash", "cancelled"
// or "network". Any other exception counts as "network".
class HoldModuleFailure : public std::runtime_error {
public:
    explicit HoldModuleFailure(QString kind) : std::runtime_error(kind.toStdString()), kind_(std::move(kind)) {}
    const QString& kind() const { return kind_; }

private:
    QString kind_;
};

// The kind the state reports for a failed download; a failure of the network or the file is
// "network" (thrown on as it is).
QString holdModuleFailureKind(const CheckedDownloadFailure& failure)
{
    using Kind = CheckedDownloadFailure::Kind;
    // The kinds that leave the switch by break all end as "network": no usable connection, or one
    // that broke.
    switch (failure.kind()) {
    case Kind::status:
    case Kind::badRange: return QStringLiteral("http");
    case Kind::tooBig:
    case Kind::tooShort: return QStringLiteral("size");
    case Kind::digest: return QStringLiteral("hash");
    case Kind::cancelled: return QStringLiteral("cancelled");
    case Kind::noAnswer:
    case Kind::offline:
    case Kind::noConnection:
    case Kind::interrupted: break;
    }
    return QStringLiteral("network");
}

}  // namespace

const providers::Provider<QString> holdModuleFolderProvider(
    "holdModuleFolderProvider", [](providers::Ref&) { return holdModuleFiles::defaultFolder(); });

const providers::Provider<std::shared_ptr<const HoldModuleAddressLookup>> holdModuleAddressProvider(
    "holdModuleAddressProvider", [](providers::Ref&) {
        // The path is taken by value, so it lives in the coroutine's frame and outlasts the
        // caller's argument. The lambda captures nothing, as captures would not be kept alive by
        // the coroutine.
        return std::make_shared<const HoldModuleAddressLookup>([](QString objectPath) -> QCoro::Task<QString> {
            const storage::Reference reference = storage::Storage::instance().ref(objectPath);
            const QString url = co_await reference.getDownloadURL();
            co_return url;
        });
    });

const providers::Provider<bool> holdModuleSignedInProvider("holdModuleSignedInProvider", [](providers::Ref& ref) {
    const auto uid = ref.watch(signedInUidProvider);
    if (uid.hasValue()) return signedInUidOf(uid).has_value();
    // Until the stream's first value, the sign-in client knows the answer already.
    return auth::Auth::hasInstance() && auth::Auth::instance().currentUser().has_value();
});

// What one build of the notifier works with. It is shared so that a coroutine or the dispose
// callback can hold on to it after build() has put a new one in its place.
struct HoldModuleNotifier::Private {
    bool signedIn = false;
    QString folder;
    std::shared_ptr<const HoldModuleAddressLookup> addressOf;
    // Tested by download() between its steps; start() clears it for a new run.
    bool cancelled = false;
    // Present only around the transfer itself; before that, a cancel works through the flag alone.
    std::shared_ptr<DownloadStopper> stopper;
    std::unique_ptr<QNetworkAccessManager> network;

    // Needs both means: the flag stops a download that is still preparing or looking up the
    // address, the stopper one that is already transferring.
    void stop()
    {
        cancelled = true;
        if (stopper) stopper->stop();
    }
};

HoldModuleNotifier::~HoldModuleNotifier() = default;

HoldModuleState HoldModuleNotifier::build()
{
    // A fresh object for each build keeps an earlier build's cancel flag away from the new one.
    d_ = std::make_shared<Private>();
    d_->signedIn = ref().watch(holdModuleSignedInProvider);
    d_->folder = ref().watch(holdModuleFolderProvider);
    d_->addressOf = ref().watch(holdModuleAddressProvider);
    // Captures this build's object rather than `this`, so it stops the right download even after
    // d_ has changed.
    ref().onDispose([d = d_] { d->stop(); });
    // The check of the disk starts once this build has handed over its state.
    const std::weak_ptr<HoldModuleNotifier> weak = std::static_pointer_cast<HoldModuleNotifier>(shared_from_this());
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak] {
            // The notifier may be gone or unmounted by the time the event loop gets here.
            if (const auto self = weak.lock(); self && self->mounted()) self->init();
        },
        Qt::QueuedConnection);
    return HoldModuleState{};
}

QCoro::Task<> HoldModuleNotifier::init()
{
    // Held in the coroutine's frame, so the notifier survives each co_await; the other coroutines
    // here do the same.
    auto self = std::static_pointer_cast<HoldModuleNotifier>(shared_from_this());
    const QString folder = d_->folder;
    auto job = [folder]() -> std::optional<holdModuleFiles::InstallRecord> {
        if (!holdModuleFiles::ensureFolder(folder)) return std::nullopt;
        // The length is compared too, so a model cut short counts as not installed.
        if (!holdModuleFiles::installedModel(folder, true)) return std::nullopt;
        return holdModuleFiles::readInstallRecord(folder);
    };
    std::optional<holdModuleFiles::InstallRecord> record;
    try {
        record = co_await runOnWorker(std::move(job));
    } catch (...) {
        // A check that fails is treated like an empty folder, which leaves the user free to
        // download.
        record.reset();
    }
    if (!self->mounted()) co_return;
    // start() or remove() may have moved the state on while the worker ran; their result must not
    // be overwritten by an older look at the disk.
    if (self->state().status == HoldModuleStatus::checking) {
        if (record) {
            self->setState(self->state().copyWith({.status = HoldModuleStatus::ready, .installedVersion = record->version}));
        } else {
            self->setState(self->state().copyWith({.status = HoldModuleStatus::notInstalled}));
        }
    }
    // Not awaited: the installed state is already published, and the manifest may follow later or
    // not at all.
    self->refreshManifest();
}

// Returns the newest manifest it can offer. Signed out, without storage, or after a failed or
// malformed read, that is the one already known, so start() can still work from an earlier
// manifest when a refresh fails. The state changes only when a new manifest was parsed.
QCoro::Task<std::optional<HoldModuleManifest>> HoldModuleNotifier::refreshManifest()
{
    auto self = std::static_pointer_cast<HoldModuleNotifier>(shared_from_this());
    std::optional<HoldModuleManifest> known = self->state().latest;
    if (!d_->signedIn || !storage::Storage::hasInstance()) co_return known;
    std::optional<HoldModuleManifest> parsed;
    try {
        const storage::Reference manifestRef = storage::Storage::instance().ref(holdModuleLimits::kManifestPath);
        QCoro::Task<QByteArray> read = manifestRef.getData(holdModuleLimits::kManifestBytes);
        const QByteArray bytes = co_await withTimeout(std::move(read), holdModuleLimits::kManifestTimeout);
        // An empty answer counts as no news, not as an error.
        if (bytes.isEmpty()) co_return self->mounted() ? self->state().latest : known;
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder.decode(bytes);
        // The decoder would otherwise put replacement characters in place of bad bytes and let the
        // altered text through to the parser.
        if (decoder.hasError()) throw std::runtime_error("the manifest is not UTF-8");
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError) throw std::runtime_error("the manifest is not JSON");
        // A document that is an array goes to parse() as a null value, so rejecting it is left to
        // parse().
        parsed = HoldModuleManifest::parse(document.isObject() ? QJsonValue(document.object()) : QJsonValue());
    } catch (...) {
        parsed.reset();
    }
    // An unmounted notifier's state is not read any more, hence the copy taken before the wait.
    if (!self->mounted()) co_return parsed ? parsed : known;
    if (parsed) {
        self->setState(self->state().copyWith({.latest = *parsed}));
        co_return parsed;
    }
    // Read again rather than taken from `known`, because another refresh may have finished during
    // the wait.
    std::optional<HoldModuleManifest> latest = self->state().latest;
    co_return latest;
}

// Runs one download from manifest to installed model. It does not throw for a failed download: the
// outcome is reported through the state.
QCoro::Task<> HoldModuleNotifier::start()
{
    auto self = std::static_pointer_cast<HoldModuleNotifier>(shared_from_this());
    // The downloading state is set below before the first co_await, so a second call made
    // meanwhile returns here.
    if (!self->mounted() || self->state().status == HoldModuleStatus::downloading) co_return;
    const std::shared_ptr<Private> d = d_;
    // A cancel left over from an earlier run would otherwise end this one at once.
    d->cancelled = false;
    self->setState(self->state().copyWith(
        {.status = HoldModuleStatus::downloading, .progress = 0.0, .error = std::optional<QString>()}));
    std::optional<QString> failure;
    try {
        const std::optional<HoldModuleManifest> manifest = co_await self->refreshManifest();
        // None here means that the refresh gave nothing and no manifest was known before.
        if (!manifest) throw HoldModuleFailure(QStringLiteral("manifest"));
        co_await self->download(*manifest);
        if (self->mounted()) {
            // Progress is set to 1 explicitly because the step filter in download() can swallow
            // the last few bytes.
            self->setState(self->state().copyWith({.status = HoldModuleStatus::ready,
                                                   .progress = 1.0,
                                                   .installedVersion = manifest->version,
                                                   .error = std::optional<QString>()}));
        }
        co_return;
    } catch (const HoldModuleFailure& e) {
        failure = e.kind();
    } catch (...) {
        failure = QStringLiteral("network");
    }
    if (!self->mounted()) co_return;
    // A failed update falls back to ready when a version was installed before; a failed first
    // download falls back to not installed.
    const bool installed = self->state().installedVersion.has_value();
    // Cancelling is the user's own choice, so it leaves no error to show.
    std::optional<QString> error = failure == QLatin1String("cancelled") ? std::nullopt : failure;
    self->setState(self->state().copyWith(
        {.status = installed ? HoldModuleStatus::ready : HoldModuleStatus::notInstalled, .error = error}));
}

// Brings the manifest's model into the folder in three stages: measure the partial file, transfer
// and verify the rest, install. Each failure leaves by exception, and start() sorts it by kind.
QCoro::Task<> HoldModuleNotifier::download(HoldModuleManifest manifest)
{
    auto self = std::static_pointer_cast<HoldModuleNotifier>(shared_from_this());
    const std::shared_ptr<Private> d = d_;
    const QString folder = d->folder;
    // The partial file carries the model's name, so a manifest naming another file does not resume
    // from it.
    const QString part = QDir(folder).filePath(manifest.file + QLatin1String(holdModuleFiles::kPartSuffix));
    const QString target = QDir(folder).filePath(manifest.file);
    const qint64 size = manifest.size;

    auto prepare = [folder, part, size]() -> qint64 {
        if (!holdModuleFiles::ensureFolder(folder)) throw std::runtime_error("cannot create the module folder");
        const qint64 have = holdModuleFiles::fileLength(part).value_or(0);
        // A part longer than the model cannot be its beginning. For a size of 5000, a part of 6000
        // is deleted and gives 0, one of 1200 resumes at 1200, and one of 5000 counts as complete.
        if (have > size) {
            QFile::remove(part);
            return 0;
        }
        return have;
    };
    qint64 have = co_await runOnWorker(std::move(prepare));
    if (d->cancelled) throw HoldModuleFailure(QStringLiteral("cancelled"));

    // A complete partial file is only checked: it needs no address.
    QString url;
    if (have < size) {
        QCoro::Task<QString> lookup = (*d->addressOf)(holdModuleLimits::kModelFolder + manifest.file);
        url = co_await std::move(lookup);
        // The last test of the flag when an address was needed. No co_await follows until the
        // stopper is stored, so a cancel on this thread cannot slip in between.
        if (d->cancelled) throw HoldModuleFailure(QStringLiteral("cancelled"));
    }
    // Starts at -1 so that the first report always passes the step filter, even at 0.
    auto lastReported = std::make_shared<double>(-1);
    const std::weak_ptr<HoldModuleNotifier> weak = self;
    CheckedDownloadRequest request;
    request.url = QUrl(url);
    request.filePath = part;
    request.expectedSize = size;
    request.expectedSha256 = manifest.sha256;
    request.resumeFrom = have;
    request.answerTimeout = holdModuleLimits::kStallTimeout;
    request.stallTimeout = holdModuleLimits::kStallTimeout;
    request.onBytes = [weak, lastReported, size](qint64 received) {
        const double p = std::clamp(static_cast<double>(received) / static_cast<double>(size), 0.0, 1.0);
        // For a model of 40,000,000 bytes a step is 200,000 bytes, which keeps the state changes
        // to about 200 however small the chunks are.
        if (p - *lastReported < holdModuleLimits::kProgressStep) return;
        *lastReported = p;
        const auto notifier = weak.lock();
        if (notifier && notifier->mounted()) notifier->setState(notifier->state().copyWith({.progress = p}));
    };
    // Owned by the shared object, which this coroutine also holds, so the manager outlives the
    // transfer it serves.
    d->network = std::make_unique<QNetworkAccessManager>();
    const auto stopper = std::make_shared<DownloadStopper>();
    d->stopper = stopper;
    request.stopper = stopper;
    std::optional<QString> failure;
    try {
        co_await downloadChecked(*d->network, std::move(request));
    } catch (const CheckedDownloadFailure& error) {
        failure = holdModuleFailureKind(error);
    }
    // Clears only its own stopper, not one that another run may have stored since.
    if (d->stopper == stopper) d->stopper.reset();
    // A part with the wrong digest may already have full length; if kept, it would be taken as
    // complete and fail again on each retry. After other failures it is left for resuming.
    if (failure == QLatin1String("hash")) QFile::remove(part);
    if (failure) throw HoldModuleFailure(*failure);

    const QString file = manifest.file;
    const int version = manifest.version;
    // Past this point a cancel has no effect: the flag is not tested again, and the install runs
    // to its end.
    auto install = [folder, part, target, size, file, version] {
        holdModuleFiles::installPart(folder, part, target, file);
        // Written last, so that the record does not name the new model before its file is in
        // place.
        holdModuleFiles::writeInstallRecord(folder, holdModuleFiles::InstallRecord{version, file, size});
    };
    co_await runOnWorker(std::move(install));
}

void HoldModuleNotifier::cancel()
{
    // Before the first build there is nothing to stop. The call only asks; the running start()
    // sets the state once its download has ended.
    if (d_) d_->stop();
}

QCoro::Task<> HoldModuleNotifier::remove()
{
    auto self = std::static_pointer_cast<HoldModuleNotifier>(shared_from_this());
    // A running download is told to stop first, since it writes into the folder that is about to
    // go.
    self->cancel();
    const QString folder = d_->folder;
    auto job = [folder] { holdModuleFiles::removeFolder(folder); };
    try {
        co_await runOnWorker(std::move(job));
    } catch (...) {
        // What could not be deleted stays; the state says not installed either way.
    }
    if (!self->mounted()) co_return;
    self->setState(self->state().copyWith({.status = HoldModuleStatus::notInstalled,
                                           .progress = 0.0,
                                           .installedVersion = std::optional<int>(),
                                           .error = std::optional<QString>()}));
}

// Gives the model's path only in the ready state, and looks at the disk again because the file may
// have vanished since the check. The length is not compared this time.
QCoro::Task<std::optional<QString>> HoldModuleNotifier::modelPath()
{
    auto self = std::static_pointer_cast<HoldModuleNotifier>(shared_from_this());
    if (!self->mounted() || self->state().status != HoldModuleStatus::ready) co_return std::nullopt;
    const QString folder = d_->folder;
    auto job = [folder] { return holdModuleFiles::installedModel(folder, false); };
    std::optional<QString> path;
    try {
        path = co_await runOnWorker(std::move(job));
    } catch (...) {
        // A failed lookup looks the same to the caller as a missing model.
        path.reset();
    }
    co_return path;
}

}  // namespace vrex
