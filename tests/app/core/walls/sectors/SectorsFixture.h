/*
 * Provides the fixture that runs a SectorsEditor on a routed page with a signed-in user and an
 * embedded database. SetUp prepares the backend, the catalogue, the user and the provider
 * overrides; open() then builds the window, and the editor is created by the page's route. Helpers
 * click, type and answer dialogs, and each of them settles the event loop before it returns. Lists
 * reported by the editor collect in one field, while stored documents are read from the backend.
 * TearDown takes the window down before the container its widgets use, then resets the server
 * clock and the catalogue lookup that tests would otherwise share.
 */
#pragma once

// The sectors editor on a page of a real window: English, the embedded backend with the app's
// rules and a signed-in user, the app clock under the test's hand, animations off, and a provider
// container whose user and owner flag are the test's own.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/providers/AdminProviders.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/ServerClock.h"
#include "core/walls/sectors/SectorChip.h"
#include "core/walls/sectors/SectorsEditor.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/dialogs/DialogFrame.h"
#include "platform/motion/MotionSettings.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/providers/ProviderScope.h"
#include "platform/providers/Providers.h"
#include "platform/router/EscapeBack.h"
#include "platform/router/Modals.h"
#include "platform/router/NavigatorView.h"
#include "platform/router/NoteMessenger.h"
#include "platform/router/PageHost.h"
#include "platform/router/Router.h"
#include "platform/router/RouterView.h"
#include "tests/app/core/services/ServicesFixture.h"
#include "tests/support/RouterWindow.h"
#include "tests/support/ShownNote.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

namespace vrex::testing {

// The switch behind the owner flag: the override in SetUp watches it and setOwner() changes it. It
// starts as false, so a test has to ask for the privilege.
inline const providers::StateProvider<bool> sectorsTestOwner("sectorsTestOwner", [](providers::Ref&) { return false; });

class SectorsEditorTest : public ServicesTest, public RouterWindowFixture {
protected:
    static constexpr const char* areaId = "o-area1";

    void SetUp() override
    {
        // The base comes first, as the backend used on the next line is part of what it prepares.
        ServicesTest::SetUp();
        backend->installAsDefault();
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        setCatalogueLookup([this](const QWidget*) { return english; });
        // The id has to be known before the access document and the user are made, because both
        // carry it.
        uid = signInAs(QStringLiteral("100000000000000000007"));
        // Whoever sees an outdoor area's editor has been let into outdoor content.
        seed(QStringLiteral("outdoorAccess/") + uid, ValueMap{{"grantedBy", "admin"}});
        AppUser user;
        user.uid = uid;
        user.email = QStringLiteral("jana@example.com");
        user.displayName = QStringLiteral("Jana Horská");
        std::vector<providers::Override> overrides;
        overrides.push_back(currentUserProvider.overrideWith([user](providers::Ref&) { return std::optional<AppUser>(user); }));
        // Watching instead of reading once is what lets a later setOwner() reach an editor that is
        // already open.
        overrides.push_back(isOwnerAccountProvider.overrideWith([](providers::Ref& ref) { return ref.watch(sectorsTestOwner); }));
        overrides.push_back(adminInputsProvider.overrideWithValue(AdminInputs{}));
        container = providers::ProviderContainer::create(std::move(overrides));
    }

    void TearDown() override
    {
        // Widgets go before the container and the lookup, so nothing on screen is left using
        // either of them.
        window.reset();
        scope = nullptr;
        root = nullptr;
        container->dispose();
        settle();
        // Equal times bring the offset back to zero. Without this, the two hours set by one test
        // would shift the ages in the next.
        ServerClock::observe(clock.now(), clock.now());
        setCatalogueLookup({});
    }

    static void settle()
    {
        // Objects released with deleteLater() need their DeferredDelete events sent explicitly
        // here, and handling those can post further events. Several rounds let such chains finish,
        // and the fixed number keeps the wait bounded.
        for (int i = 0; i < 10; ++i) {
            drainEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // An outdoor area as the edit form has it.
    WallEntity area() const
    {
        WallEntity wall;
        wall.id = QString::fromLatin1(areaId);
        wall.name = QStringLiteral("Súľov");
        // Someone other than the signed-in user, so that having created the area cannot be a
        // reason for extra rights in these tests.
        wall.creatorId = QStringLiteral("someone-else");
        return wall;
    }
    WallSector sectorAged(const QString& id, const QString& name, std::optional<int> hoursOld) const
    {
        WallSector sector;
        sector.id = id;
        sector.name = name;
        // Ages count back from the test's clock: 73 hours is 262800 seconds before now. Without an
        // age the creation time stays empty, which is a case of its own for the removal rules.
        if (hoursOld) sector.createdAt = clock.now().addSecs(-*hoursOld * 3600);
        sector.creatorId = QStringLiteral("someone-else");
        return sector;
    }

    // The owner account for the app and for the database's rules alike.
    void setOwner(bool owner)
    {
        const QString me = uid;
        // The id is copied into the check, so it does not depend on the fixture. Passing false
        // refuses everyone, this user included.
        backend->firestoreEngine().backend()->setOwnerAccountCheck([me, owner](const QString& who) { return owner && who == me; });
        // Done after the database check is in place, so by the time a chip turns removable the
        // rules already agree.
        container->read(sectorsTestOwner.notifier())->setState(owner);
        settle();
    }

    // Opens a window whose page holds an editor of the sectors (of the area, or of a new one).
    void open(std::vector<WallSector> sectors, std::optional<WallEntity> forArea, bool dark = false)
    {
        // Kept in fields because the route's builder runs later and reads them through the
        // fixture, when the arguments of this call may be gone.
        initialSectors = std::move(sectors);
        editedArea = std::move(forArea);
        router::RouterConfig config;
        config.initialLocation = QStringLiteral("/form");
        std::vector<router::Route> routes{
            router::Route{.path = QStringLiteral("/form"),
                          .builder = [this](const router::RouteState&) -> QWidget* {
                              auto* page = new QWidget;
                              page->setObjectName(QStringLiteral("form"));
                              auto* column = new QVBoxLayout(page);
                              column->setContentsMargins(20, 20, 20, 20);
                              // The page owns the editor and the fixture merely points to it. The
                              // callback stores each reported list whole.
                              editor = new SectorsEditor(
                                  initialSectors, [this](std::vector<WallSector> list) { changes.push_back(std::move(list)); },
                                  editedArea, page);
                              column->addWidget(editor);
                              column->addStretch(1);
                              return page;
                          }},
            router::Route{.path = QStringLiteral("/elsewhere"), .builder = [](const router::RouteState&) -> QWidget* {
                              auto* page = new QWidget;
                              page->setObjectName(QStringLiteral("elsewhere"));
                              return page;
                          }},
        };
        showPages(container, std::move(config), routes,
                   {.mode = themeMode(dark), .size = QSize(560, 420), .guardTaps = false});
        settle();
        // Shows that the route's builder really ran; without this the helpers would fail later
        // with less to go on.
        ASSERT_NE(editor, nullptr);
    }

    SectorChip* chip(const QString& id) const
    {
        // Chips are found by an object name made of a prefix and the sector's id. The result is
        // null when the editor is gone or has no such chip.
        return editor ? editor->findChild<SectorChip*>(QStringLiteral("sectorChip-") + id) : nullptr;
    }
    void click(QWidget* widget)
    {
        // Reports a null widget instead of dereferencing it. A fatal check leaves just this
        // helper, and the calling test goes on.
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        settle();
    }
    // Types a name into the field and presses Enter.
    void typeAndEnter(const QString& name)
    {
        QLineEdit* field = editor->nameField();
        field->setFocus();
        // Replaces whatever the field held, so names from earlier steps do not run together. The
        // editor must still exist.
        field->setText(name);
        QTest::keyClick(field, Qt::Key_Return);
        settle();
    }

    VrexDialogFrame* dialog() const
    {
        const auto top = window->router().rootNavigator().top();
        // A page on top means that no dialog is open. A modal with other content also gives null,
        // through the cast below.
        if (!top || !top->isModal()) return nullptr;
        return qobject_cast<VrexDialogFrame*>(window->view()->rootView()->hostOf(*top)->content());
    }
    QString dialogTitle() const
    {
        VrexDialogFrame* frame = dialog();
        // Empty when no dialog is open, so comparing titles fails cleanly without a separate null
        // check.
        return frame && frame->title() ? frame->title()->text() : QString();
    }
    // The texts of the dialog's body (every StyledText but the title).
    QStringList dialogTexts() const
    {
        QStringList texts;
        if (VrexDialogFrame* frame = dialog()) {
            for (StyledText* text : frame->findChildren<StyledText*>()) texts << text->text();
        }
        return texts;
    }
    void pressDialogButton(const char* name)
    {
        VrexDialogFrame* frame = dialog();
        ASSERT_NE(frame, nullptr) << "no dialog is open";
        // Buttons are found by object name, such as "confirm" or "cancel", and so do not depend on
        // the language.
        auto* button = frame->findChild<ActionButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        settle();
    }
    QStringList changedIds(std::size_t index) const
    {
        QStringList ids;
        // An index past the end gives an empty list, the same as a change that left no sectors.
        // Tests therefore check the number of changes as well.
        if (index < changes.size()) {
            for (const WallSector& sector : changes[index]) ids << sector.id;
        }
        return ids;
    }
    // Waits for a document the editor writes through the database client.
    std::optional<ValueMap> awaitStored(const QString& path)
    {
        // The write is asynchronous, so its path is polled first. If the document never appears,
        // the result is an empty optional.
        runUntil([&] { return exists(path); });
        return stored(path);
    }
    // Whether the editor wrote any request or removal record.
    bool anySectorDocuments()
    {
        // Looks in the backend's own store instead of asking as the signed-in user, so what that
        // user may read does not affect the answer.
        auto& store = *backend->firestoreEngine().backend();
        for (const char* collection : {"sectorRemovals", "sectorDeleteRequests"}) {
            firestore::QueryDefinition query;
            query.collectionPath = QString::fromLatin1(collection);
            if (!store.documentsOf(query).empty()) return true;
        }
        return false;
    }

    motion::ScopedDurationScale instant{0};
    std::shared_ptr<const l10n::AppLocalizations> english;
    QString uid;
    std::shared_ptr<providers::ProviderContainer> container;
    // Turns null when the page or a test deletes the editor, which the chip lookup relies on.
    QPointer<SectorsEditor> editor;
    std::vector<WallSector> initialSectors;
    // Empty stands for an area that is still being created.
    std::optional<WallEntity> editedArea;
    // Each entry is the full list after one change, not the difference from the one before.
    std::vector<std::vector<WallSector>> changes;
};

}  // namespace vrex::testing
