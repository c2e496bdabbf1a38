// The sectors editor in a window against the embedded backend: adding with its checks, the chips
// the removal window and privilege decide, removal with its problem count and record, and the
// request to delete an older sector.
#include "core/walls/sectors/SectorRequests.h"
#include "core/widgets/ErrorTexts.h"
#include "tests/app/core/walls/sectors/SectorsFixture.h"
#include "tests/support/Pictures.h"

namespace vrex::testing {
namespace {

// Drives the sectors editor through real clicks and key presses and checks three outcomes: the
// lists it reports, the documents it leaves in the embedded backend, and the dialogs and notes it
// shows. A test opens the editor with sectors of chosen ages, acts on a chip or the name field,
// then answers the dialog. The age of a sector, the presence of an area and the owner flag
// together decide whether it can be removed or merely asked for. Each reported list is kept in
// order, so the first change is at index 0. Steps that go through the database are awaited before
// their results are read.
TEST_F(SectorsEditorTest, whileAnAreaIsCreatedEverySectorGoesWithoutWritingAnything)
{
    open({sectorAged(QStringLiteral("stit"), QStringLiteral("Štít"), 500),
          sectorAged(QStringLiteral("ihla"), QStringLiteral("Ihla"), std::nullopt)},
         std::nullopt);
    // An age of 500 hours or a missing creation time would mean a request in an existing area;
    // with no area yet, neither counts.
    for (SectorChip* shown : editor->chips()) EXPECT_EQ(shown->kind(), SectorChip::Kind::removable) << shown->name().toStdString();

    click(chip(QStringLiteral("stit"))->removeButton());
    EXPECT_EQ(dialogTitle(), QStringLiteral("Remove the sector “Štít”?"));
    // There is no stored area whose problems could be counted, so the question leaves that line
    // out.
    EXPECT_FALSE(dialogTexts().join('|').contains(QStringLiteral("Routes in the sector")));
    pressDialogButton("confirm");

    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changedIds(0), QStringList{QStringLiteral("ihla")});
    EXPECT_EQ(editor->chips().size(), 1u);
    EXPECT_FALSE(anySectorDocuments());
}

TEST_F(SectorsEditorTest, theRemovalWindowDecidesBetweenTheCrossAndTheRequest)
{
    struct Case {
        int hoursOld;
        SectorChip::Kind kind;
    };
    // The middle pair brackets the limit from both sides, 71 hours inside and 73 outside; the last
    // case is 720 hours, or 30 days.
    const std::vector<Case> cases{{1, SectorChip::Kind::removable},
                                  {71, SectorChip::Kind::removable},
                                  {73, SectorChip::Kind::request},
                                  {24 * 30, SectorChip::Kind::request}};
    std::vector<WallSector> sectors;
    for (const Case& c : cases) sectors.push_back(sectorAged(QStringLiteral("s%1").arg(c.hoursOld), QStringLiteral("Sector %1").arg(c.hoursOld), c.hoursOld));
    // Added apart from the table, whose age is a plain number and cannot express a missing date.
    sectors.push_back(sectorAged(QStringLiteral("undated"), QStringLiteral("Undated"), std::nullopt));
    open(sectors, area());
    for (const Case& c : cases) {
        SectorChip* shown = chip(QStringLiteral("s%1").arg(c.hoursOld));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->kind(), c.kind) << c.hoursOld << " hours";
        // A request chip has no remove button at all, which is why the tests for older sectors
        // click the chip itself.
        EXPECT_EQ(shown->removeButton() != nullptr, c.kind == SectorChip::Kind::removable);
    }
    EXPECT_EQ(chip(QStringLiteral("undated"))->kind(), SectorChip::Kind::request);
}

// The area exists here, so the missing record is due to the age of 71 hours and not to the lack of
// an area.
TEST_F(SectorsEditorTest, aSectorWithinItsWindowIsRemovedWithoutARecord)
{
    open({sectorAged(QStringLiteral("mlada"), QStringLiteral("Mladá"), 71),
          sectorAged(QStringLiteral("stara"), QStringLiteral("Stará"), 73)},
         area());
    click(chip(QStringLiteral("mlada"))->removeButton());
    EXPECT_EQ(dialogTitle(), QStringLiteral("Remove the sector “Mladá”?"));
    pressDialogButton("confirm");

    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changedIds(0), QStringList{QStringLiteral("stara")});
    EXPECT_FALSE(anySectorDocuments());
}

TEST_F(SectorsEditorTest, theWindowIsJudgedAgainWhenTheCrossIsUsed)
{
    open({sectorAged(QStringLiteral("stit"), QStringLiteral("Štít"), 70)}, area());
    ASSERT_EQ(chip(QStringLiteral("stit"))->kind(), SectorChip::Kind::removable);
    // The form stayed open past the window: the cross now asks for deletion instead.
    clock.advance(std::chrono::hours(3));
    // The chip was drawn as removable at 70 hours, but by now the sector is 73 hours old. The
    // click must go by the present age and not by the chip's look.
    click(chip(QStringLiteral("stit"))->removeButton());
    EXPECT_EQ(dialogTitle(), QStringLiteral("Ask to delete the sector “Štít”?"));
    pressDialogButton("cancel");
    // Cancelling leaves both the list and the database as they were.
    EXPECT_TRUE(changes.empty());
    EXPECT_FALSE(anySectorDocuments());
}

TEST_F(SectorsEditorTest, anOlderSectorIsOnlyAskedForAndTheRequestIsStoredWhole)
{
    open({sectorAged(QStringLiteral("stara"), QStringLiteral("Stará"), 73)}, area());
    click(chip(QStringLiteral("stara")));
    EXPECT_EQ(dialogTitle(), QStringLiteral("Ask to delete the sector “Stará”?"));
    EXPECT_TRUE(dialogTexts().contains(english->outdoorSectorRequestBody()));
    pressDialogButton("confirm");

    // The path ends in the user's id, so requests by different users for one sector are separate
    // documents.
    const QString path = SectorRequests::deleteRequestPath(QString::fromLatin1(areaId), QStringLiteral("stara"), uid);
    const std::optional<ValueMap> request = awaitStored(path);
    // The fatal check stops the test before the empty optional would be dereferenced below.
    ASSERT_TRUE(request.has_value()) << "the rules refused " << path.toStdString();
    // Seven fields are compared one by one below; the size catches an eighth that nobody asked
    // for.
    EXPECT_EQ(request->size(), 7);
    EXPECT_EQ(request->value(QStringLiteral("areaId")), Value(QString::fromLatin1(areaId)));
    EXPECT_EQ(request->value(QStringLiteral("areaName")), Value(QStringLiteral("Súľov")));
    EXPECT_EQ(request->value(QStringLiteral("sectorId")), Value(QStringLiteral("stara")));
    EXPECT_EQ(request->value(QStringLiteral("sectorName")), Value(QStringLiteral("Stará")));
    EXPECT_EQ(request->value(QStringLiteral("uid")), Value(uid));
    EXPECT_EQ(request->value(QStringLiteral("userName")), Value(QStringLiteral("Jana Horská")));
    // An exact comparison works because the test controls the clock.
    EXPECT_EQ(request->value(QStringLiteral("createdAt")), Value(now()));
    // The document can be in the store before the note is on screen, so the note is awaited
    // separately.
    runUntil([&] { return noteText() == english->outdoorSectorRequestSent(); });
    EXPECT_EQ(noteText(), english->outdoorSectorRequestSent());
    // Asking must not touch the list: the sector stays until someone with the right to do so
    // removes it.
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(editor->sectors().size(), 1u);
}

TEST_F(SectorsEditorTest, aRequestThatCannotBeWrittenIsReportedAndChangesNothing)
{
    // A stored id with a "/" would name another document: refused before anything is written.
    open({sectorAged(QStringLiteral("zla/cesta"), QStringLiteral("Zlá"), 200)}, area());
    click(chip(QStringLiteral("zla/cesta")));
    pressDialogButton("confirm");
    // Waits for any note at all, so a wrong message fails in the comparison below and is shown
    // there.
    runUntil([&] { return !noteText().isEmpty(); });

    // Takes the expected wording from the same catalogue the editor uses.
    const ErrorTextsOf<l10n::AppLocalizations> texts(*english);
    EXPECT_EQ(noteText(), texts.errorGeneric());
    EXPECT_FALSE(anySectorDocuments());
    EXPECT_TRUE(changes.empty());
}

TEST_F(SectorsEditorTest, theOwnerRemovesAnOlderSectorAndLeavesARecord)
{
    seed(QStringLiteral("outdoorAreas/") + QString::fromLatin1(areaId), ValueMap{{"name", "Súľov"}});
    open({sectorAged(QStringLiteral("stara"), QStringLiteral("Stará"), 100),
          sectorAged(QStringLiteral("mlada"), QStringLiteral("Mladá"), 2)},
         area());
    EXPECT_EQ(chip(QStringLiteral("stara"))->kind(), SectorChip::Kind::request);
    // Changes the app's view and the database's check together; the record below needs both to
    // agree.
    setOwner(true);
    // The privilege is watched: the chip turns removable without reopening the editor.
    ASSERT_EQ(chip(QStringLiteral("stara"))->kind(), SectorChip::Kind::removable);

    // A sector within its window leaves no record, even for the owner.
    click(chip(QStringLiteral("mlada"))->removeButton());
    pressDialogButton("confirm");
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_FALSE(anySectorDocuments());
    // Hands the reported list back as a surrounding form might, so the next removal starts from a
    // list without "mlada".
    editor->setSectors(changes.back());
    settle();

    click(chip(QStringLiteral("stara"))->removeButton());
    EXPECT_EQ(dialogTitle(), QStringLiteral("Remove the sector “Stará”?"));
    pressDialogButton("confirm");
    // Removing an older sector also writes a record, so the second list is awaited instead of
    // expected right after the click.
    runUntil([&] { return changes.size() == 2; });

    const std::optional<ValueMap> record = stored(SectorRequests::removalPath(QString::fromLatin1(areaId), QStringLiteral("stara")));
    ASSERT_TRUE(record.has_value()) << "the removal record was not stored (refused by the rules?)";
    // Comparing the whole map also rejects extra fields. Unlike a request, the record carries ids
    // and no names.
    EXPECT_EQ(*record, (ValueMap{{"areaId", QString::fromLatin1(areaId)}, {"sectorId", "stara"}, {"by", uid}, {"createdAt", now()}}));
    ASSERT_EQ(changes.size(), 2u);
    // "mlada" went with the first change and "stara" with the second, which leaves nothing.
    EXPECT_TRUE(changedIds(1).isEmpty());

    // The privilege also has to work in the other direction. Both earlier sectors are gone, so a
    // fresh one of 100 hours shows that the request chip is back.
    setOwner(false);
    editor->setSectors({sectorAged(QStringLiteral("ina"), QStringLiteral("Iná"), 100)});
    settle();
    EXPECT_EQ(chip(QStringLiteral("ina"))->kind(), SectorChip::Kind::request);
}

TEST_F(SectorsEditorTest, aRefusedRemovalRecordDoesNotStopTheRemoval)
{
    open({sectorAged(QStringLiteral("stara"), QStringLiteral("Stará"), 100)}, area());
    // Must come before the check is replaced below, because setOwner installs a database check of
    // its own. Afterwards the app still takes the user for the owner and offers the cross, while
    // the database says no.
    setOwner(true);
    // The database does not take this user for the owner account: the record is refused.
    backend->firestoreEngine().backend()->setOwnerAccountCheck([](const QString&) { return false; });
    click(chip(QStringLiteral("stara"))->removeButton());
    pressDialogButton("confirm");
    runUntil([&] { return !changes.empty(); });

    ASSERT_EQ(changes.size(), 1u);
    // The list still loses the sector: the record accompanies the removal and is no condition for
    // it.
    EXPECT_TRUE(changedIds(0).isEmpty());
    // Confirms that the record really was refused; otherwise this test would prove nothing about a
    // failed write.
    EXPECT_FALSE(anySectorDocuments());
}

TEST_F(SectorsEditorTest, theRemovalQuestionCountsTheProblemsOfTheSector)
{
    const QString areaPath = QStringLiteral("outdoorAreas/") + QString::fromLatin1(areaId);
    seed(areaPath, ValueMap{{"name", "Súľov"}});
    // Two problems carry "stit" and the third carries "ihla", so a count that ignored the sector
    // would give 3 instead of 2.
    seed(areaPath + QStringLiteral("/problems/p1"), ValueMap{{"name", "Hrana"}, {"sectorId", "stit"}});
    seed(areaPath + QStringLiteral("/problems/p2"), ValueMap{{"name", "Previs"}, {"sectorId", "stit"}});
    seed(areaPath + QStringLiteral("/problems/p3"), ValueMap{{"name", "Kút"}, {"sectorId", "ihla"}});
    open({sectorAged(QStringLiteral("stit"), QStringLiteral("Štít"), 5)}, area());

    click(chip(QStringLiteral("stit"))->removeButton());
    // The dialog may open later than the click settles, so it is awaited before its texts are
    // read.
    runUntil([&] { return dialog() != nullptr; });
    EXPECT_TRUE(dialogTexts().contains(QStringLiteral("Routes in the sector: 2. They stay in the area, just without a sector.")))
        << dialogTexts().join('|').toStdString();
    pressDialogButton("cancel");
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(editor->chips().size(), 1u);
}

TEST_F(SectorsEditorTest, addingRefusesADuplicateNameAndNumbersATakenId)
{
    open({sectorAged(QStringLiteral("stit"), QStringLiteral("Štít"), 5),
          sectorAged(QStringLiteral("sektor"), QStringLiteral("Hlavný"), 5),
          sectorAged(QStringLiteral("sektor-2"), QStringLiteral("Bočný"), 5)},
         area());

    // The name is trimmed and then compared ignoring case, so "  štít " meets the stored "Štít".
    // The note quotes the trimmed input, not the stored spelling.
    typeAndEnter(QStringLiteral("  štít "));
    EXPECT_EQ(noteText(), QStringLiteral("The sector “štít” is already in the area."));
    EXPECT_EQ(dialog(), nullptr);

    // Blanks alone trim to an empty name, and no question is asked.
    typeAndEnter(QStringLiteral("   "));
    EXPECT_EQ(dialog(), nullptr);

    // The name is new, so it passes the duplicate check, but its id "sektor" is taken and so is
    // "sektor-2". The sector gets "sektor-3" and keeps its name with the exclamation mark.
    typeAndEnter(QStringLiteral("Sektor!"));
    EXPECT_EQ(dialogTitle(), QStringLiteral("Add the sector “Sektor!”?"));
    EXPECT_TRUE(dialogTexts().contains(english->outdoorSectorAddConfirmBody()));
    pressDialogButton("confirm");

    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changedIds(0), (QStringList{QStringLiteral("stit"), QStringLiteral("sektor"), QStringLiteral("sektor-2"),
                                          QStringLiteral("sektor-3")}));
    // New sectors go to the end of the list, after the existing ones in their old order.
    const WallSector& added = changes[0].back();
    EXPECT_EQ(added.name, QStringLiteral("Sektor!"));
    EXPECT_EQ(added.createdAt, std::optional<QDateTime>(clock.now()));
    EXPECT_EQ(added.creatorId, std::optional<QString>(uid));
    // The field is emptied once the sector is added; after a cancel the text stays, as the next
    // test shows.
    EXPECT_TRUE(editor->nameField()->text().isEmpty());
    EXPECT_EQ(editor->chips().size(), 4u);
    EXPECT_FALSE(anySectorDocuments());
}

TEST_F(SectorsEditorTest, theAddButtonAsksWithoutTheAreaLineForANewArea)
{
    open({}, std::nullopt);
    EXPECT_TRUE(editor->chips().empty());
    editor->nameField()->setText(QStringLiteral("Horná Stena"));
    click(editor->addButton());
    EXPECT_EQ(dialogTitle(), QStringLiteral("Add the sector “Horná Stena”?"));
    // The extra line speaks to an existing area and is left out while the area is still being
    // created.
    EXPECT_FALSE(dialogTexts().contains(english->outdoorSectorAddConfirmBody()));
    pressDialogButton("cancel");
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(editor->nameField()->text(), QStringLiteral("Horná Stena"));

    // Uses the text that survived the cancel, without typing it again.
    click(editor->addButton());
    pressDialogButton("confirm");
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changedIds(0), QStringList{QStringLiteral("horna-stena")});
}

TEST_F(SectorsEditorTest, theWindowIsJudgedOnTheServersClock)
{
    // This computer's clock runs two hours behind the server's.
    ServerClock::observe(clock.now().addSecs(2 * 3600), clock.now());
    open({sectorAged(QStringLiteral("stit"), QStringLiteral("Štít"), 71)}, area());
    // The sector is 71 hours old by the local clock and 73 by the server's, which puts it past the
    // window. The local time alone would have given a cross.
    EXPECT_EQ(chip(QStringLiteral("stit"))->kind(), SectorChip::Kind::request);

    typeAndEnter(QStringLiteral("Ihla"));
    pressDialogButton("confirm");
    ASSERT_EQ(changes.size(), 1u);
    // A new sector is stamped with the server's time too, two hours ahead of the local clock.
    // Stamp and judgement thus use one clock.
    EXPECT_EQ(changes[0].back().createdAt, std::optional<QDateTime>(clock.now().addSecs(2 * 3600)));
}

// A dialog can outlive the editor that opened it. Confirming it then must neither report a list,
// write a document nor claim that a request was sent.
TEST_F(SectorsEditorTest, nothingHappensWhenTheEditorGoesWhileItAsks)
{
    struct Case {
        const char* what;
        std::function<void()> start;
    };
    // The steps look up their chips when called, so they can be listed before any editor is open.
    const std::vector<Case> cases{
        {"add", [this] { typeAndEnter(QStringLiteral("Nový")); }},
        {"remove", [this] { click(chip(QStringLiteral("mlada"))->removeButton()); }},
        {"request", [this] { click(chip(QStringLiteral("stara"))); }},
    };
    for (const Case& c : cases) {
        open({sectorAged(QStringLiteral("mlada"), QStringLiteral("Mladá"), 3),
              sectorAged(QStringLiteral("stara"), QStringLiteral("Stará"), 90)},
             area());
        c.start();
        runUntil([&] { return dialog() != nullptr; });
        ASSERT_NE(dialog(), nullptr) << c.what;
        // The fixture's guarded pointer turns null with this, while the dialog stays up because
        // the editor does not own it.
        delete editor.data();
        settle();
        // Also fails if the dialog has vanished with the editor, since pressing a button requires
        // an open one.
        pressDialogButton("confirm");
        EXPECT_TRUE(changes.empty()) << c.what;
        EXPECT_FALSE(anySectorDocuments()) << c.what;
        EXPECT_NE(noteText(), english->outdoorSectorRequestSent()) << c.what;

        // Each case opens a window of its own. The scope points into the old one, so it is cleared
        // along with it.
        window.reset();
        scope = nullptr;
        settle();
    }
}

TEST_F(SectorsEditorTest, picturesOfAnAreaWithARemovableAndAFlagChip)
{
    for (const bool dark : {false, true}) {
        // Ages of 20 and 1 hours give removable chips and 120 hours gives a request chip, so one
        // picture holds both kinds.
        open({sectorAged(QStringLiteral("horna-stena"), QStringLiteral("Horná stena"), 20),
              sectorAged(QStringLiteral("stit"), QStringLiteral("Štít"), 120),
              sectorAged(QStringLiteral("velky-previs"), QStringLiteral("Veľký previs"), 1)},
             area(), dark);
        editor->nameField()->setText(QStringLiteral("Ihla"));
        const QImage picture = takePicture(*scope, dark ? QStringLiteral("sectors_editor_dark") : QStringLiteral("sectors_editor_light"));
        const AppTheme& theme = *themeOf(editor);
        // Measures the widget around the line edit, since that is where the fill of the field is
        // looked for.
        const QRect field = placeOf(editor->nameField()->parentWidget(), scope);
        EXPECT_TRUE(showsColour(picture, theme.input.fill, field));
        EXPECT_TRUE(showsColour(picture, brand::blue, placeOf(editor->addButton(), scope), 40));
        SectorChip* flagChip = chip(QStringLiteral("stit"));
        SectorChip* removable = chip(QStringLiteral("horna-stena"));
        const QRect flagArea = placeOf(flagChip, scope);
        const QRect removableArea = placeOf(removable, scope);
        EXPECT_EQ(flagChip->kind(), SectorChip::Kind::request);
        EXPECT_EQ(removable->kind(), SectorChip::Kind::removable);
        // Chips sit 8 below the field, 6 apart, in the chip colours, the whole name shown.
        EXPECT_EQ(removableArea.top() - field.bottom() - 1, sectorsEditorMetrics::chipsGap);
        // QRect::right() is the last column inside the rectangle, hence the extra 1 when the free
        // space between two chips is counted.
        EXPECT_EQ(flagArea.left() - removableArea.right() - 1, sectorsEditorMetrics::chipSpacing);
        EXPECT_TRUE(showsColour(picture, theme.chip.background, removableArea));
        // Limited to the left half of the chip and 4 in from its edges, so that whatever is drawn
        // on the right cannot stand in for the label.
        EXPECT_TRUE(showsColour(picture, theme.chip.label.color, flagArea.adjusted(4, 4, -flagArea.width() / 2, -4), 60));
        // At least the full text width plus 30 for what surrounds it; a chip that cut its name
        // short would be narrower.
        EXPECT_GE(flagArea.width(), QFontMetrics(theme.chip.label.font()).horizontalAdvance(QStringLiteral("Štít")) + 30);
        // The last chip must stay inside the page however the row is broken.
        EXPECT_TRUE(scope->rect().contains(placeOf(chip(QStringLiteral("velky-previs")), scope)));

        window.reset();
        scope = nullptr;
        settle();
    }
}

}  // namespace
}  // namespace vrex::testing
