#pragma once

#include "tests/platform/backend/routes/RouteRulesFixture.h"

namespace vrex::testing {

// The app's database with its real rules, wall w1 (by "wally") and competition c1: created by
// "olga", co-organised by "cora", running on scorecards, with its password digests stored. "kim"
// has joined it; "bob" is any other signed-in user; "root" is an administrator.
class CompetitionRulesTest : public RouteRulesTest {
protected:
    static inline const QString kComp = QStringLiteral("competitions/c1");
    static inline const QString kSecret = QStringLiteral("competitions/c1/private/secret");
    static inline const QString kTypedProof = QStringLiteral("9f2c1d7e-typed-digest");
    static inline const QString kLowerProof = QStringLiteral("4ab06e31-lower-digest");

    void SetUp() override
    {
        RouteRulesTest::SetUp();
        seed("roles/olga", {{"role", "organizer"}});
        seed("roles/root", {{"role", "admin"}});
        seed(kComp, competition("olga", "running"));
        seed(kSecret, {{"climberPasswordHash", kTypedProof},
                       {"climberPasswordHashLower", kLowerProof},
                       {"climberPassword", "Boulder"}});
        seed(kComp + "/participants/kim", participant("kim", kTypedProof));
        seed(kComp + "/scorecards/kim", scorecard("kim"));
    }

    // A competition document as the repository writes a fresh one, with one co-organiser.
    ValueMap competition(const QString& creator, const char* status) const
    {
        return ValueMap{{"name", "Spring Jam"},
                        {"location", "Bratislava"},
                        {"creatorId", creator},
                        {"creatorName", "Olga"},
                        {"createdAt", now()},
                        {"status", status},
                        {"isHiddenFromWalls", false},
                        {"scoringVersion", 2},
                        {"showLiveLeaderboard", true},
                        {"showPaperCard", true},
                        {"showResultsAtEnd", true},
                        {"coAuthorIds", ValueList{Value("cora")}},
                        {"coAuthorNames", ValueList{Value("Cora")}}};
    }

    ValueMap participant(const QString& uid, const QString& proof) const
    {
        return ValueMap{{"uid", uid},
                        {"displayName", "Kim Climber"},
                        {"joinProof", proof},
                        {"joinedAt", FieldValue::serverTimestamp()}};
    }

    // One compact result as the climber's device encodes it.
    static ValueMap result(std::int64_t failed, bool zone, bool top)
    {
        ValueMap r{{"f", failed}, {"z", zone ? 1 : 0}, {"t", top ? 1 : 0}, {"u", std::int64_t(1'760'000'000'000)}};
        if (zone) r.insert("az", failed + 1);
        if (top) r.insert("at", failed + 1);
        return r;
    }

    // The scorecard the climber's device creates.
    ValueMap scorecard(const QString& uid) const
    {
        return ValueMap{{"uid", uid},
                        {"competitionId", "c1"},
                        {"climberName", "Kim"},
                        {"results", ValueMap{{"b1", result(0, true, true)}}},
                        {"tops", 1},
                        {"zones", 1},
                        {"attemptsToTop", 1},
                        {"attemptsToZone", 1},
                        {"rankKey", std::int64_t(1001)},
                        {"finished", false},
                        {"updatedAt", FieldValue::serverTimestamp()},
                        {"clientVersion", "1.12.33"}};
    }

    // Whether the rules let `uid` list the collection (a query without filters).
    bool listAs(const QString& uid, const QString& collection)
    {
        firestore::QueryDefinition query;
        query.collectionPath = collection;
        try {
            server().authorizeList(query, firestore::embedded::Auth::user(uid));
            return true;
        } catch (const firestore::FirestoreException&) {
            return false;
        }
    }

    // A merge of these fields into kim's scorecard, stamped as every write is.
    Write scorecardMerge(ValueMap fields, const QString& uid = QStringLiteral("kim")) const
    {
        fields.insert("updatedAt", FieldValue::serverTimestamp());
        return Write::set(kComp + "/scorecards/" + uid, fields, SetOptions::merge());
    }
};

}  // namespace vrex::testing
