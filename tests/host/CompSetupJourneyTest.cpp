// An organiser sets up a competition in the real window, with the real application library and its
// embedded backend, through the controls alone: the role given as the organiser-role tool gives it,
// the panel from the side bar, "+", the wizard's draft created by the first save and each burst of
// edits written 700 ms after the last, cover and map uploaded through the picker, an own wall linked
// and a co-organiser added. The co-organiser then finds the draft in their panel; the organiser comes
// back to it, adds three boulders, each saved by its sheet (a photo through the picker, holds marked
// in the hold editor, one of them found by hold detection, a grade and a map pin), and finishes on
// the competition's page. A co-organiser whose writes are refused leaves a boulder's sheet while its
// save repeats a failed one, and loses nothing. A plain climber gets the organiser access sheet from
// the side bar.
#include "core/account/AccountProviders.h"
#include "core/competitions/CompetitionEntity.h"
#include "core/config/AppConfig.h"
#include "core/holds/controller/PhotoRouteEditorController.h"
#include "core/holds/editor/PhotoRouteEditor.h"
#include "core/holds/scan_ui/HoldDetectToolButton.h"
#include "core/holds/tools/HoldToolTile.h"
#include "core/platform/mac/frame/MacSidebar.h"
#include "core/routes/widgets/CoAuthorsEditor.h"
#include "core/routes/widgets/RouteMapPositionImage.h"
#include "core/utils/OpenLink.h"
#include "features/competitions/domain/CompetitionBoulder.h"
#include "features/competitions/presentation/sheet/BoulderEditPage.h"
#include "features/competitions/presentation/sheet/BoulderSaveCycle.h"
#include "features/competitions/presentation/sheet/BoulderSheetParts.h"
#include "platform/firestore/QueryDefinition.h"
#include "platform/router/Router.h"
#include "tests/host/PreparedImagePicker.h"
#include "tests/host/SignedInWindowFixture.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/GymPlanPicture.h"
#include "tests/support/TemporaryFolders.h"
#include "tools/organizer-role/OrganizerRole.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>

#include <map>

namespace vrex::host {
namespace {

using firestore::Value;
using firestore::ValueMap;
using vrex::testing::runUntil;

const QString kOrganiserName = QStringLiteral("Olga Setter");
const QString kOrganiserEmail = QStringLiteral("olga.e2e@example.com");
const QString kHelperName = QStringLiteral("Bea Stone");
const QString kHelperEmail = QStringLiteral("bea.e2e@example.com");
const QString kOwnWallId = QStringLiteral("olgasGym01");
const QString kEntryLabel = QStringLiteral("Competition organizing");

// Where the boulder photos' holds are drawn, as fractions of the photo.
const QPointF kHoldSpots[] = {{0.25, 0.3}, {0.6, 0.45}, {0.35, 0.7}, {0.7, 0.8}};

// The system's link handler, recording what the app hands it.
class RecordedLinks final : public LinkLauncher {
public:
    QList<QUrl> launched;
    bool launch(const QUrl& url, Mode) override
    {
        launched.append(url);
        return true;
    }
};

class CompSetupJourneyTest : public testing::SignedInWindowTest {
protected:
    void SetUp() override
    {
        SignedInWindowTest::SetUp();
        ASSERT_TRUE(files_.isValid());
        picker = std::make_shared<testing::PreparedImagePicker>();
        ImagePicker::install(picker);
    }
    void TearDown() override
    {
        SignedInWindowTest::TearDown();
        ImagePicker::install(nullptr);
    }

    // ---- pictures the picker hands out ----

    QString saved(const QImage& image, const QString& name) const
    {
        const QString path = files_.filePath(name + QStringLiteral(".jpg"));
        EXPECT_TRUE(image.save(path, "JPEG", 92));
        return path;
    }
    // A gym from the inside: a warm wall with a few light panels.
    QString coverPhoto() const
    {
        QImage image(1800, 1200, QImage::Format_RGB32);
        image.fill(QColor(200, 120, 60));
        QPainter painter(&image);
        painter.setBrush(QColor(245, 230, 200));
        painter.setPen(Qt::NoPen);
        for (int k = 0; k < 5; ++k) painter.drawRect(100 + k * 330, 200 + (k % 2) * 250, 240, 600);
        painter.end();
        return saved(image, QStringLiteral("cover"));
    }
    QString mapPicture() const { return saved(vrex::testing::gymPlanPicture(1600, 1000), QStringLiteral("map")); }
    // A portrait photo of a wall with coloured holds at kHoldSpots, each boulder in its own colour.
    QString boulderPhoto(int number) const
    {
        QImage image(1200, 1600, QImage::Format_RGB32);
        image.fill(QColor(120, 110, 100));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor colours[] = {QColor(220, 60, 40), QColor(40, 170, 80), QColor(40, 90, 220)};
        painter.setBrush(colours[(number - 1) % 3]);
        painter.setPen(Qt::NoPen);
        for (const QPointF& spot : kHoldSpots) {
            painter.drawEllipse(QPointF(spot.x() * image.width(), spot.y() * image.height()), 46, 36);
        }
        painter.end();
        return saved(image, QStringLiteral("boulder%1").arg(number));
    }

    // ---- the people ----

    void logOut()
    {
        ASSERT_TRUE(waitUntil([&] { return sidebarRow(QStringLiteral("Profile")) != nullptr; }));
        click(sidebarRow(QStringLiteral("Profile")));
        click(QStringLiteral("profileLogOutButton"));
        click(QStringLiteral("confirm"));
        ASSERT_TRUE(waitFor(QStringLiteral("googleButton")));
    }
    void logIn(const QString& name, const QString& email, bool newAccount)
    {
        browser.finished = false;
        browser.name = name;
        browser.email = email;
        browser.choice = newAccount ? vrex::testing::ScriptedBrowser::Choice::createAccount
                                    : vrex::testing::ScriptedBrowser::Choice::chooseAccount;
        click(QStringLiteral("googleButton"));
        ASSERT_TRUE(waitUntil([&] {
            for (const char* step : {"trustAgree", "trustContinue", "welcomeContinue"}) {
                if (QWidget* control = shown(QString::fromLatin1(step)); control && control->isEnabled()) click(control);
            }
            return shown(QStringLiteral("HomeScreen")) != nullptr;
        }));
        const std::optional<auth::User> user = auth::Auth::instance().currentUser();
        ASSERT_TRUE(user.has_value());
        uid = user->uid();
    }
    // The side bar's entry, pressed where a person presses it, until the page (or sheet) shows.
    bool openFromSidebar(const QString& page)
    {
        return waitUntil([&] {
            if (shown(page)) return true;
            if (SidebarRow* entry = sidebarRow(kEntryLabel)) QTest::mouseClick(entry, Qt::LeftButton, {}, entry->rect().center());
            return false;
        });
    }

    // ---- the window ----

    // The app's place, as the router of the shown page tells it.
    QString location(const QString& page) const
    {
        QWidget* shownPage = shown(page);
        router::Router* router = shownPage ? router::Router::maybeOf(shownPage) : nullptr;
        return router ? router->location() : QString();
    }
    QLineEdit* lineEditOf(const QString& name) const
    {
        QWidget* field = shown(name);
        if (!field) return nullptr;
        if (auto* line = qobject_cast<QLineEdit*>(field)) return line;
        return field->findChild<QLineEdit*>();
    }
    void typeInto(const QString& name, const QString& text)
    {
        ASSERT_TRUE(waitUntil([&] { return lineEditOf(name) != nullptr; })) << name.toStdString();
        QLineEdit* line = lineEditOf(name);
        line->setFocus();
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Backspace);
        QTest::keyClicks(line, text);
    }
    // A shown widget's text, whatever kind of label or button it is.
    static QString textOf(QWidget* widget)
    {
        if (auto* button = qobject_cast<QAbstractButton*>(widget); button && !button->text().isEmpty()) return button->text();
        if (auto* label = dynamic_cast<StyledText*>(widget)) return label->text();
        if (!widget->accessibleName().isEmpty()) return widget->accessibleName();
        for (StyledText* label : widget->findChildren<StyledText*>()) {
            if (label->isVisible()) return label->text();
        }
        return QString();
    }
    QWidget* shownWithText(const QString& name, const QString& text) const
    {
        for (QWidget* widget : shownAll(name)) {
            if (textOf(widget) == text) return widget;
        }
        return nullptr;
    }
    // Any shown control reading the text (the picker sheets' entries).
    QWidget* controlReading(const QString& text) const
    {
        for (QWidget* widget : window().findChildren<QWidget*>()) {
            if (!widget->isVisible() || widget->focusPolicy() == Qt::NoFocus) continue;
            if (textOf(widget) == text) return widget;
        }
        return nullptr;
    }
    QWidget* tileOf(const QString& competitionId) const
    {
        for (QWidget* tile : shownAll(QStringLiteral("compPanelTile"))) {
            if (tile->property("compId").toString() == competitionId) return tile;
        }
        return nullptr;
    }
    // The shown widget of that class inside (by its C++ type: not every one carries a meta-object).
    template <typename T>
    T* shownOfType(QWidget* within = nullptr) const
    {
        for (QWidget* child : (within ? within : &window())->findChildren<QWidget*>()) {
            if (auto* found = dynamic_cast<T*>(child); found && found->isVisible()) return found;
        }
        return nullptr;
    }
    // The image the picker hands over on the control's tap; a picker sheet in between is answered
    // with its gallery entry.
    void pickThrough(const QString& control, const QString& file)
    {
        picker->answers.push_back({file});
        const std::size_t asked = picker->asked.size();
        ASSERT_TRUE(waitUntil([&] {
            if (picker->asked.size() > asked) return true;
            if (QWidget* gallery = controlReading(QStringLiteral("Choose from gallery"))) {
                click(gallery);
            } else if (QWidget* target = shown(control); target && target->isEnabled() && !shown(QStringLiteral("PhotoSourceSheet"))) {
                click(target);
            }
            return false;
        })) << control.toStdString() << ": the app's picker was not ours";
    }

    // ---- the server's documents ----

    std::map<QString, ValueMap> competitionsBy(const QString& creator) const
    {
        firestore::QueryDefinition query;
        query.collectionPath = QStringLiteral("competitions");
        const firestore::embedded::AllowUiWaitForSetUp testsOwnRead;
        std::map<QString, ValueMap> found;
        for (const auto& document : server().documentsOf(query)) {
            if (document.data->value(QStringLiteral("creatorId")) == Value(creator)) {
                found.emplace(document.path.section(QLatin1Char('/'), -1), *document.data);
            }
        }
        return found;
    }
    CompetitionEntity competition(const QString& id) const
    {
        const std::optional<ValueMap> data = stored(QStringLiteral("competitions/") + id);
        return data ? CompetitionEntity::fromMap(id, *data) : CompetitionEntity{};
    }
    std::vector<CompetitionBoulder> bouldersOf(const QString& id) const
    {
        firestore::QueryDefinition query;
        query.collectionPath = QStringLiteral("competitions/") + id + QStringLiteral("/boulders");
        const firestore::embedded::AllowUiWaitForSetUp testsOwnRead;
        std::vector<CompetitionBoulder> found;
        for (const auto& document : server().documentsOf(query)) {
            found.push_back(CompetitionBoulder::fromMap(document.path.section(QLatin1Char('/'), -1), *document.data));
        }
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.order < b.order; });
        return found;
    }
    static QString textField(const std::optional<ValueMap>& data, const QString& field)
    {
        if (!data) return QString();
        const QString* text = data->value(field).getIf<QString>();
        return text ? *text : QString();
    }
    // What the file store serves at a download address, read over the loopback server as the app
    // reads it.
    QImage downloaded(const QString& url)
    {
        QNetworkAccessManager network;
        QNetworkReply* reply = network.get(QNetworkRequest(QUrl(url)));
        runUntil([reply] { return reply->isFinished(); }, kWaitMs);
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray body = reply->readAll();
        reply->deleteLater();
        EXPECT_EQ(status, 200) << url.section(QLatin1Char('?'), 0, 0).toStdString();
        return QImage::fromData(body);
    }

    // ---- the hold editor ----

    PhotoRouteEditor* shownEditor() const { return shownOfType<PhotoRouteEditor>(shown(QStringLiteral("boulderEditSheet"))); }
    // The shown photo's place in the window once the editor is laid out (its stage where its photo
    // goes); empty while there is none.
    QRect photoPlace() const
    {
        PhotoRouteEditor* editor = shownEditor();
        if (!editor || !editor->stage()->isVisible() || editor->stage()->geometry() != editor->photoRect()) return {};
        return QRect(editor->stage()->mapTo(&window(), QPoint()), editor->stage()->size());
    }
    // A click on the shown photo at a point given in fractions of it, once the photo stopped moving.
    void clickPhoto(QPointF at)
    {
        ASSERT_TRUE(waitUntil([&] { return settled([&] { return photoPlace(); }); }));
        QWidget* stage = shownEditor()->stage();
        const QPoint point(int(at.x() * stage->width()), int(at.y() * stage->height()));
        QTest::mouseClick(stage, Qt::LeftButton, Qt::NoModifier, point);
    }
    // A hold placed by one click: the editor takes a tap at once, and a second one on the same spot
    // would take the hold away again.
    void placeHold(QPointF at, int holds)
    {
        const auto placed = [&] { return shownEditor() && shownEditor()->displayPoints().size() == holds; };
        clickPhoto(at);
        ASSERT_TRUE(waitUntil(placed)) << holds << " holds wanted, the editor shows "
                                       << (shownEditor() ? shownEditor()->displayPoints().size() : -1);
    }
    // Hold detection on the shown photo: the first time its module is downloaded from the backend,
    // through the page the detection tile opens; then the scan runs on the photo.
    void detectHolds()
    {
        // The sheet may build its editor and tools again on any change: each is found anew.
        const auto controller = [&]() -> PhotoRouteEditorController* {
            PhotoRouteEditor* editor = shownEditor();
            return editor ? editor->params().controller : nullptr;
        };
        const auto scanStarted = [&] {
            PhotoRouteEditorController* scan = controller();
            return scan && (scan->scanning() || scan->allRecognised());
        };
        // The tile, tapped again when the tap guard held a tap back, until the scan runs or (no
        // module yet) the module's page opens.
        const auto tapTheTile = [&](const std::function<bool()>& done) {
            return waitUntil([&] {
                if (done()) return true;
                HoldDetectToolButton* detect = shownOfType<HoldDetectToolButton>(shown(QStringLiteral("boulderEditSheet")));
                if (detect && detect->tile()->isEnabled()) click(detect->tile());
                return false;
            });
        };
        ASSERT_TRUE(tapTheTile([&] { return scanStarted() || shown(QStringLiteral("HoldModuleInfoScreen")) != nullptr; }));
        if (!scanStarted()) {
            // Its download button, tapped once each time the page offers it (first, and as "Try
            // again" after a failure), until the page says the module is ready.
            QPointer<QWidget> tapped;
            ASSERT_TRUE(waitUntil([&] {
                if (shown(QStringLiteral("holdModuleReady"))) return true;
                QWidget* download = shown(QStringLiteral("holdModuleDownloadButton"));
                if (download && download->isEnabled() && download != tapped) {
                    tapped = download;
                    click(download);
                }
                return false;
            }, 60000));
            // Escape leaves the page, once: another while it goes would leave the sheet under it too.
            QTest::keyClick(shown(QStringLiteral("HoldModuleInfoScreen")), Qt::Key_Escape);
            ASSERT_TRUE(waitUntil([&] { return !shown(QStringLiteral("HoldModuleInfoScreen")) && shownEditor(); }));
            ASSERT_TRUE(tapTheTile(scanStarted));
            // Installed with the rest of what the app keeps, in its data folder.
            EXPECT_TRUE(QFileInfo::exists(qEnvironmentVariable("VREX_DATA_DIR") + QStringLiteral("/modules/hold-detect/installed.json")));
        }
        ASSERT_TRUE(waitUntil([&] { return controller() && controller()->allRecognised() && !controller()->scanning(); }, 60000));
        ASSERT_FALSE(controller()->scanFailed()) << controller()->scanResult().value_or(QString()).toStdString();
        ASSERT_GE(controller()->scans().begin()->size(), 4) << "the painted holds are found";
    }

    // ---- the wizard's steps ----

    // Step 1 of a new competition, each edit checked on the server as it lands.
    QString fillTheBasics(const QString& helper)
    {
        // Nothing is stored before the first save.
        EXPECT_TRUE(competitionsBy(uid).empty());
        typeInto(QStringLiteral("compNameField"), QStringLiteral("Winter Bouldering Cup"));
        EXPECT_TRUE(competitionsBy(uid).empty()) << "the name is written only after the autosave delay";
        if (!waitUntil([&] { return competitionsBy(uid).size() == 1; })) {
            ADD_FAILURE() << "the draft was not created by the first save";
            return QString();
        }
        const QString id = competitionsBy(uid).begin()->first;
        EXPECT_TRUE(waitUntil([&] { return competition(id).name == QStringLiteral("Winter Bouldering Cup"); }));
        CompetitionEntity draft = competition(id);
        EXPECT_TRUE(draft.draft);
        EXPECT_TRUE(draft.isHiddenFromWalls);
        EXPECT_EQ(draft.creatorName, kOrganiserName);

        // A burst of typing is one write, 700 ms after its last key.
        // Timed from before the burst (typed without the event loop turning, so no timer runs in
        // between): the write cannot come sooner than the delay allows, however busy the machine.
        std::vector<QString> locationsSeen;
        QElapsedTimer sinceTyping;
        sinceTyping.start();
        typeInto(QStringLiteral("compLocationField"), QStringLiteral("Boulder Bar, Bratislava"));
        EXPECT_TRUE(waitUntil([&] {
            const QString now = competition(id).location;
            if (locationsSeen.empty() || locationsSeen.back() != now) locationsSeen.push_back(now);
            return now == QStringLiteral("Boulder Bar, Bratislava");
        }));
        EXPECT_GE(sinceTyping.elapsed(), 650);
        EXPECT_EQ(locationsSeen.back(), QStringLiteral("Boulder Bar, Bratislava"));
        EXPECT_LE(locationsSeen.size(), 2u) << "no part of the burst was written on its own";
        EXPECT_EQ(competitionsBy(uid).size(), 1u) << "later saves update the one draft";

        // The climbers' password, into the competition's private document.
        typeInto(QStringLiteral("compPasswordField"), QStringLiteral("chalk42"));
        EXPECT_TRUE(waitUntil([&] {
            return textField(stored(QStringLiteral("competitions/") + id + QStringLiteral("/private/secret")),
                             QStringLiteral("climberPassword")) == QStringLiteral("chalk42");
        }));

        // Cover and map through the picker, each into the file store.
        pickThrough(QStringLiteral("compCoverTile"), coverPhoto());
        if (HasFatalFailure()) return QString();
        EXPECT_EQ(picker->asked.back().maxSize, QSize(1600, 1600));
        EXPECT_EQ(picker->asked.back().jpegQuality, 85);
        EXPECT_TRUE(waitUntil([&] { return competition(id).photoUrl.has_value() && !competition(id).photoUrl->isEmpty(); }));
        pickThrough(QStringLiteral("compMapTile"), mapPicture());
        if (HasFatalFailure()) return QString();
        EXPECT_EQ(picker->asked.back().maxSize, QSize(2400, 2400));
        EXPECT_TRUE(waitUntil([&] { return competition(id).mapImageUrl.has_value() && !competition(id).mapImageUrl->isEmpty(); }));
        draft = competition(id);
        const QImage cover = downloaded(draft.photoUrl.value_or(QString()));
        EXPECT_FALSE(cover.isNull());
        EXPECT_LE(std::max(cover.width(), cover.height()), 1600) << "the cover is fitted before it goes up";
        EXPECT_FALSE(downloaded(draft.mapImageUrl.value_or(QString())).isNull());
        EXPECT_FALSE(draft.mapFromWall);

        // The organiser's own wall, from the picker of their walls.
        click(QStringLiteral("compPickWallButton"));
        EXPECT_TRUE(waitFor(QStringLiteral("compWallPicker")));
        EXPECT_TRUE(waitFor(QStringLiteral("compWallRow")));
        pictureInBothModes(QStringLiteral("host-comp-setup-wall-picker"));
        click(QStringLiteral("compWallRow"));
        EXPECT_TRUE(waitUntil([&] { return competition(id).linkedWallId == kOwnWallId; }));
        EXPECT_TRUE(waitUntil([&] { return shown(QStringLiteral("compWallPicker")) == nullptr; }));

        // A co-organiser, found by name in the person picker.
        CoAuthorsEditor* coAuthors = shownOfType<CoAuthorsEditor>(shown(QStringLiteral("createCompWizard")));
        EXPECT_NE(coAuthors, nullptr);
        if (coAuthors) {
            EXPECT_TRUE(waitUntil([&] {
                if (shown(QStringLiteral("PersonPickerSheet"))) return true;
                if (AddAuthorChip* add = shownOfType<AddAuthorChip>(coAuthors)) click(add);
                return false;
            }));
            typeInto(QStringLiteral("personPickerField"), QStringLiteral("Bea"));
            EXPECT_TRUE(waitUntil([&] { return shownWithText(QStringLiteral("personPickerRow"), kHelperName) != nullptr; }));
            if (QWidget* row = shownWithText(QStringLiteral("personPickerRow"), kHelperName)) click(row);
            EXPECT_TRUE(waitUntil([&] { return competition(id).coAuthorIds == QStringList{helper}; }));
            EXPECT_EQ(competition(id).coAuthorNames, QStringList{kHelperName});
        }
        EXPECT_TRUE(waitUntil([&] { return shown(QStringLiteral("compSaveIndicator")) != nullptr; }));
        pictureInBothModes(QStringLiteral("host-comp-setup-basics"));
        return id;
    }

    // One boulder through its sheet: a photo, holds (the first boulder's by detection too), a grade,
    // a pin on the map and a name, then Done.
    void addBoulder(const QString& id, int number, const QString& name, const QString& grade)
    {
        const std::size_t before = bouldersOf(id).size();
        ASSERT_TRUE(tapUntilShown(QStringLiteral("compAddBoulder"), QStringLiteral("boulderEditSheet")));
        ASSERT_TRUE(waitFor(QStringLiteral("boulderPhotoPanel")));
        // A new boulder is offered the next number as its name.
        EXPECT_TRUE(waitUntil([&] { return lineEditOf(QStringLiteral("boulderNameField")) &&
                                           lineEditOf(QStringLiteral("boulderNameField"))->text() == QStringLiteral("Boulder %1").arg(number); }));
        if (number == 1) pictureInBothModes(QStringLiteral("host-comp-setup-boulder-sheet-empty"));
        ASSERT_NO_FATAL_FAILURE(pickThrough(QStringLiteral("boulderPhotoPanel"), boulderPhoto(number)));
        EXPECT_EQ(picker->asked.back().maxSize, QSize(2400, 2400));
        EXPECT_EQ(picker->asked.back().jpegQuality, 88);
        ASSERT_TRUE(waitUntil([&] { return shownEditor() != nullptr; }));
        int holds = 0;
        if (number == 1) {
            ASSERT_NO_FATAL_FAILURE(detectHolds());
            // A tap on a found hold takes its outline.
            ASSERT_NO_FATAL_FAILURE(placeHold(kHoldSpots[0], ++holds));
            ASSERT_TRUE(shownEditor()->displayPoints().back().outline.has_value()) << "the found outline was taken";
        } else {
            ASSERT_NO_FATAL_FAILURE(placeHold(kHoldSpots[0], ++holds));
        }
        ASSERT_NO_FATAL_FAILURE(placeHold(kHoldSpots[1], ++holds));
        ASSERT_NO_FATAL_FAILURE(placeHold(kHoldSpots[2], ++holds));

        // The grade chip of its text, then the start on the map.
        ASSERT_TRUE(waitUntil([&] { return shownWithText(QStringLiteral("compGradeChip"), grade) != nullptr; })) << grade.toStdString();
        click(shownWithText(QStringLiteral("compGradeChip"), grade));
        // The plan takes a pin once it shows at its own proportions.
        RouteMapPositionImage* plan = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            plan = shownOfType<RouteMapPositionImage>(shown(QStringLiteral("boulderMapPinPicker")));
            return plan && plan->aspectRatio().has_value();
        }));
        ASSERT_TRUE(waitUntil([&] {
            plan = shownOfType<RouteMapPositionImage>(shown(QStringLiteral("boulderMapPinPicker")));
            if (!plan) return false;
            if (plan->position()) return true;
            QTest::mouseClick(plan, Qt::LeftButton, {}, QPoint(plan->width() * (2 + number) / 8, plan->height() / 2));
            return false;
        }));
        typeInto(QStringLiteral("boulderNameField"), name);
        if (number == 1) {
            pictureInBothModes(QStringLiteral("host-comp-setup-boulder-sheet-holds"));
            // The lower part of the page: the pin on the plan and the save status.
            if (auto* scroll = qobject_cast<QScrollArea*>(shown(QStringLiteral("boulderEditScroll")))) {
                scroll->ensureWidgetVisible(shown(QStringLiteral("boulderMapPinPicker")));
            }
            pictureInBothModes(QStringLiteral("host-comp-setup-boulder-sheet-pin"));
        }

        // Done saves it and closes the page.
        click(QStringLiteral("boulderDoneButton"));
        ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("boulderEditSheet")) == nullptr; }));
        ASSERT_TRUE(waitUntil([&] {
            const std::vector<CompetitionBoulder> boulders = bouldersOf(id);
            return boulders.size() == before + 1 && boulders.back().name == name &&
                   boulders.back().photoUrls.size() == 1;
        }));
        const CompetitionBoulder boulder = bouldersOf(id).back();
        EXPECT_EQ(boulder.order, number - 1);
        EXPECT_EQ(boulder.grade, grade);
        EXPECT_EQ(boulder.points.size(), std::size_t(holds));
        EXPECT_EQ(boulder.creatorId, uid);
        ASSERT_TRUE(boulder.mapX.has_value());
        EXPECT_GT(*boulder.mapX, 0.0);
        EXPECT_LT(*boulder.mapX, 1.0);
        EXPECT_FALSE(boulder.incomplete);
        if (number == 1) {
            EXPECT_TRUE(boulder.points.front().outline.has_value()) << "the found hold keeps its outline";
        }
        EXPECT_FALSE(downloaded(boulder.photoUrls.front()).isNull());
        // The row of the boulder in the list.
        EXPECT_TRUE(waitUntil([&] {
            for (QWidget* row : shownAll(QStringLiteral("compBoulderRow"))) {
                if (row->property("boulderId").toString() == boulder.id) return true;
            }
            return false;
        }));
    }

    std::shared_ptr<testing::PreparedImagePicker> picker;

private:
    vrex::testing::TemporaryDir files_;
};

TEST_F(CompSetupJourneyTest, anOrganiserSetsUpACompetitionWithACoOrganiserAndThreeBoulders)
{
    // Bea has an account: the organiser can find her.
    browser.name = kHelperName;
    browser.email = kHelperEmail;
    signInAsNewClimber();
    const QString helper = uid;
    logOut();

    // Olga signs up, and is made an organiser as the organiser-role tool does it, by her address.
    logIn(kOrganiserName, kOrganiserEmail, true);
    const QString organiser = uid;
    const tools::RoleChange change = tools::changeRole(qEnvironmentVariable("VREX_DATA_DIR"), server(),
                                                       tools::RoleAccount{kOrganiserEmail, {}}, tools::GrantedRole::organizer);
    ASSERT_TRUE(change.done) << change.error.toStdString();
    EXPECT_EQ(change.uid, organiser);
    // The session follows her role document.
    ASSERT_TRUE(waitUntil([&] {
        SidebarRow* entry = sidebarRow(kEntryLabel);
        return entry && providers::read(entry, isOrganizerProvider);
    }));
    seed(QStringLiteral("walls/") + kOwnWallId, {{"name", "Olga's Gym"},
                                                 {"location", "Bratislava"},
                                                 {"creatorId", Value(organiser)},
                                                 {"creatorName", Value(kOrganiserName)},
                                                 {"createdAt", Value(QDateTime::currentDateTimeUtc())},
                                                 {"routeCount", std::int64_t{0}},
                                                 {"hidden", false}});

    // The panel from the side bar, empty, and "+".
    ASSERT_TRUE(openFromSidebar(QStringLiteral("compPanelScreen")));
    ASSERT_TRUE(waitFor(QStringLiteral("compPanelEmptyCreate")));
    pictureInBothModes(QStringLiteral("host-comp-setup-panel-empty"));
    ASSERT_TRUE(tapUntilShown(QStringLiteral("compPanelAdd"), QStringLiteral("createCompWizard")));
    EXPECT_EQ(location(QStringLiteral("createCompWizard")), QStringLiteral("/comp-panel/create"));
    const QString id = fillTheBasics(helper);
    ASSERT_FALSE(id.isEmpty());

    // Leaving keeps the draft; the panel shows it.
    QTest::keyClick(shown(QStringLiteral("createCompWizard")), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return tileOf(id) != nullptr; }));
    pictureInBothModes(QStringLiteral("host-comp-setup-panel-draft"));
    logOut();

    // Bea, a co-organiser but no organiser, finds the draft in her panel; it opens the wizard.
    logIn(kHelperName, kHelperEmail, false);
    ASSERT_EQ(uid, helper);
    // Her home page lists it among the competitions she co-organises.
    EXPECT_TRUE(waitUntil([&] { return shown(QStringLiteral("coOrganizedCompRow")) != nullptr; }));
    EXPECT_EQ(shownAll(QStringLiteral("coOrganizedCompRow")).size(), 1);
    pictureInBothModes(QStringLiteral("host-comp-setup-helper-home"));
    ASSERT_TRUE(openFromSidebar(QStringLiteral("compPanelScreen")));
    ASSERT_TRUE(waitUntil([&] { return tileOf(id) != nullptr; }));
    EXPECT_EQ(shownAll(QStringLiteral("compPanelTile")).size(), 1);
    pictureInBothModes(QStringLiteral("host-comp-setup-helper-panel"));
    ASSERT_TRUE(waitUntil([&] {
        if (shown(QStringLiteral("createCompWizard"))) return true;
        if (QWidget* tile = tileOf(id)) click(tile);
        return false;
    }));
    EXPECT_EQ(location(QStringLiteral("createCompWizard")), QStringLiteral("/comp-panel/create?id=") + id);
    EXPECT_TRUE(waitUntil([&] { return lineEditOf(QStringLiteral("compNameField")) &&
                                       lineEditOf(QStringLiteral("compNameField"))->text() == QStringLiteral("Winter Bouldering Cup"); }));
    QTest::keyClick(shown(QStringLiteral("createCompWizard")), Qt::Key_Escape);
    ASSERT_TRUE(waitFor(QStringLiteral("compPanelScreen")));
    logOut();

    // Olga continues the draft: the boulders step, three boulders, the timing step and the finish.
    logIn(kOrganiserName, kOrganiserEmail, false);
    ASSERT_EQ(uid, organiser);
    ASSERT_TRUE(openFromSidebar(QStringLiteral("compPanelScreen")));
    ASSERT_TRUE(waitUntil([&] {
        if (shown(QStringLiteral("createCompWizard"))) return true;
        if (QWidget* tile = tileOf(id)) click(tile);
        return false;
    }));
    ASSERT_TRUE(waitUntil([&] { return lineEditOf(QStringLiteral("compNameField")) &&
                                       lineEditOf(QStringLiteral("compNameField"))->text() == QStringLiteral("Winter Bouldering Cup"); }));
    ASSERT_TRUE(tapUntilShown(QStringLiteral("compWizardPrimary"), QStringLiteral("compBouldersEditor")));
    typeInto(QStringLiteral("compPlannedField"), QStringLiteral("3"));
    EXPECT_TRUE(waitUntil([&] { return competition(id).plannedBoulders == std::optional<std::int64_t>(3); }));
    ASSERT_NO_FATAL_FAILURE(addBoulder(id, 1, QStringLiteral("Red slab"), QStringLiteral("6A+")));
    ASSERT_NO_FATAL_FAILURE(addBoulder(id, 2, QStringLiteral("Green arete"), QStringLiteral("6B")));
    ASSERT_NO_FATAL_FAILURE(addBoulder(id, 3, QStringLiteral("Blue roof"), QStringLiteral("6C")));
    EXPECT_EQ(shownAll(QStringLiteral("compBoulderRow")).size(), 3);
    // Ctrl+Up on the last row moves it up one place, through the stored order.
    const QString lastId = bouldersOf(id).back().id;
    QWidget* lastRow = nullptr;
    for (QWidget* row : shownAll(QStringLiteral("compBoulderRow"))) {
        if (row->property("boulderId").toString() == lastId) lastRow = row;
    }
    ASSERT_NE(lastRow, nullptr);
    lastRow->setFocus();
    QTest::keyClick(lastRow, Qt::Key_Up, Qt::ControlModifier);
    const auto names = [&] {
        QStringList ordered;
        for (const CompetitionBoulder& boulder : bouldersOf(id)) ordered << boulder.name;
        return ordered;
    };
    EXPECT_TRUE(waitUntil([&] { return names() == QStringList{"Red slab", "Blue roof", "Green arete"}; }))
        << names().join(", ").toStdString();
    pictureInBothModes(QStringLiteral("host-comp-setup-boulders"));

    // Nothing is missing on the timing step: Finish opens the competition's page.
    ASSERT_TRUE(waitUntil([&] {
        if (shown(QStringLiteral("compBouldersEditor")) == nullptr) return true;
        if (QWidget* next = shown(QStringLiteral("compWizardPrimary")); next && next->isEnabled()) click(next);
        return false;
    }));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("compWizardPrimary")) && shown(QStringLiteral("compWizardPrimary"))->isEnabled(); }));
    pictureInBothModes(QStringLiteral("host-comp-setup-timing"));
    // The app's router outlives the wizard's page: it tells where the finish leads.
    router::Router* router = router::Router::maybeOf(shown(QStringLiteral("createCompWizard")));
    ASSERT_NE(router, nullptr);
    const QString detail = QStringLiteral("/comp-panel/") + id;
    ASSERT_TRUE(waitUntil([&] {
        if (router->location() == detail) return true;
        if (QWidget* finish = shown(QStringLiteral("compWizardPrimary")); finish && finish->isEnabled()) click(finish);
        return false;
    })) << router->location().toStdString();
    EXPECT_TRUE(waitUntil([&] { return shown(QStringLiteral("createCompWizard")) == nullptr; }));
    EXPECT_TRUE(waitUntil([&] { return !competition(id).draft; }));
    const std::optional<ValueMap> finished = stored(QStringLiteral("competitions/") + id);
    ASSERT_TRUE(finished.has_value());
    EXPECT_FALSE(finished->contains(QStringLiteral("draft"))) << "finishing removes the draft mark";
    EXPECT_EQ(competitionsBy(organiser).size(), 1u);
    pictureInBothModes(QStringLiteral("host-comp-setup-finished"));
}

// A co-organiser sets a boulder while the competition refuses their writes (they were taken off it,
// and are put back later): the autosave fails, Done repeats the save, and Escape while that save
// runs asks instead of closing the page; once writes are allowed Done keeps the boulder with its
// photo. A change left at once, whose save fails after the page closed, comes back with the
// boulder's next opening instead of being lost.
TEST_F(CompSetupJourneyTest, aBoulderSheetLeftWhileItsSaveRepeatsAFailedOneLosesNothing)
{
    signInAsNewClimber();
    const QString helper = uid;
    const QString id = QStringLiteral("winterDraft01");
    CompetitionEntity draft = CompetitionEntity::freshDraft(QStringLiteral("olgaSetter01"), kOrganiserName,
                                                            QDateTime::currentDateTimeUtc());
    draft.name = QStringLiteral("Winter Bouldering Cup");
    // A draft as the wizard's first save stores it; its co-organisers are written on their own, as
    // the wizard's person picker does.
    ValueMap allowed = draft.toMap();
    allowed.insert(QStringLiteral("draft"), true);
    allowed.insert(QStringLiteral("coAuthorIds"), firestore::ValueList{Value(helper)});
    allowed.insert(QStringLiteral("coAuthorNames"), firestore::ValueList{Value(kHelperName)});
    ValueMap refused = allowed;
    refused.insert(QStringLiteral("coAuthorIds"), firestore::ValueList{});
    seed(QStringLiteral("competitions/") + id, allowed);

    // Her home page lists it among the competitions she co-organises; the panel then opens for her.
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("coOrganizedCompRow")) != nullptr; }));
    ASSERT_TRUE(openFromSidebar(QStringLiteral("compPanelScreen")));
    ASSERT_TRUE(waitUntil([&] {
        if (shown(QStringLiteral("createCompWizard"))) return true;
        if (QWidget* tile = tileOf(id)) click(tile);
        return false;
    }));
    ASSERT_TRUE(tapUntilShown(QStringLiteral("compWizardPrimary"), QStringLiteral("compBouldersEditor")));
    ASSERT_TRUE(tapUntilShown(QStringLiteral("compAddBoulder"), QStringLiteral("boulderEditSheet")));
    // The page's save state: "Not saved" stays up while a save that repeats a failed one runs.
    const auto saving = [&] {
        auto* page = dynamic_cast<BoulderEditPage*>(shown(QStringLiteral("boulderEditSheet")));
        return page && page->cycle()->saving();
    };
    const auto status = [&]() -> std::optional<BoulderSaveState> {
        auto* line = dynamic_cast<BoulderSaveStatusLine*>(shown(QStringLiteral("boulderSaveStatus")));
        return line ? std::optional<BoulderSaveState>(line->state()) : std::nullopt;
    };

    // Writes refused: the photo's and the name's autosave fails.
    seed(QStringLiteral("competitions/") + id, refused);
    ASSERT_NO_FATAL_FAILURE(pickThrough(QStringLiteral("boulderPhotoPanel"), boulderPhoto(1)));
    typeInto(QStringLiteral("boulderNameField"), QStringLiteral("Red slab"));
    ASSERT_TRUE(waitUntil([&] { return status() == BoulderSaveState::failed; }));

    // Offline, and her rights back meanwhile: Done saves again, its photo goes up and its write waits
    // for the network; Escape while that save runs asks, and the page stays.
    vrex::testing::awaitTask(firestore::Firestore::instance().disableNetwork());
    seed(QStringLiteral("competitions/") + id, allowed);
    ASSERT_TRUE(waitUntil([&] {
        if (QWidget* done = shown(QStringLiteral("boulderDoneButton")); done && done->isEnabled()) click(done);
        if (!saving()) return false;
        QTest::keyClick(shown(QStringLiteral("boulderEditSheet")), Qt::Key_Escape);
        return true;
    }));
    ASSERT_TRUE(waitFor(QStringLiteral("UnsavedChanges")));
    EXPECT_NE(shown(QStringLiteral("boulderEditSheet")), nullptr);
    // Refused again as the network comes back: the repeated save fails, the page keeps its work.
    seed(QStringLiteral("competitions/") + id, refused);
    vrex::testing::awaitTask(firestore::Firestore::instance().enableNetwork());
    ASSERT_TRUE(waitUntil([&] { return !saving(); }));
    EXPECT_EQ(status(), BoulderSaveState::failed);
    click(QStringLiteral("stay"));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("UnsavedChanges")) == nullptr; }));
    EXPECT_NE(shown(QStringLiteral("boulderEditSheet")), nullptr);
    EXPECT_TRUE(bouldersOf(id).empty());

    // Writes allowed again: Done keeps the boulder with its photo and closes the page.
    seed(QStringLiteral("competitions/") + id, allowed);
    click(QStringLiteral("boulderDoneButton"));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("boulderEditSheet")) == nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return bouldersOf(id).size() == 1; }));
    const CompetitionBoulder stored = bouldersOf(id).front();
    EXPECT_EQ(stored.name, QStringLiteral("Red slab"));
    ASSERT_EQ(stored.photoUrls.size(), 1);
    EXPECT_FALSE(downloaded(stored.photoUrls.front()).isNull());

    // A rename left at once while writes are refused: the page closes, its save fails, and the
    // boulder's next opening carries on with the rename.
    const auto openStored = [&] {
        return waitUntil([&] {
            if (shown(QStringLiteral("boulderEditSheet"))) return true;
            for (QWidget* row : shownAll(QStringLiteral("compBoulderRow"))) {
                if (row->property("boulderId").toString() == stored.id) click(row);
            }
            return false;
        });
    };
    ASSERT_TRUE(openStored());
    seed(QStringLiteral("competitions/") + id, refused);
    typeInto(QStringLiteral("boulderNameField"), QStringLiteral("Red slab sit start"));
    QTest::keyClick(shown(QStringLiteral("boulderEditSheet")), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("boulderEditSheet")) == nullptr; }));
    // The window's note tells of the failed save.
    ASSERT_TRUE(waitUntil([&] {
        for (StyledText* label : window().findChildren<StyledText*>()) {
            if (label->isVisible() && label->text().startsWith(QStringLiteral("Not saved"))) return true;
        }
        return false;
    }));
    EXPECT_EQ(bouldersOf(id).front().name, QStringLiteral("Red slab"));
    // The closed page goes as the app's event loop deletes it (the test's waits do not run that
    // step; a person's next click comes long after it).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    seed(QStringLiteral("competitions/") + id, allowed);
    ASSERT_TRUE(openStored());
    EXPECT_TRUE(waitUntil([&] { return lineEditOf(QStringLiteral("boulderNameField")) &&
                                       lineEditOf(QStringLiteral("boulderNameField"))->text() == QStringLiteral("Red slab sit start"); }));
    EXPECT_EQ(status(), BoulderSaveState::failed);
    click(QStringLiteral("boulderDoneButton"));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("boulderEditSheet")) == nullptr; }));
    EXPECT_TRUE(waitUntil([&] { return bouldersOf(id).front().name == QStringLiteral("Red slab sit start"); }));
    EXPECT_EQ(bouldersOf(id).front().photoUrls, stored.photoUrls);
}

TEST_F(CompSetupJourneyTest, aPlainClimberGetsTheOrganiserAccessSheetFromTheSideBar)
{
    signInAsNewClimber();
    ASSERT_TRUE(openFromSidebar(QStringLiteral("organizerAccessSheet")));
    EXPECT_EQ(shown(QStringLiteral("compPanelScreen")), nullptr);
    ASSERT_TRUE(waitFor(QStringLiteral("organizerAccessMail")));
    pictureInBothModes(QStringLiteral("host-comp-setup-access-sheet"));
    // Its button writes to the organisers' address in the mail client.
    RecordedLinks links;
    LinkLauncher::install(&links);
    click(QStringLiteral("organizerAccessMail"));
    const bool mailed = waitUntil([&] { return !links.launched.isEmpty(); });
    LinkLauncher::install(nullptr);
    ASSERT_TRUE(mailed);
    EXPECT_EQ(links.launched.front().scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(links.launched.front().path(), AppConfig::contactEmail());
    // Escape closes the sheet (if the mail did not) and leaves the climber where they were.
    if (QWidget* sheet = shown(QStringLiteral("organizerAccessSheet"))) QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return shown(QStringLiteral("organizerAccessSheet")) == nullptr; }));
    EXPECT_EQ(shown(QStringLiteral("compPanelScreen")), nullptr);
}

}  // namespace
}  // namespace vrex::host
