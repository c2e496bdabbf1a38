#pragma once

#include "platform/clock/Clock.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/Value.h"
#include "platform/firestore/Write.h"
#include "platform/firestore/embedded/AppDatabase.h"
#include "tests/support/TemporaryFolders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

namespace vrex::testing {

using firestore::FieldValue;
using firestore::SetOptions;
using firestore::Timestamp;
using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;
using firestore::Write;

// The app's database with its real rules on a temporary file, the app's clock held by the test,
// and commits made as one user or as the backend.
class WallRulesTest : public ::testing::Test {
protected:
    WallRulesTest()
        : database_(firestore::embedded::openAppDatabase(dir_.path(), [this] { return signedIn_; }))
    {
    }

    firestore::embedded::EmbeddedBackend& server() { return *database_.backend; }
    firestore::Firestore& db() { return database_.firestore; }
    void signInClient(std::optional<QString> uid)
    {
        signedIn_ = std::move(uid);
        database_.engine->authChanged();
    }

    Timestamp now() const { return Timestamp::fromDateTime(clock_.now()); }
    void advance(std::chrono::milliseconds by) { clock_.advance(by); }

    // Written by the backend, past every rule.
    void seed(const QString& path, const ValueMap& data)
    {
        server().commit({Write::set(path, data)}, firestore::embedded::Auth::server());
    }

    // Whether the rules let `uid` commit the batch; any failure but a refusal fails the test.
    bool commitAs(const QString& uid, const std::vector<Write>& writes)
    {
        try {
            server().commit(writes, firestore::embedded::Auth::user(uid));
            return true;
        } catch (const firestore::FirestoreException& e) {
            EXPECT_EQ(e.code(), firestore::ErrorCode::PermissionDenied) << e.message().toStdString();
            return false;
        }
    }

    bool getAs(const QString& uid, const QString& path)
    {
        const auto stored = server().document(path);
        try {
            server().authorizeGet(path, firestore::embedded::Auth::user(uid), stored ? stored->data.get() : nullptr);
            return true;
        } catch (const firestore::FirestoreException&) {
            return false;
        }
    }

    std::optional<ValueMap> stored(const QString& path)
    {
        const auto document = server().document(path);
        return document ? std::optional<ValueMap>(*document->data) : std::nullopt;
    }

    // The record map of a new wall as the repository writes it.
    ValueMap newWall(const QString& creator) const
    {
        return ValueMap{{"name", "Boulder Bar"},
                        {"description", Value()},
                        {"imageUrl", Value()},
                        {"photoUrls", ValueList{}},
                        {"mapImageUrl", Value()},
                        {"openingHours", ValueMap{}},
                        {"location", "Bratislava"},
                        {"country", "Slovensko"},
                        {"creatorId", creator},
                        {"creatorName", "Alice"},
                        {"createdAt", now()},
                        {"routeCount", 0},
                        {"hidden", false},
                        {"visibleSince", FieldValue::serverTimestamp()}};
    }

    // The create batch: the wall, the creator's counter plus one and the cooldown stamp.
    std::vector<Write> createBatch(const QString& path, const QString& creator) const
    {
        return {Write::set(path, newWall(creator)),
                Write::set("userCounters/" + creator, {{"wallsCount", FieldValue::increment(std::int64_t(1))}},
                           SetOptions::merge()),
                Write::set("rateLimits/" + creator, {{"wall", FieldValue::serverTimestamp()}}, SetOptions::merge())};
    }

    vrex::testing::TemporaryDir dir_;
    clock::ManualClock clock_;
    clock::ScopedClock scopedClock_{clock_};
    std::optional<QString> signedIn_;
    firestore::embedded::AppDatabase database_;
};

}  // namespace vrex::testing
