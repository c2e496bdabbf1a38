#pragma once

#include "core/routes/names/RouteNameGenerator.h"
#include "features/generator/domain/GeneratorSettings.h"
#include "features/generator/domain/PreparedWall.h"
#include "features/generator/domain/WallGeometry.h"
#include "features/generator/domain/WallTemplate.h"
#include "features/generator/presentation/GeneratorEntry.h"
#include "features/generator/presentation/GeneratorRun.h"
#include "features/generator/presentation/ScreenRandom.h"
#include "platform/async/Completer.h"
#include "platform/clock/Clock.h"
#include "platform/providers/Providers.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace vrex {

// The generator screen's whole state and its rules, without widgets: the proposals ("entries") in
// page order, their generation in the background, how the screen follows template and settings
// changes, and the paging, peek, full-screen and drawing flags. Widgets read it and call its
// operations; changed() follows every state update. Everything runs on the UI thread; generator
// runs go to workers with copies and come back here, where they are applied only to an entry that
// is still listed (by identity) while the screen is shown.
//
// Page moves are the browser's: the controller asks for them (pageMoveRequested) and the browser
// reports each move it makes with pageMoveStarted()/pageMoveEnded(), so page changes the screen did
// not ask for can be told apart and undone.
class GeneratorScreenController : public QObject {
    Q_OBJECT
public:
    enum class Pager { list, fullscreen };
    Q_ENUM(Pager)

    struct Options {
        // The session: generator settings (and their notifier) and the route names.
        std::shared_ptr<providers::ProviderContainer> session;
        // One generator run; RouteGenerator::generate unless a test scripts it.
        GeneratorRunner runner = defaultGeneratorRunner();
        // The band of a usable result.
        GeneratorBandMaker bandMaker = generatedRouteBand;
        // Seed of the screen's random generator; a fresh one unless given.
        std::optional<quint32> randomSeed;
        // Records an analytics event by name; Analytics::instance() unless given.
        std::function<void(const QString&)> track;
        // Stores the open name field's text in the entry being left (the name field's rules).
        std::function<void(const GeneratorEntryPtr&)> commitName;
        // The report's words in the screen's language, asked for at each run; value names without.
        std::function<GenerationReportWords()> reportWords;
    };

    static constexpr int kAhead = 3;
    static constexpr int kTriesPerSeries = 6;
    static constexpr int kUserSeries = 3;
    static constexpr int kPausedFromSeries = 6;
    static constexpr int kLastSeries = 40;
    static constexpr int kIdleChecks = 20;
    static constexpr std::chrono::milliseconds kIdleStep{60};
    static constexpr std::chrono::milliseconds kSeriesPause{1000};
    static constexpr std::chrono::milliseconds kSettingsDebounce{380};

    explicit GeneratorScreenController(Options options, QObject* parent = nullptr);
    ~GeneratorScreenController() override;

    // Records "generator_open" and follows the route names. Call once when the screen opens.
    void start();
    // The screen left the navigation stack: pending work ends at its next check, nothing more is
    // published.
    void close();
    bool isShown() const { return shown_; }

    // ---- state ----
    const QList<GeneratorEntryPtr>& entries() const { return entries_; }
    int index() const { return index_; }
    int furthest() const { return furthest_; }
    // The entry at the current page (clamped), or none without entries.
    GeneratorEntryPtr current() const;
    const std::optional<WallTemplate>& wallTemplate() const { return template_; }
    const std::optional<PreparedWall>& prepared() const { return prepared_; }
    std::shared_ptr<const WallGeometry> geometry() const { return geometry_; }
    const std::optional<QByteArray>& templateJson() const { return templateJson_; }
    bool settingsPending() const { return settingsDebounce_.isActive(); }
    bool swiped() const { return swiped_; }
    bool showReport() const { return showReport_; }
    bool fullscreen() const { return fullscreen_; }
    bool fsZoomed() const { return fsZoomed_; }
    bool pageZoomed() const { return pageZoomed_; }
    bool drawing() const { return drawing_; }
    bool peek() const { return peek_; }
    const QList<QPointF>& drawn() const { return drawn_; }
    bool editingName() const { return editingName_; }
    int pageMoves() const { return pageMoves_; }
    // Runs on workers now (for the bench and tests).
    int runsInFlight() const { return runsInFlight_; }

    // ---- template and settings ----
    // A value of the template stream: ignored when none, unfinished, unchanged or after close().
    void onTemplate(const std::optional<WallTemplate>& wallTemplate);
    // Makes sure at least max(target, index + 3) entries are listed, each generating.
    void ensureAhead(int target = 0);
    // The options screen's change callback: stored at once, applied 380 ms after the last change.
    void updateSettings(const GeneratorSettings& settings);
    // Keeps the current entry, drops the later ones and proposes them anew with the settings.
    void applySettings();
    // Gives names to the unnamed entries once the name list is there.
    void onNames(const RouteNameGenerator& names);
    void setEntryChanged(const GeneratorEntryPtr& entry);

    // ---- paging ----
    // The page-changed callback of both pagers.
    void onPage(int page);
    void goTo(int page);
    void nextRoute();
    // Moves the pagers back to the current page; nothing after close().
    void resyncPagers();
    // The browser reports each page move it makes for a request, before it starts and when it ends.
    void pageMoveStarted();
    void pageMoveEnded();
    // The zoom views report at the end of an interaction whether they are zoomed in.
    void setPageZoomed(bool zoomed);
    void setFsZoomed(bool zoomed);
    void setSwiped(bool swiped);

    // ---- view modes ----
    void setPeek(bool peek);
    void toggleReport();
    void openFullscreen();
    void closeFullscreen();
    void setEditingName(bool editing);
    // The pad: the options screen answered "draw".
    void startDrawing();
    void cancelDrawing();
    // A drag on the pad: the first point starts a new line.
    void startLine(QPointF point);
    void extendLine(QPointF point);
    // An accepted line, already in wall metres: the next routes follow it once the settings apply.
    void finishDrawing(const QList<QPointF>& meters);
    // A refused line: cleared, the pad stays for another try.
    void rejectDrawing();
    // A back action: leaves full screen, else the pad; false when neither was open (the screen may
    // be left).
    bool handleBack();

    // The settings now (the session's).
    GeneratorSettings settings() const;

Q_SIGNALS:
    // The state update: something above changed.
    void changed();
    // Asks the pager to move to the page, animated (190 ms ease-out cubic) or by a jump. The pager
    // does nothing when it is not there or already on that page.
    void pageMoveRequested(GeneratorScreenController::Pager pager, int page, bool animate);

private:
    QCoro::Task<> generate(GeneratorEntryPtr entry, PreparedWall prepared);
    QCoro::Task<> waitIdle();
    bool isListed(const GeneratorEntry* entry) const;
    void pagerJump(Pager pager, int page);
    void update();
    QString nextName();

    Options options_;
    ScreenRandom random_;
    std::optional<RouteNameGenerator> names_;
    providers::ProviderSubscription namesSubscription_;
    QList<GeneratorEntryPtr> entries_;
    int index_ = 0;
    int furthest_ = 0;
    std::optional<WallTemplate> template_;
    std::optional<PreparedWall> prepared_;
    std::shared_ptr<const WallGeometry> geometry_;
    std::optional<QByteArray> templateJson_;
    clock::TimerHandle settingsDebounce_;
    bool shown_ = true;
    bool swiped_ = false;
    bool showReport_ = true;
    bool fullscreen_ = false;
    bool fsZoomed_ = false;
    bool pageZoomed_ = false;
    bool drawing_ = false;
    bool peek_ = false;
    QList<QPointF> drawn_;
    bool editingName_ = false;
    int pageMoves_ = 0;
    int runsInFlight_ = 0;
    // Lets waits and worker results tell that the controller is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    // Completed when the controller goes: a pause under way ends then, not a second later.
    Completer<void> gone_;
};

}  // namespace vrex
