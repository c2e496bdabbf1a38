// The organiser page's info tab on the real page: the facts card's rows in their order with every
// field set and with none, the paused status, the wall row from the linked or routes wall and its
// stand-in, the organiser's row with the record's trimmed name and the supporter badge or the stored
// name, the cover from the file store at 16 : 9 and its stand-in box, the cards below the facts.
#include "core/localization/AppStrings.h"
#include "core/moderation/ProfanityFilter.h"
#include "core/profile/widgets/ProfileTabBar.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/badges/SupportTierBadge.h"
#include "core/widgets/images/VrexCachedImage.h"
#include "features/competitions/presentation/drafts/CompPasswordRow.h"
#include "features/competitions/presentation/host/CompInviteCard.h"
#include "features/competitions/presentation/host/CompOnComputerCard.h"
#include "features/competitions/presentation/screens/CompInfoTab.h"
#include "features/competitions/presentation/screens/CompPeopleCards.h"
#include "tests/app/features/competitions/screens/CompDetailFixture.h"

#include <QVBoxLayout>

namespace vrex::testing {
namespace {

// Opens a stored competition on the real page, goes to the info tab and reads it in two ways: as
// the lines the tab reports and as the widgets it has laid out. A test writes its documents first
// and calls openInfo after that; when it changes the document of an open tab, it settles before
// reading again. The helpers turn lines into keys and values, so expectations are plain strings in
// a fixed order. Each openInfo hands out the tab of the page just opened, so tests that open a
// second competition take the pointer anew.
class CompInfoTabTest : public CompDetailTest {
protected:
    CompInfoTab* openInfo(const QString& id, ThemeMode mode = ThemeMode::light)
    {
        CompOrganizerDetailScreen* page = openDetail(id, mode);
        // Null means that the page did not open or is not managed, and then there is no tab to
        // click. Tests assert on the result before they use it.
        if (!page || page->state() != CompOrganizerDetailScreen::State::managed) return nullptr;
        // The page starts on the boulders tab, so the info tab has to be chosen before its layout
        // and visibility can be judged.
        click(page->tabBar()->tab(CompOrganizerDetailScreen::infoTab));
        return page->infoPage();
    }
    // Keeps order and duplicates, so comparing the result with a whole list also catches a row
    // that is extra, doubled or out of place.
    static QStringList keys(const std::vector<CompInfoLine>& lines)
    {
        QStringList out;
        for (const CompInfoLine& line : lines) out << line.key;
        return out;
    }
    // Gives the value of the first line with the key. The marker for an absent row differs from an
    // empty text, which a row may rightly hold, as the location does when it is not filled in.
    static QString valueOf(const std::vector<CompInfoLine>& lines, const QString& key)
    {
        for (const CompInfoLine& line : lines) {
            if (line.key == key) return line.value;
        }
        return QStringLiteral("<none>");
    }
    // Expected times go through shortDateTime with the English locale, so the tests do not spell
    // out a date format.
    QString when(const QDateTime& time) const { return shortDateTime(l10n::Locale(u"en"), time); }
    void storeWall(const QString& id, const QString& name)
    {
        // The id ends the document's path, so storeWall("w1", ...) makes the wall that a
        // linkedWallId of w1 points to.
        seed(QStringLiteral("walls/") + id, ValueMap{{"name", name}, {"creatorId", organizer}, {"createdAt", now()},
                                                     {"location", "Bratislava"}, {"routeCount", 0}});
    }
    // The widgets of the tab's column from the top, as laid out.
    static std::vector<QWidget*> column(CompInfoTab* tab)
    {
        std::vector<QWidget*> out;
        QLayout* layout = tab->scrollArea()->widget()->layout();
        for (int i = 0; i < layout->count(); ++i) {
            // Layout items without a widget, such as spacers, are passed over, so an index into
            // the result counts widgets only.
            if (QWidget* w = layout->itemAt(i)->widget()) out.push_back(w);
        }
        return out;
    }
};

TEST_F(CompInfoTabTest, everyRowInItsOrderWithEveryFieldSet)
{
    storeWall(QStringLiteral("w1"), QStringLiteral("Main Wall"));
    // Four times that lie well apart (three days, two hours, one hour and ten minutes back), so a
    // row that reads the wrong field cannot match by chance.
    const QDateTime created = clock.now().addDays(-3);
    const QDateTime planned = clock.now().addSecs(-7200);
    const QDateTime started = clock.now().addSecs(-3600);
    const QDateTime ended = clock.now().addSecs(-600);
    storeComp(QStringLiteral("c1"), [&](CompetitionEntity& c) {
        c.name = QStringLiteral("Idiot Cup");
        c.createdAt = created;
        c.scheduledStartAt = planned;
        c.startedAt = started;
        c.finishedAt = ended;
        c.durationMinutes = 90;
        c.status = CompetitionStatus::migrated;
        // No wall is stored under w9 and its row shows the bare id, while w1 was stored above and
        // its row shows the wall's name.
        c.migratedWallId = QStringLiteral("w9");
        c.linkedWallId = QStringLiteral("w1");
    });
    CompInfoTab* tab = openInfo(QStringLiteral("c1"));
    ASSERT_NE(tab, nullptr);
    const std::vector<CompInfoLine> lines = tab->lines();
    EXPECT_EQ(keys(lines), (QStringList{"compInfoName", "wallLocation", "compInfoStatus", "wallCreatedDate",
                                        "compInfoScheduledStart", "compInfoStart", "compInfoEnd", "compInfoLimit",
                                        "compInfoFootnote", "compInfoMigratedWall", "compInfoWall"}));
    QStringList labels;
    for (const CompInfoLine& line : lines) labels << line.label;
    EXPECT_EQ(labels, (QStringList{"Name", "Location", "Status", "Created", "Scheduled start", "Start", "End",
                                   "Time limit", "Organizer", "Migrated wall", "Wall"}));
    // The expected name passes through the same filter, so the test does not depend on how a
    // censored word is written.
    EXPECT_EQ(valueOf(lines, "compInfoName"), ProfanityFilter::censor(QStringLiteral("Idiot Cup")));
    EXPECT_EQ(valueOf(lines, "wallLocation"), "Boulder Bar");
    EXPECT_EQ(valueOf(lines, "compInfoStatus"), "Migrated");
    EXPECT_EQ(valueOf(lines, "wallCreatedDate"), when(created));
    EXPECT_EQ(valueOf(lines, "compInfoScheduledStart"), when(planned));
    EXPECT_EQ(valueOf(lines, "compInfoStart"), when(started));
    EXPECT_EQ(valueOf(lines, "compInfoEnd"), when(ended));
    EXPECT_EQ(valueOf(lines, "compInfoLimit"), "90 min");
    EXPECT_EQ(valueOf(lines, "compInfoFootnote"), "Olga Nováková");
    EXPECT_EQ(valueOf(lines, "compInfoMigratedWall"), "w9");
    EXPECT_EQ(valueOf(lines, "compInfoWall"), "Main Wall");

    // The rows as laid out follow the same order, the password row last.
    QWidget* facts = tab->findChild<QWidget*>(QStringLiteral("compInfoFacts"));
    ASSERT_NE(facts, nullptr);
    // The order in which findChildren returns the rows is no proof of where they stand, so each
    // key is kept with its row's top edge and the pairs are sorted by it.
    std::vector<std::pair<int, QString>> placed;
    for (QWidget* row : facts->findChildren<QWidget*>()) {
        const QString name = row->objectName();
        // The organiser's row has an object name of its own and is mapped to its key by hand. The
        // other rows drop the 13 characters of the prefix, so compInfoLine_wallLocation becomes
        // wallLocation.
        if (name.startsWith(QLatin1String("compInfoLine_")) || name == QLatin1String("compInfoCreator"))
            placed.emplace_back(placeOf(row, facts).top(), name == QLatin1String("compInfoCreator") ? QStringLiteral("compInfoFootnote") : name.mid(13));
    }
    std::sort(placed.begin(), placed.end());
    QStringList placedKeys;
    for (const auto& [top, key] : placed) placedKeys << key;
    EXPECT_EQ(placedKeys, keys(lines));
    ASSERT_NE(tab->passwordRow(), nullptr);
    // After the sort the last pair is the lowest row, so the password row has to start below that
    // row's top.
    EXPECT_GT(placeOf(tab->passwordRow(), facts).top(), placed.back().first);

    // Below the facts: the invite card, the on-computer card, the co-organisers, the guests.
    const std::vector<QWidget*> shown = column(tab);
    // Checked as a lower bound: further widgets may follow the five, but the indices below must
    // exist.
    ASSERT_GE(shown.size(), 5u);
    EXPECT_EQ(shown[0], facts);  // no cover
    EXPECT_EQ(shown[1], tab->inviteCard());
    EXPECT_EQ(shown[2], tab->onComputerCard());
    EXPECT_EQ(shown[3], tab->coAuthorsCard());
    EXPECT_EQ(shown[4], tab->spectatorsCard());
    // QRect::bottom() is the last pixel inside the rectangle, hence the extra 1: a card with top
    // 100 and height 50 has its bottom at 149, and a next card at 162 leaves a gap of 12.
    EXPECT_EQ(placeOf(shown[2], tab).top() - placeOf(shown[1], tab).bottom() - 1, 12);
}

TEST_F(CompInfoTabTest, theOptionalRowsStayAwayAndAPausedCompetitionReadsRunning)
{
    // Location keeps its row even when empty, unlike the planned start, start, end, limit and wall
    // rows, which are left out when there is nothing to show.
    storeComp(QStringLiteral("c1"), [](CompetitionEntity& c) { c.location = QString(); });
    CompInfoTab* tab = openInfo(QStringLiteral("c1"));
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(keys(tab->lines()), (QStringList{"compInfoName", "wallLocation", "compInfoStatus", "wallCreatedDate",
                                               "compInfoFootnote"}));
    EXPECT_EQ(valueOf(tab->lines(), "wallLocation"), "");
    EXPECT_EQ(valueOf(tab->lines(), "compInfoStatus"), "Scheduled");

    storeRunning(QStringLiteral("c2"));
    // The stored document is read back, changed in one field and written whole, so the rest of it
    // stays as storeRunning made it.
    ValueMap data = *stored(QStringLiteral("competitions/c2"));
    data.insert(QStringLiteral("pausedAt"), now());
    seed(QStringLiteral("competitions/c2"), data);
    tab = openInfo(QStringLiteral("c2"));
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(valueOf(tab->lines(), "compInfoStatus"), "Running");

    // Finishing it elsewhere reaches the open tab.
    data.insert(QStringLiteral("status"), QStringLiteral("finished"));
    data.insert(QStringLiteral("finishedAt"), now());
    seed(QStringLiteral("competitions/c2"), data);
    settle();
    EXPECT_EQ(valueOf(tab->lines(), "compInfoStatus"), "Finished");
    EXPECT_EQ(valueOf(tab->lines(), "compInfoEnd"), when(clock.now()));
}

TEST_F(CompInfoTabTest, theWallRowNamesTheRoutesWallWithoutALinkedOneAndAMissingWallAnEllipsis)
{
    storeWall(QStringLiteral("w2"), QStringLiteral("Routes Wall"));
    // The routes wall goes in as an extra raw field and linkedWallId is left alone, so the row has
    // only this wall to name.
    storeComp(QStringLiteral("c1"), {}, ValueMap{{"routesWallId", "w2"}});
    CompInfoTab* tab = openInfo(QStringLiteral("c1"));
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(valueOf(tab->lines(), "compInfoWall"), "Routes Wall");

    // A wall that does not exist keeps the stand-in.
    storeComp(QStringLiteral("c2"), [](CompetitionEntity& c) { c.linkedWallId = QStringLiteral("gone"); });
    tab = openInfo(QStringLiteral("c2"));
    ASSERT_NE(tab, nullptr);
    // The row stays because a wall is linked; only its name cannot be found.
    EXPECT_EQ(valueOf(tab->lines(), "compInfoWall"), "…");
}

TEST_F(CompInfoTabTest, theOrganiserRowTakesTheRecordsTrimmedNameWithItsBadgeElseTheStoredName)
{
    struct Case {
        const char* what;
        std::optional<ValueMap> record;  // none: no user record
        // Null leaves the expected name to be worked out in the loop, either the climber word or
        // the recorded name in full.
        const char* shown;
        bool badge;
    };
    const std::vector<Case> cases{
        {"a supporter", ValueMap{{"displayName", "  Olga N.  "}, {"supportTierId", "heart"}}, "Olga N.", true},
        {"by the amount given", ValueMap{{"displayName", "Olga"}, {"supportTierCents", 100000}}, "Olga", true},
        {"no supporter", ValueMap{{"displayName", "Olga"}}, "Olga", false},
        {"no record", std::nullopt, "Olga", false},
        {"a record without a name", ValueMap{{"displayName", "   "}}, nullptr, false},
        {"a long name", ValueMap{{"displayName", QString(QStringLiteral("Olga X") + QString(60, QChar('x')))}, {"supportTierId", "heart"}},
         nullptr, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case has a creator and a competition of its own, creator1 with c1, creator2 with
        // c2 and so on. The case without a record therefore cannot pick up one written for an
        // earlier case.
        const QString creator = QStringLiteral("creator%1").arg(++n);
        if (c.record) {
            ValueMap record = *c.record;
            record.insert(QStringLiteral("createdAt"), now());
            seed(QStringLiteral("users/") + creator, record);
        }
        const QString id = QStringLiteral("c%1").arg(n);
        // Run by another creator with the signed-in organiser helping.
        storeComp(id, [&](CompetitionEntity& e) {
            e.creatorId = creator;
            e.creatorName = QStringLiteral("Olga");
            e.coAuthorIds = {organizer};
            e.coAuthorNames = {QStringLiteral("Org")};
        });
        CompInfoTab* tab = openInfo(id);
        ASSERT_NE(tab, nullptr);
        // Without a name of its own the record reads as the catalogue's word for a climber.
        const QString recorded = c.record ? std::get<QString>((*c.record)[QStringLiteral("displayName")]) : QString();
        // A name given in the row comes first; without one, a blank record expects the climber
        // word and any other record its own name unchanged.
        const QString shown = c.shown ? QString::fromUtf8(c.shown)
                                      : (recorded.trimmed().isEmpty() ? AppStrings::current()->roleClimber() : recorded);
        EXPECT_EQ(valueOf(tab->lines(), "compInfoFootnote"), shown);
        auto* name = tab->findChild<StyledText*>(QStringLiteral("compInfoCreatorName"));
        ASSERT_NE(name, nullptr);
        // The label keeps its whole text even when it is drawn cut: the long name is six
        // characters and sixty more, and all 66 are compared.
        EXPECT_EQ(name->text(), shown);
        EXPECT_EQ(tab->creatorBadge() != nullptr, c.badge);
        if (tab->creatorBadge()) {
            // Right after the name, inside the card also when the name is cut.
            QWidget* row = tab->findChild<QWidget*>(QStringLiteral("compInfoCreator"));
            EXPECT_TRUE(tab->creatorBadge()->isVisibleTo(tab));
            EXPECT_EQ(tab->creatorBadge()->height(), 14);
            const QRect badge = placeOf(tab->creatorBadge(), row);
            // Here too right() is the last pixel inside, so this counts the free pixels between
            // the name and the badge.
            EXPECT_EQ(badge.left() - placeOf(name, row).right() - 1, 6);
            // The name may shrink below its wished width to make room for the badge, but must not
            // be stretched beyond it, or the badge would stand away from the end of the text.
            EXPECT_LE(name->width(), name->sizeHint().width());
            EXPECT_LE(badge.right(), row->width());
        }
    }
}

TEST_F(CompInfoTabTest, theCoverStandsFirstAtSixteenToNineAndABoxTakesTheUnreachablePicture)
{
    // The two halves differ strongly in colour, so a picture that is blurred together or shown in
    // part fails the samples below.
    const QColor red(200, 60, 40);
    const QColor blue(40, 90, 200);
    const QString url = storePicture(QStringLiteral("competitions/c1/cover.jpg"), red, blue);
    storeComp(QStringLiteral("c1"), [&](CompetitionEntity& c) { c.photoUrl = url; });
    CompInfoTab* tab = openInfo(QStringLiteral("c1"));
    ASSERT_NE(tab, nullptr);
    ASSERT_NE(tab->cover(), nullptr);
    EXPECT_EQ(column(tab).front(), tab->cover());
    // Sizes are whole pixels, so the ratio is rarely exact: 358 by 201 gives 1.781 against 1.778,
    // well within the tolerance.
    EXPECT_NEAR(double(tab->cover()->width()) / tab->cover()->height(), 16.0 / 9.0, 0.02);
    // Decoded sharp at the cover's width: each half keeps its own colour.
    auto* image = tab->cover()->findChild<VrexCachedImage*>();
    ASSERT_NE(image, nullptr);
    // The picture arrives through workers and events, so both are run until it is shown; a grab
    // before that would catch whatever stands there while it loads.
    ASSERT_TRUE(runUntil([&] {
        drainEventsAndWorkers();
        return image->phase() == ImageView::Phase::shown;
    }));
    settle();
    const QImage picture = tab->cover()->grab().toImage();
    const int w = picture.width();
    const int h = picture.height();
    // The samples keep clear of the edges and of the seam in the middle: in a picture 800 wide,
    // red is looked for from 100 to 300 and blue from 500 to 700.
    EXPECT_TRUE(showsColour(picture, red, QRect(w / 8, h / 4, w / 4, h / 2), 16));
    EXPECT_TRUE(showsColour(picture, blue, QRect(w * 5 / 8, h / 4, w / 4, h / 2), 16));
    EXPECT_FALSE(tab->coverFailed());

    // A closed port: the picture never comes, a box of the border colour stands at its size.
    storeComp(QStringLiteral("c2"), [](CompetitionEntity& c) { c.photoUrl = QStringLiteral("http://127.0.0.1:9/cover.jpg"); });
    tab = openInfo(QStringLiteral("c2"));
    ASSERT_NE(tab, nullptr);
    ASSERT_NE(tab->cover(), nullptr);
    // The failure comes just as late as a picture would, so the test waits for the flag before it
    // looks at the box.
    ASSERT_TRUE(runUntil([&] {
        drainEventsAndWorkers();
        return tab->coverFailed();
    }));
    settle();
    EXPECT_NEAR(double(tab->cover()->width()) / tab->cover()->height(), 16.0 / 9.0, 0.02);
    const QImage shot = tab->cover()->grab().toImage();
    const QRect middle(shot.width() / 4, shot.height() / 4, shot.width() / 2, shot.height() / 2);
    // The count must equal the whole area of the sample, so a single pixel of anything else in the
    // middle of the box fails the check.
    EXPECT_EQ(countColour(shot, themeOf(tab)->colors.border, middle, 3), middle.width() * middle.height());

    // Taken away, the cover goes and the facts card stands first.
    ValueMap data = *stored(QStringLiteral("competitions/c2"));
    // The field is overwritten with a default-built value instead of being dropped from the map,
    // and the cover has to go all the same.
    data.insert(QStringLiteral("photoUrl"), firestore::Value());
    seed(QStringLiteral("competitions/c2"), data);
    settle();
    EXPECT_EQ(tab->cover(), nullptr);
    EXPECT_EQ(column(tab).front()->objectName(), "compInfoFacts");
}

}  // namespace
}  // namespace vrex::testing
