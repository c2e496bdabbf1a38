#pragma once

// The organiser's page of one competition in a routed English window of a signed-in session on the
// embedded backend (the app's rules, its jobs, its file store) with a real preferences file and the
// manual clock: the page as the app registers it at "/comp-panel/:compId", opened over the panel;
// the panel, the wizard and the profile as plain pages that tell what they were opened with.
// Competitions, people and climbers' scorecards are written as the server and the climbers'
// devices would have.
#include "core/widgets/ActionButton.h"
#include "core/widgets/images/ImageDiskCache.h"
#include "core/widgets/images/NetworkImageLoader.h"
#include "core/widgets/dialogs/DialogFrame.h"
#include "features/competitions/domain/Scorecard.h"
#include "features/competitions/presentation/screens/CompOrganizerDetailScreen.h"
#include "features/walls/data/WallsProviders.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/storage/Storage.h"
#include "platform/storage/embedded/EmbeddedStorageEngine.h"
#include "tests/app/features/competitions/panel/CompPanelFixture.h"
#include "tests/support/TemporaryFolders.h"

#include <QBuffer>
#include <QLabel>
#include <QImage>

namespace vrex::testing {

class CompDetailTest : public CompPanelTest {
protected:
    void SetUp() override
    {
        CompPanelTest::SetUp();
        ASSERT_TRUE(prefsFolder.isValid());
        prefs = preferences::PreferencesStore::open(prefsFolder.filePath(QStringLiteral("preferences.json")));
        seedPerson(organizer, QStringLiteral("Olga Nováková"));
        cacheSettings.folder = prefsFolder.filePath(QStringLiteral("images"));
        imageCache = std::make_unique<ScopedImageCacheSettings>(cacheSettings);
        clearDecodedImageMemory();
    }
    void TearDown() override
    {
        CompPanelTest::TearDown();
        clearDecodedImageMemory();
        imageCache.reset();
    }

    // The window with the app's page for the organiser's competitions; nothing opened yet.
    void openDetailWindow(ThemeMode mode = ThemeMode::light, QSize size = QSize(480, 860))
    {
        window.reset();
        settle();
        std::vector<providers::Override> overrides;
        overrides.push_back(competitionRepositoryProvider.overrideWith([this](providers::Ref&) -> std::shared_ptr<CompetitionRepository> {
            return std::make_shared<CompetitionRepositoryImpl>(db(), backend->storage());
        }));
        overrides.push_back(preferences::preferencesProvider.overrideWithValue(prefs));
        for (auto& more : competitionsSessionOverrides()) overrides.push_back(std::move(more));
        for (auto& more : accountSessionOverrides()) overrides.push_back(std::move(more));
        for (auto& more : wallsSessionOverrides()) overrides.push_back(std::move(more));
        auto screens = std::make_shared<ScreenBuilders>();
        registerCompetitionsScreens(*screens);
        router::RouteList pages;
        pages.push_back(RoutedWindow::page(QStringLiteral("/comp-panel"), [](const router::RouteState&) -> QWidget* {
            return new OpenedPage(QStringLiteral("panel"), QString());
        }));
        pages.push_back(RoutedWindow::page(QStringLiteral("/comp-panel/create"), [](const router::RouteState& state) -> QWidget* {
            return new OpenedPage(QStringLiteral("wizard"), state.query(QStringLiteral("id")).value_or(QString()));
        }));
        pages.push_back(RoutedWindow::page(QStringLiteral("/comp-panel/:compId"), *screens->find(QStringLiteral("CompOrganizerDetailScreen"))));
        pages.push_back(RoutedWindow::page(QStringLiteral("/profile"), [](const router::RouteState&) -> QWidget* {
            return new OpenedPage(QStringLiteral("profile"), QString());
        }));
        window = std::make_unique<RoutedWindow>(std::move(overrides), mode, std::move(pages));
        window->window()->resize(size);
        localizationScope.provide(window->window(), Localization::of(l10n::Locale(u"en")));
        window->window()->activateWindow();
        settle();
    }

    // The organiser page of the competition, pushed over the panel.
    CompOrganizerDetailScreen* openDetail(const QString& id, ThemeMode mode = ThemeMode::light, QSize size = QSize(480, 860))
    {
        openDetailWindow(mode, size);
        window->router().push(QStringLiteral("/comp-panel"));
        settle();
        window->router().push(QStringLiteral("/comp-panel/") + QString::fromUtf8(QUrl::toPercentEncoding(id)));
        settle();
        if (!screen()) ADD_FAILURE() << "at " << location().toStdString() << " opened " << openedKind().toStdString() << " stack " << window->stackSize() << " content "
                                 << (window->top<QWidget>() ? window->top<QWidget>()->metaObject()->className() : "none") << " "
                                 << (window->top<QLabel>() ? window->top<QLabel>()->text().toStdString() : std::string());
        return screen();
    }
    CompOrganizerDetailScreen* screen() const { return window->top<CompOrganizerDetailScreen>(); }

    // A competition as the server keeps it, with the guests and any fields the record does not
    // write itself.
    CompetitionEntity storeComp(const QString& id, const std::function<void(CompetitionEntity&)>& change = {},
                                const ValueMap& extras = {})
    {
        const CompetitionEntity c = store(id, change);
        ValueMap data = stored(QStringLiteral("competitions/") + id).value_or(ValueMap{});
        firestore::ValueList ids;
        firestore::ValueList names;
        for (const QString& uid : c.spectatorIds) ids.emplace_back(uid);
        for (const QString& name : c.spectatorNames) names.emplace_back(name);
        data.insert(QStringLiteral("spectatorIds"), std::move(ids));
        data.insert(QStringLiteral("spectatorNames"), std::move(names));
        for (const auto& [key, value] : extras) data.insert(key, value);
        seed(QStringLiteral("competitions/") + id, data);
        return CompetitionEntity::fromMap(id, data);
    }
    // A running competition of the scorecards' scoring that began an hour ago.
    CompetitionEntity storeRunning(const QString& id, const std::function<void(CompetitionEntity&)>& change = {})
    {
        return storeComp(id, [this, change](CompetitionEntity& c) {
            c.status = CompetitionStatus::running;
            c.isHiddenFromWalls = false;
            c.createdAt = clock.now().addDays(-2);
            c.startedAt = clock.now().addSecs(-3600);
            c.durationMinutes = 180;
            if (change) change(c);
        });
    }
    CompetitionEntity reread(const QString& id)
    {
        return CompetitionEntity::fromMap(id, *stored(QStringLiteral("competitions/") + id));
    }

    // A person as their profile is stored, found by the people search under the words.
    void seedPerson(const QString& uid, const QString& name, const QStringList& words = {}, const ValueMap& more = {})
    {
        ValueMap fields{{"displayName", name}, {"createdAt", now()}};
        firestore::ValueList keys;
        for (const QString& word : words) keys.emplace_back(word);
        if (!keys.empty()) fields.insert(QStringLiteral("searchKeys"), Value(keys));
        for (const auto& [key, value] : more) fields.insert(key, value);
        seed(QStringLiteral("users/") + uid, fields);
    }
    void setRoleOf(const QString& uid, const QString& role)
    {
        seed(QStringLiteral("roles/") + uid, ValueMap{{"role", role}});
        settle();
    }

    // A climber's scorecard: tops on the first boulders (each at the second try), then zones only.
    void storeClimber(const QString& compId, const QString& uid, const QString& name, int tops, int zonesOnly)
    {
        Scorecard card;
        card.competitionId = compId;
        card.uid = uid;
        card.climberName = name;
        for (int i = 0; i < tops + zonesOnly; ++i) {
            BoulderAttempt a;
            a.competitionId = compId;
            a.boulderId = QStringLiteral("b%1").arg(i + 1);
            a.climberUid = uid;
            a.climberName = name;
            a.updatedAt = clock.now();
            a.zoneAttempts = 1;
            a.attemptsToZone = 1;
            if (i < tops) {
                a.tops = 1;
                a.attemptsToTop = 2;
                a.failedAttempts = 1;
            } else {
                a.failedAttempts = 3;
            }
            card = card.withResult(a);
        }
        const firestore::embedded::AllowUiWaitForSetUp testsOwnWrite;
        backend->firestoreEngine().backend()->commit(
            {firestore::Write::set(QStringLiteral("competitions/%1/scorecards/%2").arg(compId, uid),
                                   card.toFirestoreChanges(nullptr, true), firestore::SetOptions::merge())},
            firestore::embedded::Auth::server());
    }
    void storeBoulders(const QString& compId, int count)
    {
        for (int i = 1; i <= count; ++i) {
            seed(QStringLiteral("competitions/%1/boulders/b%2").arg(compId).arg(i),
                 {{"competitionId", compId}, {"name", QStringLiteral("Boulder %1").arg(i)}, {"order", i},
                  {"createdAt", now()}, {"grade", QStringLiteral("6A")}});
        }
    }

    template <typename T = VrexDialogFrame>
    T* topModal() const
    {
        const auto top = window->router().rootNavigator().top();
        if (!top || !top->isModal()) return nullptr;
        router::PageHost* host = window->view().rootView()->hostOf(*top);
        if (!host || !host->content()) return nullptr;
        if (auto* self = qobject_cast<T*>(host->content())) return self;
        return host->content()->findChild<T*>();
    }
    // The top dialog's button with the object name, or else with the label.
    ActionButton* dialogButton(const QString& name) const
    {
        VrexDialogFrame* dialog = topModal();
        if (!dialog) return nullptr;
        if (auto* named = dialog->findChild<ActionButton*>(name)) return named;
        for (ActionButton* any : dialog->findChildren<ActionButton*>()) {
            if (any->label() == name) return any;
        }
        return nullptr;
    }
    void seconds(int count)
    {
        for (int i = 0; i < count; ++i) {
            clock.advance(std::chrono::seconds(1));
            drainEvents();
        }
    }
    // Past the window's double-tap guard, as a person reading the page is.
    void click(QWidget* target)
    {
        ASSERT_NE(target, nullptr);
        clock.advance(std::chrono::milliseconds(2000));
        settle();
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        settle();
    }
    QString location() const { return window->router().location(); }

    // A picture in the backend's file store, as an upload leaves it, its left half in one colour and
    // its right half in the other; its download address.
    QString storePicture(const QString& path, QColor left, QColor right)
    {
        QImage image(640, 360, QImage::Format_RGB32);
        image.fill(left);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = image.width() / 2; x < image.width(); ++x) image.setPixelColor(x, y, right);
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 90);
        backend->storageEngine().putAsServer(path, bytes, QStringLiteral("image/jpeg"));
        return awaitTask(backend->storage().ref(path).getDownloadURL());
    }

    vrex::testing::TemporaryDir prefsFolder;
    std::shared_ptr<preferences::PreferencesStore> prefs;
    ImageCacheSettings cacheSettings;
    std::unique_ptr<ScopedImageCacheSettings> imageCache;
};

}  // namespace vrex::testing
