// A new climber does the whole wall-editing job in the real window, with the real application
// library and its embedded backend, through the controls alone: a new wall with two photos and a
// position, seen at once in the list and on the walls map; its edit page, where the second photo
// becomes the cover and a situation map is added; and, once the backend granted outdoor access, an
// outdoor area with two sectors and the import of the climber's logbook from a loopback stand-in.
#include "host/AppDelegate.h"
#include "host/MainAppWindow.h"
#include "tests/host/PreparedImagePicker.h"
#include "platform/auth/Auth.h"
#include "platform/clock/Clock.h"
#include "platform/firestore/Firestore.h"
#include "platform/firestore/QueryDefinition.h"
#include "platform/firestore/Write.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"
#include "platform/router/Modals.h"
#include "platform/router/NoteMessenger.h"
#include "platform/router/Router.h"
#include "tests/support/EventLoop.h"
#include "tests/support/ScriptedSignInBrowser.h"
#include "tests/support/TemporaryFolders.h"
#include "tools/zaruvev-fake/ZaruvEvFakeServer.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <deque>
#include <map>

namespace vrex::host {
namespace {

using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;
using vrex::testing::runUntil;

constexpr int kJourneyWaitMs = 30000;

// The system's time, which the test moves forward at once where the climber would wait (the
// backend spaces wall creations a minute apart); timers still run on the event loop.
class JourneyClock final : public clock::Clock {
public:
    QDateTime now() const override { return clock::SystemClock::instance().now().addMSecs(skipped_.count()); }
    std::int64_t monotonicMs() const override { return clock::SystemClock::instance().monotonicMs() + skipped_.count(); }
    clock::TimerHandle singleShot(std::chrono::milliseconds delay, Callback callback) override
    {
        return clock::SystemClock::instance().singleShot(delay, std::move(callback));
    }
    clock::TimerHandle periodic(std::chrono::milliseconds interval, Callback callback) override
    {
        return clock::SystemClock::instance().periodic(interval, std::move(callback));
    }
    void skip(std::chrono::milliseconds by) { skipped_ += by; }

private:
    std::chrono::milliseconds skipped_{0};
};

class WallsEditingJourneyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(settings_.isValid());
        ASSERT_TRUE(data_.isValid());
        ASSERT_TRUE(cache_.isValid());
        ASSERT_TRUE(files_.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
        qputenv("VREX_DATA_DIR", data_.path().toUtf8());
        qputenv("XDG_CACHE_HOME", cache_.path().toUtf8());
        // No tile server answers on the discard port: the maps work without tiles.
        qputenv("VREX_TILE_URL", "http://127.0.0.1:9/{z}/{x}/{y}.png");
        clock::Clock::install(&journeyClock);
        picker = std::make_shared<testing::PreparedImagePicker>();
        ImagePicker::install(picker);
        AppDelegate::configure();
    }
    void TearDown() override
    {
        pushed_.reset();
        window_.reset();
        vrex::testing::drainEvents();
        logbook_.reset();
        ImagePicker::install(nullptr);
        clock::Clock::install(nullptr);
        qunsetenv("VREX_ZARUVEV_URL");
        qunsetenv("VREX_DATA_DIR");
        qunsetenv("VREX_TILE_URL");
        qunsetenv("XDG_CACHE_HOME");
    }

    void startWindow()
    {
        HostOptions options;
        options.engine.appLibraryPath = QStringLiteral(VREX_TEST_REAL_APP_LIBRARY);
        options.openUrl = [this](const QUrl& url) {
            browser.open(url);
            return true;
        };
        options.terminate = [] {};
        window_ = std::make_unique<MainAppWindow>(std::move(options));
        window_->resize(MainAppWindow::kFirstRunSize);
        window_->show();
    }

    // --- Finding and using the controls ---------------------------------------------------------

    QList<QWidget*> shownAll(const QString& name) const
    {
        QList<QWidget*> shown;
        for (QWidget* widget : window_->findChildren<QWidget*>(name)) {
            if (widget->isVisible()) shown.append(widget);
        }
        return shown;
    }
    QWidget* shown(const QString& name) const
    {
        const QList<QWidget*> all = shownAll(name);
        return all.isEmpty() ? nullptr : all.first();
    }
    // The shown widgets of a name, left to right (then top to bottom).
    QList<QWidget*> shownInRow(const QString& name) const
    {
        QList<QWidget*> all = shownAll(name);
        std::sort(all.begin(), all.end(), [this](QWidget* a, QWidget* b) {
            const QPoint pa = a->mapTo(window_.get(), QPoint());
            const QPoint pb = b->mapTo(window_.get(), QPoint());
            return pa.x() != pb.x() ? pa.x() < pb.x() : pa.y() < pb.y();
        });
        return all;
    }
    bool waitFor(const QString& name) const
    {
        return runUntil([&] { return shown(name) != nullptr; }, kJourneyWaitMs);
    }
    bool waitGone(const QString& name) const
    {
        return runUntil([&] { return shown(name) == nullptr; }, kJourneyWaitMs);
    }
    static void click(QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            button->click();
        } else {
            QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        }
    }
    void click(const QString& name) const
    {
        ASSERT_TRUE(runUntil([&] { return shown(name) && shown(name)->isEnabled(); }, kJourneyWaitMs)) << name.toStdString();
        click(shown(name));
    }
    // The text input of a form field (the field's own line edit, or the field itself).
    QLineEdit* lineEditOf(const QString& name) const
    {
        QWidget* field = shown(name);
        if (!field) return nullptr;
        if (auto* line = qobject_cast<QLineEdit*>(field)) return line;
        return field->findChild<QLineEdit*>();
    }
    static void typeInto(QLineEdit* line, const QString& text)
    {
        ASSERT_NE(line, nullptr);
        line->setFocus();
        QTest::keyClicks(line, text);
    }
    // The shown widget of a name whose class is the given one (looked up by class name, so the
    // test needs no app headers).
    QWidget* shownOfClass(QWidget* inside, const char* className) const
    {
        for (QWidget* widget : inside->findChildren<QWidget*>()) {
            if (widget->isVisible() && widget->inherits(className)) return widget;
        }
        return nullptr;
    }
    // The router the walls page is shown by.
    router::Router* router() const
    {
        QWidget* walls = shown(QStringLiteral("WallsScreen"));
        return walls ? router::Router::maybeOf(walls) : nullptr;
    }
    void pressEscape() const
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window_.get();
        QTest::keyClick(target, Qt::Key_Escape);
    }

    // What the window tells the user now, for failure messages: the note, and the error texts
    // shown at fields.
    QString toldNow() const
    {
        QStringList told;
        if (router::NoteMessenger* messenger = router::noteMessenger()) {
            if (const router::Note* note = messenger->current()) told.append(QStringLiteral("note: ") + note->message);
        }
        for (QWidget* widget : window_->findChildren<QWidget*>()) {
            if (widget->isVisible() && widget->objectName().endsWith(QStringLiteral("Error")))
                told.append(QStringLiteral("shown: ") + widget->objectName());
        }
        return told.join(QStringLiteral("; "));
    }

    int cardsNamed(const QString& name) const
    {
        int count = 0;
        for (QWidget* card : shownAll(QStringLiteral("wallCard"))) {
            const QList<QWidget*> parts = card->findChildren<QWidget*>();
            count += std::any_of(parts.begin(), parts.end(), [&](QWidget* part) { return part->accessibleName() == name; });
        }
        return count;
    }
    QWidget* cardNamed(const QString& name) const
    {
        for (QWidget* card : shownAll(QStringLiteral("wallCard"))) {
            for (QWidget* child : card->findChildren<QWidget*>()) {
                if (child->accessibleName() == name) return card;
            }
        }
        return nullptr;
    }

    // What assistive technology reads of a map: the names of its pins.
    static QStringList pinNames(QWidget* map)
    {
        QStringList names;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(map);
        if (!accessible) return names;
        for (int i = 0; i < accessible->childCount(); ++i) {
            QAccessibleInterface* child = accessible->child(i);
            if (child && child->role() == QAccessible::Button) names.append(child->text(QAccessible::Name));
        }
        return names;
    }
    static bool pressPin(QWidget* map, const QString& name)
    {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(map);
        if (!accessible) return false;
        for (int i = 0; i < accessible->childCount(); ++i) {
            QAccessibleInterface* child = accessible->child(i);
            if (!child || child->text(QAccessible::Name) != name) continue;
            QAccessibleActionInterface* actions = child->actionInterface();
            if (!actions) return false;
            actions->doAction(QAccessibleActionInterface::pressAction());
            return true;
        }
        return false;
    }

    // --- The journey's steps --------------------------------------------------------------------

    void signInAsNewClimber()
    {
        startWindow();
        ASSERT_TRUE(waitFor(QStringLiteral("OnboardingScreen")));
        click(QStringLiteral("onboarding-skip"));
        click(QStringLiteral("googleButton"));
        ASSERT_TRUE(runUntil([&] { return browser.finished; }, kJourneyWaitMs));
        click(QStringLiteral("trustAgree"));
        click(QStringLiteral("trustContinue"));
        click(QStringLiteral("welcomeContinue"));
        ASSERT_TRUE(waitFor(QStringLiteral("HomeScreen")));
        const std::optional<auth::User> user = auth::Auth::instance().currentUser();
        ASSERT_TRUE(user.has_value());
        uid = user->uid();
    }

    void openWallsTab()
    {
        click(QStringLiteral("sidebarEntry-1"));
        ASSERT_TRUE(waitFor(QStringLiteral("WallsScreen")));
    }

    // The walls bar's actions in order: open link, walls map, new wall.
    QWidget* wallsAction(int index) const
    {
        const QList<QWidget*> actions = shownInRow(QStringLiteral("wallsAction"));
        return index < actions.size() ? actions[index] : nullptr;
    }

    // A real JPEG picture of one colour in the test's folder.
    QString photoFile(const QString& name, QColor color, QSize size = QSize(2400, 1600)) const
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        const QString path = files_.filePath(name + QStringLiteral(".jpg"));
        EXPECT_TRUE(image.save(path, "JPEG"));
        return path;
    }

    // Photos added through the form's add control: the source sheet, then the picker.
    void addPhotos(const QString& addControl, const QStringList& chosen)
    {
        picker->answers.push_back(chosen);
        const std::size_t asked = picker->asked.size();
        click(addControl);
        click(QStringLiteral("wallPhotosChooseFromGallery"));
        ASSERT_TRUE(runUntil([&] { return picker->asked.size() > asked; }, kJourneyWaitMs)) << "the app's picker was not ours";
    }

    // A position chosen through the position field: the picker page, a click on its map (which
    // moves there close enough to confirm) and the confirm button.
    void pickPosition(const QString& positionField)
    {
        QWidget* field = shown(positionField);
        ASSERT_NE(field, nullptr);
        click(field->findChild<QWidget*>(QStringLiteral("locationFieldButton")));
        ASSERT_TRUE(waitFor(QStringLiteral("PickLocationScreen")));
        QWidget* page = shown(QStringLiteral("PickLocationScreen"));
        QWidget* map = shownOfClass(page, "vrex::VrexMap");
        ASSERT_NE(map, nullptr);
        ASSERT_TRUE(runUntil([&] { return map->width() > 100 && map->height() > 100; }));
        // Off the search panel at the top, on the map's own surface.
        QTest::mouseClick(map, Qt::LeftButton, {}, QPoint(map->width() / 2, map->height() * 2 / 3));
        ASSERT_TRUE(runUntil([&] { return shown(QStringLiteral("pickLocationConfirm")) &&
                                          shown(QStringLiteral("pickLocationConfirm"))->isEnabled(); }))
            << "a tap on the map should zoom close enough to confirm";
        click(QStringLiteral("pickLocationConfirm"));
        ASSERT_TRUE(waitGone(QStringLiteral("PickLocationScreen")));
        // The field shows the chosen point on a small map once the picker's answer arrived.
        ASSERT_TRUE(runUntil([&] { return shownOfClass(field, "vrex::VrexMap") != nullptr; }, kJourneyWaitMs));
    }

    // The documents of a collection as the server holds them, by id.
    std::map<QString, ValueMap> documentsOf(const QString& collection) const
    {
        auto engine = std::dynamic_pointer_cast<firestore::embedded::EmbeddedEngine>(firestore::Firestore::instance().engine());
        std::map<QString, ValueMap> found;
        if (!engine) return found;
        firestore::QueryDefinition query;
        query.collectionPath = collection;
        for (const auto& document : engine->backend()->documentsOf(query))
            found.emplace(document.path.section(QLatin1Char('/'), -1), *document.data);
        return found;
    }
    std::optional<ValueMap> document(const QString& path) const
    {
        const auto all = documentsOf(path.section(QLatin1Char('/'), 0, -2));
        const auto found = all.find(path.section(QLatin1Char('/'), -1));
        if (found == all.end()) return std::nullopt;
        return found->second;
    }
    // The documents of a collection whose field holds the value.
    std::map<QString, ValueMap> documentsWhere(const QString& collection, const QString& field, const Value& value) const
    {
        std::map<QString, ValueMap> found;
        for (const auto& [id, data] : documentsOf(collection)) {
            if (data.value(field) == value) found.emplace(id, data);
        }
        return found;
    }
    static QString stringOf(const ValueMap& data, const QString& field)
    {
        const auto* text = data.value(field).getIf<QString>();
        return text ? *text : QString();
    }
    static QStringList stringsOf(const ValueMap& data, const QString& field)
    {
        QStringList strings;
        if (const auto* list = data.value(field).getIf<ValueList>()) {
            for (const Value& item : *list) {
                if (const auto* text = item.getIf<QString>()) strings.append(*text);
            }
        }
        return strings;
    }

    // What the backend answered the import with when it failed.
    QString jobError() const
    {
        const ValueMap job = document(QStringLiteral("zaruvEvImports/") + uid).value_or(ValueMap{});
        return stringOf(job, QStringLiteral("status")) + QStringLiteral(": ") + stringOf(job, QStringLiteral("error"));
    }

    void grantOutdoorAccess()
    {
        auto engine = std::dynamic_pointer_cast<firestore::embedded::EmbeddedEngine>(firestore::Firestore::instance().engine());
        ASSERT_NE(engine, nullptr);
        engine->backend()->commit(
            {firestore::Write::set(QStringLiteral("outdoorAccess/") + uid, ValueMap{{QStringLiteral("by"), Value(QStringLiteral("owner"))}})},
            firestore::embedded::Auth::server());
    }

    vrex::testing::TemporaryDir settings_;
    vrex::testing::TemporaryDir data_;
    vrex::testing::TemporaryDir cache_;
    vrex::testing::TemporaryDir files_;
    std::unique_ptr<tools::ZaruvEvFakeServer> logbook_;
    std::unique_ptr<MainAppWindow> window_;
    std::optional<QCoro::Task<std::any>> pushed_;
    JourneyClock journeyClock;
    std::shared_ptr<testing::PreparedImagePicker> picker;
    vrex::testing::ScriptedBrowser browser;
    QString uid;
};

// One climber's whole job in one window (the app runs once per process, as the program does).
TEST_F(WallsEditingJourneyTest, aNewClimberCreatesAndEditsAWallThenAnAreaWithSectorsAndImportsTheirLogbook)
{
    // The logbook stand-in, named before the window (and so its backend) starts.
    logbook_ = std::make_unique<tools::ZaruvEvFakeServer>();
    ASSERT_TRUE(logbook_->start());
    qputenv("VREX_ZARUVEV_URL", logbook_->baseUrl().toString().toUtf8());
    // The logbook's profile carries the climber's name: the import checks that they match.
    browser.name = QStringLiteral("Ján Novák");
    browser.email = QStringLiteral("jan.novak.e2e@example.com");
    signInAsNewClimber();
    openWallsTab();

    // 1. The new-wall action opens the create page.
    ASSERT_TRUE(runUntil([&] { return shownAll(QStringLiteral("wallsAction")).size() == 3; }, kJourneyWaitMs));
    click(wallsAction(2));
    ASSERT_TRUE(waitFor(QStringLiteral("createWallScreen")));
    // Without outdoor access there is no kind to choose.
    EXPECT_EQ(shown(QStringLiteral("createWallKind")), nullptr);

    // Two photos at once through the add control; the picker is asked for fitted JPEGs.
    const QString firstPhoto = photoFile(QStringLiteral("front"), QColor(200, 80, 40));
    const QString secondPhoto = photoFile(QStringLiteral("overhang"), QColor(40, 90, 200));
    addPhotos(QStringLiteral("wallPhotosAddPanel"), {firstPhoto, secondPhoto});
    ASSERT_TRUE(runUntil([&] { return shownAll(QStringLiteral("wallPhotoTile")).size() == 2; }, kJourneyWaitMs));
    EXPECT_EQ(picker->asked.back().limit, 10);
    EXPECT_EQ(picker->asked.back().maxSize, QSize(1800, 1800));
    EXPECT_EQ(picker->asked.back().jpegQuality, 78);

    typeInto(lineEditOf(QStringLiteral("createWallName")), QStringLiteral("Boulder Garage"));
    typeInto(lineEditOf(QStringLiteral("createWallLocation")), QStringLiteral("Trencin"));
    pickPosition(QStringLiteral("createWallPosition"));

    click(QStringLiteral("createWallCreate"));
    ASSERT_TRUE(waitGone(QStringLiteral("createWallScreen"))) << "the page closes once the wall is created; " << toldNow().toStdString();

    // The document: the first photo is the cover, the second in the gallery, the position set.
    std::map<QString, ValueMap> walls;
    ASSERT_TRUE(runUntil([&] {
        walls = documentsWhere(QStringLiteral("walls"), QStringLiteral("creatorId"), Value(uid));
        return walls.size() == 1;
    }, kJourneyWaitMs));
    const QString wallId = walls.begin()->first;
    const ValueMap created = walls.begin()->second;
    EXPECT_EQ(stringOf(created, QStringLiteral("name")), QStringLiteral("Boulder Garage"));
    EXPECT_EQ(stringOf(created, QStringLiteral("location")), QStringLiteral("Trencin"));
    EXPECT_EQ(stringOf(created, QStringLiteral("creatorName")), browser.name);
    const QStringList createdPhotos = stringsOf(created, QStringLiteral("photoUrls"));
    ASSERT_EQ(createdPhotos.size(), 2);
    EXPECT_TRUE(createdPhotos[0].contains(QStringLiteral("cover.jpg"))) << createdPhotos[0].toStdString();
    EXPECT_TRUE(createdPhotos[1].contains(QStringLiteral("gallery"))) << createdPhotos[1].toStdString();
    EXPECT_EQ(stringOf(created, QStringLiteral("imageUrl")), createdPhotos[0]);
    EXPECT_FALSE(created.contains(QStringLiteral("mapImageUrl")) && created.value(QStringLiteral("mapImageUrl")).getIf<QString>());
    const auto* lat = created.value(QStringLiteral("lat")).getIf<double>();
    const auto* lng = created.value(QStringLiteral("lng")).getIf<double>();
    ASSERT_TRUE(lat && lng);
    // Near the middle of the map the picker opened on (Slovakia, with no position to show).
    EXPECT_NEAR(*lat, 48.9, 3.0);
    EXPECT_NEAR(*lng, 19.5, 6.0);

    // 2. At once in the list, as a card of its own...
    ASSERT_TRUE(runUntil([&] { return cardNamed(QStringLiteral("Boulder Garage")) != nullptr; }, kJourneyWaitMs));
    // ...and on the walls map, as a pin that reads its name and opens its peek card.
    click(wallsAction(1));
    ASSERT_TRUE(waitFor(QStringLiteral("wallsMap")));
    QWidget* wallsMap = shown(QStringLiteral("wallsMap"));
    ASSERT_TRUE(runUntil([&] { return pinNames(wallsMap).contains(QStringLiteral("Boulder Garage")); }, kJourneyWaitMs))
        << pinNames(wallsMap).join(", ").toStdString();
    EXPECT_EQ(shown(QStringLiteral("wallsMapNoWalls")), nullptr);
    ASSERT_TRUE(pressPin(wallsMap, QStringLiteral("Boulder Garage")));
    ASSERT_TRUE(waitFor(QStringLiteral("wallPeek")));
    EXPECT_NE(shown(QStringLiteral("wallPeekLocation")), nullptr) << "the peek card shows the wall's location";

    // Escape leaves the map, back to the list.
    pressEscape();
    ASSERT_TRUE(waitGone(QStringLiteral("WallsMapScreen")));
    ASSERT_TRUE(runUntil([&] { return cardNamed(QStringLiteral("Boulder Garage")) != nullptr; }, kJourneyWaitMs));

    // 3. The wall's edit page (no wall page leads there yet: the app's router is asked for its path).
    router::Router* appRouter = router();
    ASSERT_NE(appRouter, nullptr);
    pushed_.emplace(appRouter->push(QStringLiteral("/walls/") + wallId + QStringLiteral("/edit")));
    ASSERT_TRUE(waitFor(QStringLiteral("editWallScreen")));
    ASSERT_TRUE(runUntil([&] { return shownAll(QStringLiteral("wallPhotoTile")).size() == 2; }, kJourneyWaitMs));
    ASSERT_NE(lineEditOf(QStringLiteral("editWallName")), nullptr);
    EXPECT_EQ(lineEditOf(QStringLiteral("editWallName"))->text(), QStringLiteral("Boulder Garage"));

    // The second photo becomes the cover: its star, on the second tile.
    {
        const QList<QWidget*> tiles = shownInRow(QStringLiteral("wallPhotoTile"));
        ASSERT_EQ(tiles.size(), 2);
        QWidget* star = tiles[1]->findChild<QWidget*>(QStringLiteral("wallPhotoMakeCover"));
        ASSERT_NE(star, nullptr);
        ASSERT_TRUE(runUntil([&] { return star->isVisible(); }));
        click(star);
    }

    // A situation map, straight from the picker.
    const QString situation = photoFile(QStringLiteral("situation"), QColor(40, 140, 70), QSize(3000, 2000));
    picker->answers.push_back({situation});
    const std::size_t askedBefore = picker->asked.size();
    click(QStringLiteral("editWallMapPick"));
    ASSERT_TRUE(runUntil([&] { return picker->asked.size() > askedBefore; }, kJourneyWaitMs));
    EXPECT_EQ(picker->asked.back().limit, 1);
    ASSERT_TRUE(waitFor(QStringLiteral("editWallMapPicked")));

    click(QStringLiteral("editWallSave"));
    ASSERT_TRUE(waitGone(QStringLiteral("editWallScreen"))) << "the page closes once saved; " << toldNow().toStdString();

    // The document: the second photo first and as the cover, the first after it; a stored map.
    ValueMap edited;
    ASSERT_TRUE(runUntil([&] {
        edited = document(QStringLiteral("walls/") + wallId).value_or(ValueMap{});
        return !stringOf(edited, QStringLiteral("mapImageUrl")).isEmpty();
    }, kJourneyWaitMs));
    EXPECT_EQ(stringsOf(edited, QStringLiteral("photoUrls")), (QStringList{createdPhotos[1], createdPhotos[0]}));
    EXPECT_EQ(stringOf(edited, QStringLiteral("imageUrl")), createdPhotos[1]);
    EXPECT_TRUE(stringOf(edited, QStringLiteral("mapImageUrl")).contains(QStringLiteral("map_")))
        << stringOf(edited, QStringLiteral("mapImageUrl")).toStdString();
    EXPECT_EQ(stringOf(edited, QStringLiteral("name")), QStringLiteral("Boulder Garage"));
    EXPECT_EQ(edited.value(QStringLiteral("createdAt")), created.value(QStringLiteral("createdAt")));

    // Back on the list, the wall is still there, once.
    ASSERT_TRUE(waitFor(QStringLiteral("WallsScreen")));
    ASSERT_TRUE(runUntil([&] { return cardsNamed(QStringLiteral("Boulder Garage")) == 1; }, kJourneyWaitMs))
        << cardsNamed(QStringLiteral("Boulder Garage"));

    // 4. The backend grants outdoor access; a minute later (the backend spaces a climber's new
    // walls a minute apart) the new-wall page offers an outdoor area.
    grantOutdoorAccess();
    journeyClock.skip(std::chrono::seconds(61));
    click(wallsAction(2));
    ASSERT_TRUE(waitFor(QStringLiteral("createWallScreen")));
    ASSERT_TRUE(waitFor(QStringLiteral("createWallKind")));
    click(QStringLiteral("createWallKindArea"));
    ASSERT_TRUE(waitFor(QStringLiteral("sectorsEditorField")));

    typeInto(lineEditOf(QStringLiteral("createWallName")), QStringLiteral("Zadiel"));
    typeInto(lineEditOf(QStringLiteral("createWallRock")), QStringLiteral("limestone"));
    for (const QString& sector : {QStringLiteral("Gotika"), QStringLiteral("Cukrova homola")}) {
        SCOPED_TRACE(sector.toStdString());
        auto* field = qobject_cast<QLineEdit*>(shown(QStringLiteral("sectorsEditorField")));
        typeInto(field, sector);
        QTest::keyClick(field, Qt::Key_Return);
        // The editor asks before adding.
        ASSERT_TRUE(waitFor(QStringLiteral("VrexConfirm")));
        click(shown(QStringLiteral("VrexConfirm"))->findChild<QWidget*>(QStringLiteral("confirm")));
        ASSERT_TRUE(waitGone(QStringLiteral("VrexConfirm")));
        ASSERT_TRUE(runUntil([&] { return field->text().isEmpty(); })) << "the field empties once the sector is added";
    }
    ASSERT_TRUE(runUntil([&] {
        int chips = 0;
        for (QWidget* widget : window_->findChildren<QWidget*>()) chips += widget->isVisible() && widget->objectName().startsWith(QStringLiteral("sectorChip-"));
        return chips == 2;
    }));
    pickPosition(QStringLiteral("createWallPosition"));

    click(QStringLiteral("createWallCreate"));
    ASSERT_TRUE(runUntil([&] { return !shown(QStringLiteral("createWallScreen")) || !toldNow().isEmpty(); }, kJourneyWaitMs));
    ASSERT_EQ(shown(QStringLiteral("createWallScreen")), nullptr) << toldNow().toStdString();

    std::map<QString, ValueMap> areas;
    ASSERT_TRUE(runUntil([&] {
        areas = documentsWhere(QStringLiteral("outdoorAreas"), QStringLiteral("creatorId"), Value(uid));
        return areas.size() == 1;
    }, kJourneyWaitMs));
    EXPECT_TRUE(areas.begin()->first.startsWith(QStringLiteral("o-"))) << areas.begin()->first.toStdString();
    EXPECT_EQ(documentsWhere(QStringLiteral("walls"), QStringLiteral("creatorId"), Value(uid)).size(), 1u) << "no second indoor wall";
    const ValueMap area = areas.begin()->second;
    EXPECT_EQ(stringOf(area, QStringLiteral("name")), QStringLiteral("Zadiel"));
    EXPECT_EQ(stringOf(area, QStringLiteral("rock")), QStringLiteral("Limestone"));
    QStringList sectorNames;
    QStringList sectorIds;
    if (const auto* sectors = area.value(QStringLiteral("sectors")).getIf<ValueList>()) {
        for (const Value& sector : *sectors) {
            const ValueMap* fields = sector.getIf<ValueMap>();
            ASSERT_NE(fields, nullptr);
            sectorNames.append(stringOf(*fields, QStringLiteral("name")));
            sectorIds.append(stringOf(*fields, QStringLiteral("id")));
        }
    }
    EXPECT_EQ(sectorNames, (QStringList{QStringLiteral("Gotika"), QStringLiteral("Cukrova homola")}));
    EXPECT_EQ(sectorIds.size(), 2);
    EXPECT_FALSE(sectorIds.contains(QString())) << sectorIds.join(", ").toStdString();
    EXPECT_NE(sectorIds.value(0), sectorIds.value(1));

    // 5. The logbook import, from the outdoor section of a search.
    QLineEdit* search = lineEditOf(QStringLiteral("wallsSearchField"));
    ASSERT_NE(search, nullptr);
    typeInto(search, QStringLiteral("Zadiel"));
    ASSERT_TRUE(runUntil([&] { return cardNamed(QStringLiteral("Zadiel")) != nullptr; }, kJourneyWaitMs));
    click(QStringLiteral("outdoorImportButton"));
    ASSERT_TRUE(waitFor(QStringLiteral("ZaruvEvImportScreen")));

    // The profile link, pasted.
    QLineEdit* link = lineEditOf(QStringLiteral("zaruvEvLinkField"));
    ASSERT_NE(link, nullptr);
    link->setFocus();
    QGuiApplication::clipboard()->setText(QStringLiteral("https://zaruvev.sk/sk/user/jan-novak/12345/"));
    QTest::keyClick(link, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(link->text(), QStringLiteral("https://zaruvev.sk/sk/user/jan-novak/12345/"));

    click(QStringLiteral("zaruvEvPreviewButton"));
    ASSERT_TRUE(runUntil([&] { return shown(QStringLiteral("zaruvEvSummaryCard")) || shown(QStringLiteral("zaruvEvErrorCard")); },
                         kJourneyWaitMs));
    ASSERT_EQ(shown(QStringLiteral("zaruvEvErrorCard")), nullptr) << jobError().toStdString();
    ASSERT_TRUE(waitFor(QStringLiteral("zaruvEvImportButton")));
    // Nothing but the preview was written so far.
    EXPECT_TRUE(documentsWhere(QStringLiteral("outdoorStats"), QStringLiteral("uid"), Value(uid)).empty());

    // The button counts what the preview would bring over.
    const ValueMap previewJob = document(QStringLiteral("zaruvEvImports/") + uid).value_or(ValueMap{});
    ASSERT_EQ(stringOf(previewJob, QStringLiteral("status")), QStringLiteral("preview"));
    const auto* preview = previewJob.value(QStringLiteral("preview")).getIf<ValueMap>();
    ASSERT_NE(preview, nullptr);
    const auto* summary = preview->value(QStringLiteral("summary")).getIf<ValueMap>();
    ASSERT_NE(summary, nullptr);
    const std::int64_t importable = summary->value(QStringLiteral("match")).getIf<std::int64_t>()
                                        ? *summary->value(QStringLiteral("match")).getIf<std::int64_t>() +
                                              *summary->value(QStringLiteral("create")).getIf<std::int64_t>()
                                        : -1;
    ASSERT_GT(importable, 0);
    EXPECT_EQ(shown(QStringLiteral("zaruvEvImportButton"))->accessibleName(), QStringLiteral("Import (%1)").arg(importable));

    click(QStringLiteral("zaruvEvImportButton"));
    ASSERT_TRUE(runUntil([&] { return shown(QStringLiteral("zaruvEvDoneCard")) || shown(QStringLiteral("zaruvEvErrorCard")); },
                         kJourneyWaitMs));
    ASSERT_EQ(shown(QStringLiteral("zaruvEvErrorCard")), nullptr) << jobError().toStdString();

    // What the backend committed: the job's answer, the climber's sends, and new areas marked as
    // brought over from the logbook, made without a creator.
    const ValueMap doneJob = document(QStringLiteral("zaruvEvImports/") + uid).value_or(ValueMap{});
    EXPECT_EQ(stringOf(doneJob, QStringLiteral("status")), QStringLiteral("done"));
    const auto* result = doneJob.value(QStringLiteral("result")).getIf<ValueMap>();
    ASSERT_NE(result, nullptr);
    const auto* sends = result->value(QStringLiteral("sends")).getIf<std::int64_t>();
    ASSERT_NE(sends, nullptr);
    EXPECT_EQ(*sends, importable);
    const auto stats = documentsWhere(QStringLiteral("outdoorStats"), QStringLiteral("uid"), Value(uid));
    EXPECT_EQ(static_cast<std::int64_t>(stats.size()), *sends);
    for (const auto& [id, stat] : stats) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(stat.value(QStringLiteral("sent")), Value(true));
        EXPECT_EQ(stringOf(stat, QStringLiteral("userName")), QStringLiteral("Ján Novák"));
        EXPECT_EQ(stringOf(stat, QStringLiteral("source")), QStringLiteral("zaruvev.sk"));
    }
    const auto imported = documentsWhere(QStringLiteral("outdoorAreas"), QStringLiteral("source"), Value(QStringLiteral("zaruvev.sk")));
    QStringList importedNames;
    for (const auto& [id, data] : imported) {
        importedNames.append(stringOf(data, QStringLiteral("name")));
        EXPECT_FALSE(data.contains(QStringLiteral("creatorId"))) << id.toStdString();
    }
    EXPECT_TRUE(importedNames.contains(QStringLiteral("Bôrik"))) << importedNames.join(", ").toStdString();
    // The climber's own area is untouched.
    EXPECT_EQ(document(QStringLiteral("outdoorAreas/") + areas.begin()->first), area);
    // The logbook was read through its data address only.
    EXPECT_FALSE(logbook_->requestedPaths().isEmpty());
}

}  // namespace
}  // namespace vrex::host
