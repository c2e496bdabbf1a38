/*
 * Builds on the wall fixture to give route tests their parent documents, the writes a client would
 * commit and a way to read counters back. newRoute makes the document, and createBatch wraps it
 * with the counter and rate-limit writes, so a test can commit the whole set or alter one part
 * first. seedRoute stores a similar document directly as existing state and leaves the counters
 * untouched.
 */
#pragma once

#include "tests/platform/backend/walls/WallRulesFixture.h"

#include <QDateTime>

namespace vrex::testing {

// The app's database with its real rules, one indoor wall (w1, by "wally") and one outdoor area
// (o-crag, by "wally"), and the route documents and create batches the repository writes.
class RouteRulesTest : public WallRulesTest {
protected:
    static inline const QString kRoute = QStringLiteral("walls/w1/routes/r1");

    void SetUp() override
    {
        // createBatch updates the parent document, and a Firestore update fails when its document
        // is absent, so both parents exist before a test commits a route.
        seed(QStringLiteral("walls/w1"), newWall(QStringLiteral("wally")));
        seed(QStringLiteral("outdoorAreas/o-crag"), newWall(QStringLiteral("wally")));
    }

    // A route document as the repository creates it.
    ValueMap newRoute(const QString& creator, const QString& wallId = QStringLiteral("w1")) const
    {
        return ValueMap{{"wallId", wallId},
                        {"name", "Crimp line"},
                        {"grade", "6A"},
                        {"description", Value()},
                        {"points", ValueList{}},
                        {"imageUrls", ValueList{}},
                        {"mapX", Value()},
                        {"mapY", Value()},
                        {"customMapImageUrl", Value()},
                        {"tags", ValueList{}},
                        {"noMatching", false},
                        {"allFeet", false},
                        {"campus", false},
                        {"routeDate", Value()},
                        {"creatorId", creator},
                        {"creatorName", "Alice"},
                        {"createdAt", now()},
                        {"hidden", false},
                        {"visibleSince", FieldValue::serverTimestamp()},
                        {"syncRevision", 1},
                        {"updatedAt", FieldValue::serverTimestamp()},
                        {"updatedAtClientMs", clientMs()},
                        {"updatedBy", creator},
                        {"lastConflictFields", ValueList{}},
                        {"lastConflictCount", 0}};
    }

    // The create batch: the route, the wall's routeCount, the creator's routesCount and the stamp.
    std::vector<Write> createBatch(const QString& routePath, const ValueMap& route) const
    {
        // The batch acts for whoever the document names, so creatorId must be present and hold a
        // string.
        const QString creator = *route.value(QStringLiteral("creatorId")).getIf<QString>();
        // For "walls/w1/routes/r1", sections 0 to 1 give "walls/w1", the parent whose count rises.
        // The merging sets create the creator's two documents on a first route and otherwise keep
        // their other fields.
        return {Write::set(routePath, route),
                Write::update(routePath.section(QLatin1Char('/'), 0, 1),
                              {{"routeCount", FieldValue::increment(std::int64_t(1))}}),
                Write::set("userCounters/" + creator, {{"routesCount", FieldValue::increment(std::int64_t(1))}},
                           SetOptions::merge()),
                Write::set("rateLimits/" + creator, {{"route", FieldValue::serverTimestamp()}}, SetOptions::merge())};
    }
    std::vector<Write> createBatch(const QString& routePath, const QString& creator) const
    {
        // Segment 1 of "walls/w1/routes/r1" is "w1", so the document's wallId agrees with its
        // path.
        const QString wallId = routePath.section(QLatin1Char('/'), 1, 1);
        return createBatch(routePath, newRoute(creator, wallId));
    }

    // A route of `creator` with these co-authors, stored past the rules.
    void seedRoute(const QString& path, const QString& creator, const QStringList& coAuthors = {},
                   const QStringList& names = {})
    {
        ValueMap route = newRoute(creator, path.section(QLatin1Char('/'), 1, 1));
        // Plain times replace the server-timestamp sentinels that newRoute leaves for a commit to
        // resolve.
        route.insert("visibleSince", now());
        route.insert("updatedAt", now());
        // Without co-authors both fields stay absent, not empty, and names are ignored. The caller
        // keeps the two lists in step.
        if (!coAuthors.isEmpty()) {
            ValueList ids;
            for (const QString& id : coAuthors) ids.push_back(Value(id));
            route.insert("coAuthorIds", ids);
            ValueList written;
            for (const QString& name : names) written.push_back(Value(name));
            route.insert("coAuthorNames", written);
        }
        seed(path, route);
    }

    // A missing document or a value of another type reads as 0, so a 0 doesn't prove the counter
    // exists.
    std::int64_t integerAt(const QString& path, const char* field)
    {
        const auto document = stored(path);
        const auto* number = document ? document->value(QString::fromLatin1(field)).getIf<std::int64_t>() : nullptr;
        return number ? *number : 0;
    }

    std::int64_t clientMs() const { return clock_.now().toMSecsSinceEpoch(); }
};

}  // namespace vrex::testing
