/*
 * Opens sponsored cards in a routed test window and records what they send out of the app. SetUp
 * installs process-wide replacements for the clock, text lookup and link launcher, and TearDown
 * takes them out again once the window and the container are gone. A test fills `published` or
 * `dark` first where it needs them, then calls open or openCard, which makes the container on
 * first use. After that it moves time with pass and reads `events`, `launcher.urls` and the top
 * modal.
 */
#pragma once

// Sponsored cards in a window: English, the app clock under the test's hand, animations off, a
// real preferences file, the router with a page the test fills and a second page to push, the
// published campaigns the test's own (the hidden set, the context and the daily counts real), and
// the analytics events and the links handed to the system recorded.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/localization/Localization.h"
#include "core/sponsored/SponsoredProviders.h"
#include "core/sponsored/widgets/SponsoredCard.h"
#include "core/sponsored/widgets/SponsoredInfoSheet.h"
#include "core/sponsored/widgets/SponsoredStats.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/OpenLink.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/images/ImageDiskCache.h"
#include "platform/async/Stream.h"
#include "platform/clock/Clock.h"
#include "platform/motion/MotionSettings.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/providers/ProviderScope.h"
#include "platform/router/Modals.h"
#include "platform/router/NavigatorView.h"
#include "platform/router/NoteMessenger.h"
#include "platform/router/PageHost.h"
#include "platform/router/Router.h"
#include "platform/router/RouterView.h"
#include "platform/scopes/AppLifecycle.h"
#include "tests/support/EventLoop.h"
#include "tests/support/RouterWindow.h"
#include "tests/support/ShownNote.h"
#include "tests/support/TemporaryFolders.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace vrex::testing {

// Takes every link and says it opened.
class SponsoredCardsLauncher final : public LinkLauncher {
public:
    // In the order of the calls, so back() is the latest link and the size tells whether a tap
    // opened anything.
    std::vector<QUrl> urls;
    bool launch(const QUrl& url, Mode) override
    {
        urls.push_back(url);
        return true;
    }
};

// One recorded analytics call. The key is empty when the call gave none; for a card it joins
// campaign, placement and platform, as in c1~home~macos.
struct SponsoredCardsEvent {
    QString name;
    QString key;
};

class SponsoredCardsTest : public ::testing::Test, public RouterWindowFixture {
protected:
    // Serves both as the cache address in storePicture and as a campaign's image.url; the two must
    // match for a card to find the stored picture.
    static inline const QString kPictureUrl = QStringLiteral("https://cdn.example.test/ads/chalk.png");

    void SetUp() override
    {
        // Installed first, so that whatever is built afterwards and asks for the current time gets
        // the manual one.
        clock::Clock::install(&clock);
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        // The lambda reads `english` through this at each lookup, so TearDown has to clear it
        // before the fixture dies.
        setCatalogueLookup([this](const QWidget*) { return english; });
        cacheSettings.folder = cacheDir.path();
        imageCache = std::make_unique<ScopedImageCacheSettings>(cacheSettings);
        store = preferences::PreferencesStore::open(prefsDir.filePath(QStringLiteral("preferences.json")));
        LinkLauncher::install(&launcher);
        // The lifecycle object is shared by the whole process and a test may have left it
        // inactive, a state in which cards gather no view time.
        scopes::AppLifecycle::instance().setApplicationState(Qt::ApplicationActive);
        scopes::AppLifecycle::instance().setWindowShown(true);
    }

    // Goes from the outside in: the widgets first, then the container they read from, and only
    // then the launcher and the clock, which late events could still ask for.
    void TearDown() override
    {
        window.reset();
        scope = nullptr;
        // Widgets released with deleteLater wait for this event. Sending it now destroys them
        // while the container still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // There is no container in a test that never opened a window.
        if (container) container->dispose();
        container.reset();
        settle();
        LinkLauncher::install(nullptr);
        scopes::AppLifecycle::instance().setApplicationState(Qt::ApplicationActive);
        setCatalogueLookup({});
        imageCache.reset();
        clock::Clock::install(nullptr);
    }

    static void settle()
    {
        // Handling one batch of events can post another, so a single drain could stop halfway. No
        // app time passes here.
        for (int i = 0; i < 10; ++i) drainEvents();
    }

    // A real picture in the image cache under the campaign's https address, as if downloaded.
    void storePicture(QColor colour = QColor(0x2E, 0x8B, 0x57))
    {
        QImage image(1200, 600, QImage::Format_RGB32);
        image.fill(colour);
        {
            // The inner scope ends the painter before the image is saved.
            QPainter painter(&image);
            painter.setBrush(QColor(0xF4, 0xC4, 0x30));
            painter.setPen(Qt::NoPen);
            // The disc leaves 80 above and below (300 - 220), so a stretched or cropped picture
            // can be told by eye.
            painter.drawEllipse(QPoint(600, 300), 220, 220);
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        // A failed assertion returns from this helper only: the test is marked as failed but its
        // body goes on.
        ASSERT_TRUE(imageDiskCache::store(cacheSettings, kPictureUrl, bytes));
    }

    // A complete campaign without picture, accent, button text or payer. Tests change their own
    // copy where they need one of these.
    static SponsoredCampaign campaign(const QString& id, SponsoredStyle homeStyle = SponsoredStyle::large)
    {
        SponsoredCampaign c;
        c.id = id;
        c.title = QStringLiteral("Chalk that keeps you on the wall");
        c.advertiser = QStringLiteral("Rock Co");
        c.body = QStringLiteral("Liquid chalk in a refill pouch: less dust in the gym, better grip on slopers.");
        c.url = QStringLiteral("https://rock.example.test/chalk");
        c.published = true;
        c.stores = {{kAppPlatform, true}};
        c.home = {.on = true, .slots = {QStringLiteral("myWalls"), QStringLiteral("bottom")}, .style = homeStyle};
        c.walls = {.on = true, .first = 1, .every = 0, .max = 1, .style = SponsoredStyle::wall};
        c.routes = {.on = true, .first = 1, .every = 0, .max = 1, .style = SponsoredStyle::route};
        return c;
    }

    void makeContainer()
    {
        std::vector<providers::Override> overrides;
        overrides.push_back(preferences::preferencesProvider.overrideWithValue(store));
        overrides.push_back(sponsoredCampaignsProvider.overrideWith([this](providers::Ref&) {
            return Stream<std::vector<SponsoredCampaign>>::value(published);
        }));
        // Points at the member itself, so the callback appends to the vector that the tests read
        // and clear.
        auto* recorder = &events;
        overrides.push_back(sponsoredTrackProvider.overrideWithValue(
            SponsoredTrack([recorder](const QString& name, EventDetails details) {
                recorder->push_back({name, details.key.value_or(QString())});
            })));
        container = providers::ProviderContainer::create(std::move(overrides));
    }

    // The window: "/" shows what `page` builds, "/other" an opaque page of its own.
    void open(std::function<QWidget*()> page, QSize size = QSize(900, 700))
    {
        // A second window in the same test shares the container and whatever state it holds.
        if (!container) makeContainer();
        router::RouterConfig config;
        config.initialLocation = QStringLiteral("/");
        std::vector<router::Route> routes = {
            router::Route{.path = QStringLiteral("/"),
                          .builder = [page](const router::RouteState&) -> QWidget* { return page(); }},
            router::Route{.path = QStringLiteral("/other"), .builder = [](const router::RouteState&) -> QWidget* {
                              auto* other = new QWidget;
                              other->setObjectName(QStringLiteral("otherPage"));
                              return other;
                          }},
        };
        showPages(container, std::move(config), routes,
                   {.mode = themeMode(dark), .size = size, .guardTaps = false, .escapeGoesBack = false});
        settle();
    }

    // A page holding one card in a column at the top, 16 from the sides.
    void openCard(SponsoredCampaign c, SponsoredPlacement placement, SponsoredStyle look, QSize size = QSize(900, 700))
    {
        // The router calls the builder later through its own copy, so it captures the arguments by
        // value.
        open(
            [c, placement, look] {
                auto* page = new QWidget;
                page->setObjectName(QStringLiteral("cardPage"));
                auto* column = new QVBoxLayout(page);
                column->setContentsMargins(16, 16, 16, 16);
                column->addWidget(new SponsoredCard(c, placement, look));
                // Takes the height left over, so the card keeps its own height instead of filling
                // the page.
                column->addStretch(1);
                return page;
            },
            size);
    }

    // The first card in the tree, or null while no window is open. A page with several cards needs
    // findChildren.
    SponsoredCard* card() const { return root ? root->findChild<SponsoredCard*>() : nullptr; }

    QWidget* topModal() const { return window->topModal(); }
    // Null when nothing is on top or the top modal is of another type.
    SponsoredInfoSheet* sheet() const { return qobject_cast<SponsoredInfoSheet*>(topModal()); }
    int count(const QString& name) const
    {
        int n = 0;
        for (const SponsoredCardsEvent& event : events) n += event.name == name;
        return n;
    }
    // Moves the app clock on in the tracker's steps, delivering events between them.
    void pass(std::chrono::milliseconds time)
    {
        for (std::chrono::milliseconds done{0}; done < time; done += std::chrono::milliseconds(250)) {
            // The last step is cut to what remains: 600 ms runs as 250, 250 and 100, so the clock
            // moves by exactly the time asked for.
            clock.advance(std::min(std::chrono::milliseconds(250), time - done));
            drainEvents();
        }
    }
    // Asks the app's own count for the manual clock's day, not the recorded events. It needs a
    // container, so open a window first.
    int viewsToday(const QString& id) const
    {
        return container->read(sponsoredFrequencyProvider).viewsToday(id, clock::Clock::current().now());
    }

public:
    clock::ManualClock clock{QDateTime(QDate(2026, 5, 12), QTime(10, 0), Qt::UTC)};
    // With durations scaled to zero, animations need no app time and settle is enough to finish a
    // transition.
    motion::ScopedDurationScale instant{0};
    std::shared_ptr<const l10n::AppLocalizations> english;
    // Declared before the settings and the cache that use it, so it is destroyed after them.
    vrex::testing::TemporaryDir cacheDir;
    ImageCacheSettings cacheSettings;
    std::unique_ptr<ScopedImageCacheSettings> imageCache;
    vrex::testing::TemporaryDir prefsDir;
    std::shared_ptr<preferences::PreferencesStore> store;
    SponsoredCardsLauncher launcher;
    std::vector<SponsoredCardsEvent> events;
    // What the operators published, read when the campaigns are first watched.
    std::vector<SponsoredCampaign> published;
    // Read when open builds the window, so set it before.
    bool dark = false;

    // Null until the first open or makeContainer. As the last member it is destroyed before the
    // ones its overrides point at.
    std::shared_ptr<providers::ProviderContainer> container;
};

}  // namespace vrex::testing
