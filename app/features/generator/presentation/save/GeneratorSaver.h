#pragma once

#include "core/account/AppUser.h"
#include "features/generator/domain/WallTemplate.h"
#include "features/generator/presentation/GeneratorEntry.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QWidget;

namespace vrex {

namespace l10n {
class AppLocalizations;
}
namespace providers {
class ProviderContainer;
}
namespace router {
class NoteMessenger;
class Router;
}  // namespace router

// A condition the save reports itself and no retry can cure (the day's routes are used up): the
// job tells the user this text and leaves the queue without a failed job.
class GeneratorSaveProblem : public std::exception {
public:
    explicit GeneratorSaveProblem(QString text) : text_(std::move(text)), what_(text_.toStdString()) {}
    const QString& text() const { return text_; }
    const char* what() const noexcept override { return what_.c_str(); }

private:
    QString text_;
    std::string what_;
};

// What a save takes from the screen when it starts. The job uses only these, so it goes on, and its
// notes still show, after the screen has closed.
struct GeneratorSaveContext {
    QString wallId;
    std::optional<WallTemplate> wallTemplate;  // the accepted template; none: nothing is saved
    std::optional<AppUser> user;               // the signed-in user; none: nothing is saved
    std::shared_ptr<router::NoteMessenger> notes;  // where the save's notes go; none: nowhere
    std::weak_ptr<router::Router> router;          // opens the saved route; may be none
    std::weak_ptr<providers::ProviderContainer> session;  // the queue, the repository, the wall lookup
    std::shared_ptr<const l10n::AppLocalizations> l10n;   // the texts; none: the app's current ones
    // Closes an open name field first, so a typed name is the one saved.
    std::function<void(const GeneratorEntryPtr&)> commitName;

    // The screen's context: its session, the session's router (routerProvider) and its notes, the
    // screen's catalogue.
    static GeneratorSaveContext of(const QWidget* screen, QString wallId, std::optional<WallTemplate> wallTemplate,
                                   std::optional<AppUser> user);
};

// Saves the screen's proposals as hidden routes of the wall through the session's upload queue.
// One per screen: it lives as long as the screen is shown, and `changed` (the screen's state
// update) is called only until it goes; the jobs it started go on without it.
class GeneratorSaver {
public:
    // How a save request ended at once.
    enum class Start {
        started,   // a new job in the queue
        retried,   // the entry's failed job, still in the queue, runs again
        ignored,   // no usable result, no template, no user, or already saving or saved
    };

    explicit GeneratorSaver(std::function<void()> changed);
    ~GeneratorSaver();
    GeneratorSaver(const GeneratorSaver&) = delete;
    GeneratorSaver& operator=(const GeneratorSaver&) = delete;

    // Starts a save of the entry (or reruns its failed job). Never throws.
    Start save(const GeneratorEntryPtr& entry, const GeneratorSaveContext& context);

    // The save button's tap in the entry's state: save or try again, "still saving", or the stored
    // route's page.
    void tap(const GeneratorEntryPtr& entry, const GeneratorSaveContext& context);

    // The queue's id of the entry's last job, while known.
    std::optional<QString> jobOf(const GeneratorEntryPtr& entry) const;

    // The screen went away: from now on the jobs no longer ask it to update.
    void detach();

    // The route detail's location.
    static QString routeLocation(const QString& wallId, const QString& routeId);

    struct Attempt;

private:
    static QCoro::Task<> runJob(std::shared_ptr<Attempt> attempt, std::function<void(double)> onProgress);
    std::shared_ptr<Attempt> attemptOf(const GeneratorEntryPtr& entry) const;

    std::shared_ptr<bool> shown_;
    std::function<void()> changed_;
    std::vector<std::pair<std::weak_ptr<GeneratorEntry>, std::shared_ptr<Attempt>>> attempts_;
};

// Shows a note of the generator screens through the messenger: the current one hides, and the
// text shows with its action, if any, and a close icon for 3 s. Nothing without a messenger.
void showGeneratorNote(const std::shared_ptr<router::NoteMessenger>& notes, const QString& text,
                       std::optional<std::pair<QString, std::function<void()>>> action = std::nullopt,
                       bool error = false);

}  // namespace vrex
