#pragma once

// The generator screen's controller on a real session (a preferences file for the settings, the
// route names held back until the test lets them load), the app clock made manual, and a scripted
// generator on the real worker pool.

#include "core/routes/names/RouteNamesProvider.h"
#include "features/generator/data/GeneratorSettingsNotifier.h"
#include "features/generator/domain/WallTemplate.h"
#include "features/generator/presentation/GeneratorScreenController.h"
#include "features/generator/presentation/TemplateSnapshot.h"
#include "platform/async/Completer.h"
#include "platform/clock/Clock.h"
#include "platform/preferences/PreferencesProvider.h"
#include "tests/app/features/generator/presentation/controller/ScriptedGenerator.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TemporaryFolders.h"
#include "tools/template-seed/SampleTemplate.h"

#include <QThreadPool>

#include <algorithm>

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

namespace vrex::testing {

using Pager = GeneratorScreenController::Pager;
using PageMove = std::tuple<Pager, int, bool>;

inline const QString kSamplePhoto = QStringLiteral("http://127.0.0.1:9/v0/b/walls/o/wall-1%2Fsample.jpg?alt=media&token=a");

// The sample wall (300 holds), finished, with its photo at that URL.
inline WallTemplate sampleWall(const QString& photoUrl = kSamplePhoto)
{
    const WallTemplate stored =
        WallTemplate::fromMap(QString::fromLatin1(tools::kSampleTemplateId), tools::sampleTemplateDocument());
    WallTemplateChanges changes;
    changes.photoUrl = photoUrl;
    changes.name = QStringLiteral("Sample wall");
    return stored.copyWith(changes);
}

// The same wall with its first hold moved a little: another snapshot of the same photo.
inline WallTemplate withFirstHoldMoved(const WallTemplate& wall, double dx)
{
    QList<TemplateHold> holds = wall.holds();
    holds[0].x += dx;
    WallTemplateChanges changes;
    changes.holds = holds;
    return wall.copyWith(changes);
}

inline RouteNameGenerator testNames()
{
    return RouteNameGenerator::fromText(QString::fromUtf8("modrý\nzelený\nrýchly"), QString::fromUtf8("kameň\nvrch\nmost"));
}

class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The scripted generator holds its runs on their workers until the test opens its gate:
        // three proposals in flight need three workers, also on a two-core machine.
        QThreadPool::globalInstance()->setMaxThreadCount(std::max(QThreadPool::globalInstance()->maxThreadCount(), 6));
        session = providers::ProviderContainer::create(
            {preferences::preferencesProvider.overrideWithValue(preferences::PreferencesStore::open(dir.filePath("p.json"))),
             routeNamesProvider.overrideWith([loaded = names](providers::Ref&) { return loaded.future(); })});
    }

    void TearDown() override
    {
        controller.reset();
        generator.open();
        QThreadPool::globalInstance()->waitForDone();
        drainEvents();
        session->dispose();
    }

    // The controller of an opened screen (start() called).
    GeneratorScreenController& openScreen(quint32 randomSeed = 7)
    {
        GeneratorScreenController::Options options;
        options.session = session;
        options.runner = generator.runner();
        options.randomSeed = randomSeed;
        options.track = [this](const QString& name) { tracked << name; };
        options.commitName = [this](const GeneratorEntryPtr& entry) { committed << entry; };
        controller = std::make_unique<GeneratorScreenController>(std::move(options));
        QObject::connect(controller.get(), &GeneratorScreenController::changed, [this] { ++changes; });
        QObject::connect(controller.get(), &GeneratorScreenController::pageMoveRequested,
                         [this](Pager pager, int page, bool animate) { moves << PageMove{pager, page, animate}; });
        controller->start();
        return *controller;
    }

    // Every listed entry published.
    bool allPublished() const
    {
        for (const GeneratorEntryPtr& entry : controller->entries()) {
            if (entry->generating()) return false;
        }
        return !controller->entries().isEmpty();
    }
    bool waitPublished() { return runUntil([this] { return allPublished(); }); }

    // A page move as the browser makes it for a request: reported before and after. The new
    // entry's first run waits one idle check for the move to end.
    void movePage(int page)
    {
        controller->pageMoveStarted();
        controller->onPage(page);
        controller->pageMoveEnded();
        clock.advance(GeneratorScreenController::kIdleStep);
    }

    // The settings the session holds now.
    GeneratorSettings sessionSettings() { return session->read(generatorSettingsProvider); }
    void setSessionSettings(const GeneratorSettings& settings)
    {
        session->read(generatorSettingsProvider.notifier())->set(settings);
    }

    clock::ManualClock clock;
    clock::ScopedClock scopedClock{clock};
    vrex::testing::TemporaryDir dir;
    Completer<RouteNameGenerator> names;
    std::shared_ptr<providers::ProviderContainer> session;
    ScriptedGenerator generator;
    QStringList tracked;
    QList<GeneratorEntryPtr> committed;
    QList<PageMove> moves;
    int changes = 0;
    std::unique_ptr<GeneratorScreenController> controller;
};

}  // namespace vrex::testing
