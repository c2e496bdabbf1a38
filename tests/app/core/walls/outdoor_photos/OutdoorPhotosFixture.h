#pragma once

// Outdoor community photos on the embedded backend (its database with the app's rules and its file
// store) on a manual clock: a signed-in climber with outdoor access, a session container whose
// user is that climber, and real picture files.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/account/AccountProviders.h"
#include "core/upload/UploadJobs.h"
#include "core/walls/outdoor_photos/MyOutdoorPhotos.h"
#include "core/walls/outdoor_photos/OutdoorPhotoPlace.h"
#include "core/widgets/WidgetCatalogue.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/scopes/AppLifecycle.h"
#include "platform/storage/Reference.h"
#include "platform/storage/Storage.h"
#include "tests/app/core/services/ServicesFixture.h"
#include "tests/support/TemporaryFolders.h"

#include <QColor>
#include <QImage>

#include <memory>

namespace vrex::testing {

class OutdoorPhotosTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        backend->installAsDefault();
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        setCatalogueLookup([this](const QWidget*) { return english; });
        store = preferences::PreferencesStore::open(prefsDir.filePath(QStringLiteral("preferences.json")));
        uid = signInAs(QStringLiteral("701"));
        seed(QStringLiteral("outdoorAccess/") + uid, {{"grantedAt", now()}});
        // The area the photos show: its folder takes community photos only while it exists.
        seed(QStringLiteral("outdoorAreas/o-abc"), {{"name", "Súľov"}});
        user = AppUser{};
        user->uid = uid;
        user->displayName = QStringLiteral("Jana Horská");
    }

    void TearDown() override
    {
        if (container) container->dispose();
        container.reset();
        settle();
        setCatalogueLookup({});
    }

    static void settle()
    {
        for (int i = 0; i < 10; ++i) drainEvents();
    }

    // The session of the test's user (none: signed out).
    providers::ProviderContainer& session()
    {
        if (!container) {
            container = providers::ProviderContainer::create(
                {preferences::preferencesProvider.overrideWithValue(store),
                 uploadLifecycleProvider.overrideWithValue(&lifecycle),
                 currentUserProvider.overrideWith([this](providers::Ref&) { return user; })});
        }
        return *container;
    }

    // A real JPEG picture of one colour.
    QString photoFile(const QString& name, QColor color = QColor(40, 120, 70))
    {
        QImage image(160, 120, QImage::Format_RGB32);
        image.fill(color);
        const QString path = files.filePath(name + QStringLiteral(".jpg"));
        EXPECT_TRUE(image.save(path, "JPEG"));
        return path;
    }

    bool objectExists(const QString& path)
    {
        try {
            awaitTask(backend->storage().ref(path).getMetadata());
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }

    // A photo document of the test's user as the app writes it, stored past the rules.
    void seedPhoto(const OutdoorPhotoPlace& place, int slot, const QString& owner = {})
    {
        const QString who = owner.isEmpty() ? uid : owner;
        ValueMap data{{"target", place.target()}, {"kind", place.kind()}, {"areaId", place.areaId},
                      {"uid", who},               {"userName", "Jana"},   {"url", "https://example.com/p.jpg"},
                      {"path", place.storagePath(who, slot)}, {"createdAt", now()}};
        seed(QStringLiteral("outdoorPhotos/") + place.documentId(who, slot), data);
    }

    std::shared_ptr<const l10n::AppLocalizations> english;
    vrex::testing::TemporaryDir prefsDir;
    vrex::testing::TemporaryDir files;
    std::shared_ptr<preferences::PreferencesStore> store;
    scopes::AppLifecycle lifecycle;
    QString uid;
    std::optional<AppUser> user;
    std::shared_ptr<providers::ProviderContainer> container;
};

}  // namespace vrex::testing
