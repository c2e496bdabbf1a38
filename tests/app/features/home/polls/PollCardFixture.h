#pragma once

// The home poll section in a routed window of a session on the embedded backend (its database file
// with the app's rules and the vote-counting job, the sign-in service) on the manual clock, in
// English: the signed-in user from the sign-in service, the preferences in a real file, and the
// window's notes.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/widgets/WidgetCatalogue.h"
#include "features/home/data/polls/DismissedPollsNotifier.h"
#include "features/home/data/polls/PollProviders.h"
#include "features/home/presentation/polls/HomePollSection.h"
#include "features/home/presentation/polls/PollCard.h"
#include "platform/motion/MotionSettings.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/router/Modals.h"
#include "platform/router/NoteMessenger.h"
#include "platform/scopes/Haptics.h"
#include "platform/scopes/ReducedMotion.h"
#include "tests/app/core/layout/LayoutFixture.h"
#include "tests/app/features/home/polls/PollsFixture.h"
#include "tests/support/ShownNote.h"
#include "tests/support/TemporaryFolders.h"

#include <memory>
#include <vector>

namespace vrex::testing {

class PollCardTest : public PollsTest {
protected:
    void SetUp() override
    {
        PollsTest::SetUp();
        backend->installAsDefault();
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        setCatalogueLookup([this](const QWidget*) { return english; });
        prefs = preferences::PreferencesStore::open(prefsDir.filePath(QStringLiteral("preferences.json")));
        scopes::Haptics::setObserver([this](scopes::HapticKind kind) { felt.push_back(kind); });
    }
    void TearDown() override
    {
        closeWindow();
        scopes::Haptics::setObserver({});
        scopes::ReducedMotion::setEnabled(false);
        setCatalogueLookup({});
        PollsTest::TearDown();
    }

    // The window with the section on its home page; `repository` replaces the session's polls.
    HomePollSection* openWindow(ThemeMode mode = ThemeMode::light, std::shared_ptr<PollRepository> repository = {},
                                QSize size = QSize(520, 900))
    {
        closeWindow();
        std::vector<providers::Override> overrides;
        overrides.push_back(signedInUserOverride());
        overrides.push_back(preferences::preferencesProvider.overrideWithValue(prefs));
        if (repository) overrides.push_back(pollRepositoryProvider.overrideWithValue(repository));
        window = std::make_unique<RoutedWindow>(std::move(overrides), mode);
        window->window()->resize(size);
        localizationScope.provide(window->window(), Localization::of(l10n::Locale(u"en")));
        section = window->place(new HomePollSection);
        settle();
        return section;
    }
    void closeWindow()
    {
        if (router::NoteMessenger* messenger = router::noteMessenger()) messenger->clear();
        section = nullptr;
        window.reset();
        settle();
    }

    std::vector<PollCard*> cards() const { return section ? section->cards() : std::vector<PollCard*>{}; }
    PollCard* card(const QString& pollId) const
    {
        for (PollCard* shown : cards()) {
            if (shown->poll().id == pollId) return shown;
        }
        return nullptr;
    }
    QStringList shownIds() const
    {
        QStringList ids;
        for (PollCard* shown : cards()) ids << shown->poll().id;
        return ids;
    }

    void clearNotes()
    {
        if (router::NoteMessenger* messenger = router::noteMessenger()) messenger->clear();
        settle();
    }

    // A timestamp some minutes before the clock's now.
    firestore::Timestamp minutesAgo(int minutes) const
    {
        return firestore::Timestamp::fromDateTime(clock.now().addSecs(-60 * minutes));
    }

    void advance(std::chrono::milliseconds by)
    {
        clock.advance(by);
        settle();
    }

    std::shared_ptr<const l10n::AppLocalizations> english;
    vrex::testing::TemporaryDir prefsDir;
    std::shared_ptr<preferences::PreferencesStore> prefs;
    std::unique_ptr<RoutedWindow> window;
    HomePollSection* section = nullptr;
    std::vector<scopes::HapticKind> felt;
    // Animations finish at once unless a test runs them on the clock.
    motion::ScopedDurationScale instant{0};
};

}  // namespace vrex::testing
