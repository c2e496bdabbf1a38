/*
 * Sound keys, haptic kinds and the end of a workout all arrive at record(), which stamps them with
 * the manual clock's milliseconds, so a test can check order and time together. SetUp builds the
 * session; a test then calls start(), moves time with advance() and reads the result through
 * events() and firstAt(). The log and the counters belong to the fixture, so another makeSession()
 * adds to them instead of clearing them.
 */
#pragma once

// A session on the manual clock whose sounds, haptics and hooks are written to one timed log.
#include "features/training/domain/TrainingSession.h"

#include "platform/clock/Clock.h"
#include "platform/scopes/Haptics.h"
#include "tests/support/Printers.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

namespace vrex::testing {

struct TrainingLogEntry {
    std::int64_t ms = 0;
    QString what;
};

class TrainingRecordingOutput final : public TrainingSoundOutput {
public:
    explicit TrainingRecordingOutput(std::function<void(QString)> log) : log_(std::move(log)) {}
    void play(const QString& key) override { log_(QStringLiteral("sound:") + key); }
    // Counted but not logged, so stops never appear in events().
    void stopAll() override { ++stops; }
    int stops = 0;

private:
    std::function<void(QString)> log_;
};

inline QString trainingHapticName(scopes::HapticKind kind)
{
    switch (kind) {
    case scopes::HapticKind::selectionClick: return QStringLiteral("haptic:selection");
    case scopes::HapticKind::lightImpact: return QStringLiteral("haptic:light");
    case scopes::HapticKind::mediumImpact: return QStringLiteral("haptic:medium");
    case scopes::HapticKind::heavyImpact: return QStringLiteral("haptic:heavy");
    case scopes::HapticKind::vibrate: return QStringLiteral("haptic:vibrate");
    }
    return {};
}

class TrainingFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        scopes::Haptics::setObserver([this](scopes::HapticKind kind) { record(trainingHapticName(kind)); });
        makeSession();
    }
    void TearDown() override
    {
        // The session goes while the observer and the log still work; the observer captures this
        // fixture, so it must be removed before the fixture is gone.
        session.reset();
        scopes::Haptics::setObserver({});
    }

    void makeSession()
    {
        // Without this the new session would be built while the old one still held the same
        // output.
        session.reset();
        TrainingSessionHooks hooks;
        hooks.workoutFinished = [this] { ++finishedWorkouts; record(QStringLiteral("done")); };
        hooks.runSegmentOpened = [this] { ++segmentsOpened; };
        hooks.runSegmentClosed = [this] { ++segmentsClosed; };
        // The pointer is null until make_unique returns, so a change reported during construction
        // reads as idle.
        hooks.changed = [this] { lastPhase = session ? session->phase() : TrainingPhase::idle; };
        session = std::make_unique<TrainingSession>(output, hooks);
    }

    void record(const QString& what) { log.push_back({clock.monotonicMs(), what}); }
    void advance(std::int64_t ms) { clock.advance(std::chrono::milliseconds(ms)); }
    void advanceSeconds(std::int64_t s) { advance(s * 1000); }

    // The log's texts only, optionally of one kind ("sound:" or "haptic:").
    QStringList events(const QString& prefix = {}) const
    {
        QStringList out;
        for (const auto& entry : log) {
            if (entry.what.startsWith(prefix)) out << entry.what;
        }
        return out;
    }
    // When the first entry with the text came, relative to the start, or -1.
    std::int64_t firstAt(const QString& what, std::int64_t fromMs = 0) const
    {
        for (const auto& entry : log) {
            // The lower bound is clock time, but the result counts from startMs. With a start at
            // 1000 and a match at 4000 the result is 3000, and searching past that match takes
            // 4001, not 3001.
            if (entry.what == what && entry.ms >= fromMs) return entry.ms - startMs;
        }
        return -1;
    }
    void start()
    {
        // Taken before the click, so whatever the click sets off at once is at 0.
        startMs = clock.monotonicMs();
        session->handleActionClick();
    }

    clock::ManualClock clock;
    clock::ScopedClock scopedClock{clock};
    std::vector<TrainingLogEntry> log;
    TrainingRecordingOutput output{[this](QString what) { record(what); }};
    // Declared after the clock, log and output, so it is destroyed before them.
    std::unique_ptr<TrainingSession> session;
    int finishedWorkouts = 0;
    int segmentsOpened = 0;
    int segmentsClosed = 0;
    TrainingPhase lastPhase = TrainingPhase::idle;
    std::int64_t startMs = 0;
};

}  // namespace vrex::testing
