// The logbook reader's checks of the ids and dates it is handed: an id is whole, a line break
// after it included, before it goes into a path or a document id.
#include "platform/backend/jobs/zaruvev/ZaruvEvReader.h"
#include "platform/backend/jobs/zaruvev/ZaruvEvRecords.h"
#include "tests/support/AwaitTask.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>

namespace vrex::testing {
namespace {

using backend::jobs::zaruvev::ZaruvEvReadError;
using backend::jobs::zaruvev::ZaruvEvReader;
using backend::jobs::zaruvev::parseZaruvEvDiaryPage;
using backend::jobs::zaruvev::parseZaruvEvRoute;

QByteArray zaruvEvJson(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

QByteArray diaryListing(const QString& routeId, const QString& date)
{
    const QJsonObject ascent{{"routeId", routeId}, {"routeName", "Hrana"}, {"grade", "6b+"}, {"style", "flash"}, {"date", date}};
    return zaruvEvJson({{"page", 1}, {"pages", 1}, {"ascents", QJsonArray{ascent}}});
}

QByteArray routePage(const QString& routeId, const QString& areaId, const QString& sectorId)
{
    return zaruvEvJson({{"id", routeId},
                        {"name", "Hrana"},
                        {"grade", "6b+"},
                        {"kind", "rope"},
                        {"area", QJsonObject{{"id", areaId}, {"name", "Súľov"}}},
                        {"sector", QJsonObject{{"id", sectorId}, {"name", "Hlavná stena"}}}});
}

TEST(ZaruvEvRecords, anIdWithALineBreakAtEitherEndOrOfZerosAloneIsNoId)
{
    struct Case {
        QString id;
        bool routeId;  // digits: a route's id
        bool placeId;  // a token: an area's or a sector's id
    };
    const Case cases[] = {
        {"9001", true, true},
        {"9001\n", false, false},
        {"9001\r\n", false, false},
        {"9001\n\n", false, false},
        {"\n9001", false, false},
        {"sulov-301", false, true},
        // Ids begin at 1: zeros alone are no route's id, whatever their number.
        {"0", false, true},
        {"000", false, true},
        {"sulov-301\n", false, false},
        {"sulov_301\r", false, false},
    };
    QNetworkAccessManager network;
    // Nothing listens there: an id that passes the reader's check fails on the connection instead.
    const ZaruvEvReader reader(&network, QUrl(QStringLiteral("http://127.0.0.1:9")), {}, std::make_shared<const bool>(true));
    for (const Case& c : cases) {
        SCOPED_TRACE(QString(c.id).replace('\n', "\\n").replace('\r', "\\r").toStdString());
        const auto diary = parseZaruvEvDiaryPage(diaryListing(c.id, "2024-05-01"));
        ASSERT_TRUE(diary);
        EXPECT_EQ(diary->ascents.size(), c.routeId ? 1u : 0u);
        EXPECT_EQ(parseZaruvEvRoute(routePage(c.id, "301", "41"), c.id).has_value(), c.routeId);
        EXPECT_EQ(parseZaruvEvRoute(routePage("9001", c.id, "41"), "9001").has_value(), c.placeId);
        EXPECT_EQ(parseZaruvEvRoute(routePage("9001", "301", c.id), "9001").has_value(), c.placeId);
        try {
            awaitTask(reader.route(c.id), 10000);
            ADD_FAILURE() << "the closed port answered";
        } catch (const ZaruvEvReadError& error) {
            EXPECT_EQ(error.kind(), c.routeId ? ZaruvEvReadError::Kind::Unavailable : ZaruvEvReadError::Kind::BadResponse);
        }
    }
}

TEST(ZaruvEvRecords, aDateWithATrailingLineBreakIsNoDate)
{
    const std::pair<QString, QString> cases[] = {
        {"2024-05-01", "2024-05-01"},
        {"2024-05-01\n", ""},
        {"2024-05-01\r\n", ""},
        {"2024-02-30", ""},
    };
    for (const auto& [given, kept] : cases) {
        const auto diary = parseZaruvEvDiaryPage(diaryListing("9001", given));
        ASSERT_TRUE(diary && diary->ascents.size() == 1u);
        EXPECT_EQ(diary->ascents.front().date, kept) << given.toStdString();
    }
}

}  // namespace
}  // namespace vrex::testing
