#pragma once

// Ascent records on the embedded backend (the app's rules, users signed in in turn, the manual
// clock), the repository recording its events here, and a client of the same database whose
// single-document reads the test makes fail or hang by where they look (cache or server).
#include "core/ascents/AscentRepositoryImpl.h"
#include "core/ascents/RouteStat.h"
#include "platform/firestore/FirestoreException.h"
#include "tests/app/core/services/ServicesFixture.h"
#include "tests/support/ForwardingEngine.h"
#include "tests/support/StartedTask.h"

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vrex::testing {

// Passes everything to the real engine, except the document reads of a scripted path and source.
class SourceScriptedEngine final : public ForwardingEngine {
public:
    enum class Outcome { Pass, Fail, Hang };

    using ForwardingEngine::ForwardingEngine;

    void script(const QString& path, firestore::Source source, Outcome outcome) { outcomes_[{path, source}] = outcome; }

    QCoro::Task<firestore::DocumentSnapshot> getDocument(QString path, firestore::Source source) override
    {
        const auto scripted = outcomes_.find({path, source});
        const Outcome outcome = scripted == outcomes_.end() ? Outcome::Pass : scripted->second;
        if (outcome == Outcome::Fail)
            throw firestore::FirestoreException(firestore::ErrorCode::Unavailable, QStringLiteral("scripted failure"));
        if (outcome == Outcome::Hang) co_await never_.future();
        const firestore::DocumentSnapshot snapshot = co_await inner()->getDocument(path, source);
        co_return firestore::DocumentSnapshot(
            firestore::DocumentReference::fromNormalizedPath(shared_from_this(), snapshot.reference().path()),
            snapshot.rawData(), snapshot.metadata(), snapshot.pendingServerTimestamps());
    }

private:
    std::map<std::pair<QString, firestore::Source>, Outcome> outcomes_;
    Completer<void> never_;
};

// An event the repository recorded, and whether its record was stored on the server then.
struct RecordedAscentEvent {
    QString name;
    std::optional<QString> key;
    bool recordStored = false;
};

class AscentsTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        me = signInAs(QStringLiteral("climber"));
    }

    void TearDown() override
    {
        drainEvents();
        ServicesTest::TearDown();
    }

    // The repository on the backend's database (or the given client of it), listing `collection`.
    std::shared_ptr<AscentRepositoryImpl> repository(const QString& collection = AscentRepositoryImpl::kIndoorCollection,
                                                     std::optional<firestore::Firestore> client = std::nullopt)
    {
        return std::make_shared<AscentRepositoryImpl>(
            client.value_or(db()), collection, [this](const QString& name, const std::optional<QString>& key) {
                events.push_back({name, key, !watchedPath.isEmpty() && exists(watchedPath)});
            });
    }

    // A client whose reads of the record the test scripts.
    std::shared_ptr<SourceScriptedEngine> scriptedReads()
    {
        return std::make_shared<SourceScriptedEngine>(backend->firestoreEngine().shared_from_this());
    }

    static QString indoorPath(const QString& uid, const QString& routeId)
    {
        return QStringLiteral("userRouteStats/") + RouteStat::docId(uid, routeId);
    }
    static QString outdoorPath(const QString& uid, const QString& routeId)
    {
        return QStringLiteral("outdoorStats/") + RouteStat::docId(uid, routeId);
    }
    // A record as this device or the import stored it, past the rules.
    void seedStat(const QString& path, ValueMap fields)
    {
        const QString id = path.section(QLatin1Char('/'), 1);
        const QString uid = id.section(QLatin1Char('_'), 0, 0);
        const QString routeId = id.section(QLatin1Char('_'), 1);
        fields.insert(QStringLiteral("uid"), uid);
        fields.insert(QStringLiteral("routeId"), routeId);
        if (!fields.contains(QStringLiteral("wallId"))) fields.insert(QStringLiteral("wallId"), QStringLiteral("w1"));
        seed(path, fields);
    }
    std::optional<std::int64_t> storedAttempts(const QString& path)
    {
        const std::optional<ValueMap> fields = stored(path);
        if (!fields || !fields->contains(QStringLiteral("attempts"))) return std::nullopt;
        const auto* count = fields->value(QStringLiteral("attempts")).getIf<std::int64_t>();
        return count ? std::optional<std::int64_t>(*count) : std::nullopt;
    }

    static void settle()
    {
        for (int i = 0; i < 6; ++i) drainEvents();
    }

    static firestore::ErrorCode codeOf(std::exception_ptr error)
    {
        try {
            std::rethrow_exception(error);
        } catch (const firestore::FirestoreException& e) {
            return e.code();
        } catch (...) {
        }
        return firestore::ErrorCode::Unknown;
    }

    QString me;
    std::vector<RecordedAscentEvent> events;
    QString watchedPath;
};

}  // namespace vrex::testing
