/*
 * Mirrors three display settings between a local port and the user's Firestore document. A shared
 * State holds the last known server copy, and both directions go through it: onLocalChange()
 * compares a change with that copy before writing, and onSnapshot() replaces the copy before
 * applying it locally. That order keeps a value that came from the server from being sent back.
 * Callbacks and coroutines can run after the owner is gone, so they hold the State and not the
 * AccountDisplaySync, and check its `ended` flag.
 */
#include "core/services/AccountDisplaySync.h"

#include <array>
#include <optional>

namespace vrex {

using firestore::FieldValue;
using firestore::Value;
using firestore::ValueMap;

QString displaySettingKey(DisplaySetting setting)
{
    switch (setting) {
    case DisplaySetting::theme: return QStringLiteral("theme");
    case DisplaySetting::profanity: return QStringLiteral("profanity");
    case DisplaySetting::gradeScale: return QStringLiteral("gradeScale");
    }
    return {};
}

// The State owns the subscriptions, so their callbacks hold it weakly; a strong pointer there
// would keep it alive in a cycle. An unset `remote` means the server's copy is not known yet,
// while an empty map means it is known to hold nothing.
struct AccountDisplaySync::State {
    firestore::Firestore db;
    QString uid;
    std::shared_ptr<DisplaySettingsPort> local;
    std::optional<ValueMap> remote;  // the server's `display`, once a snapshot has shown it
    StreamSubscription localChanges;
    StreamSubscription snapshots;
    bool ended = false;
};

namespace {

using State = AccountDisplaySync::State;

// The settings considered when filling in an account; one left out of this list would not be
// filled in.
constexpr std::array kSettings{DisplaySetting::theme, DisplaySetting::profanity, DisplaySetting::gradeScale};

// The setting as `display` stores it: "dark" / "light", a boolean, "v" / "font".
Value storedForm(const DisplaySettingsPort& local, DisplaySetting setting)
{
    switch (setting) {
    case DisplaySetting::theme: return local.darkTheme() ? QStringLiteral("dark") : QStringLiteral("light");
    case DisplaySetting::profanity: return local.profanityFilter();
    case DisplaySetting::gradeScale: return gradeScaleId(local.gradeScale());
    }
    return {};
}

// Whether the server's value is one this device can take.
bool usable(DisplaySetting setting, const Value& value)
{
    // Checks the type only: any text passes for the theme or grade scale, so an unfamiliar one is
    // not treated as missing.
    return setting == DisplaySetting::profanity ? value.is<bool>() : value.is<QString>();
}

// Callers do not wait for this task, so errors have to end here. The State is held strongly until
// the write finishes, even if the sync object is destroyed meanwhile.
QCoro::Task<> write(std::shared_ptr<State> state, ValueMap fields)
{
    try {
        const ValueMap data{{QStringLiteral("display"), std::move(fields)},
                            {QStringLiteral("updatedAt"), FieldValue::serverTimestamp()}};
        co_await state->db.doc(QStringLiteral("userPrefs/") + state->uid).set(data, firestore::SetOptions::merge());
    } catch (...) {
        // Best effort: the next change or device writes it again.
    }
}

void onLocalChange(const std::shared_ptr<State>& state, DisplaySetting setting)
{
    // Before the first snapshot there is nothing to compare with, and writing now could overwrite
    // a choice made on another device.
    if (state->ended || !state->remote) return;
    const QString key = displaySettingKey(setting);
    const Value value = storedForm(*state->local, setting);
    if (state->remote->contains(key) && state->remote->value(key) == value) return;
    // Noted before the write is sent, so a repeated notice of the same value stops at the
    // comparison above.
    state->remote->insert(key, value);
    write(state, ValueMap{{key, value}});
}

// Expects `remote` to hold `display` already: the setters may report a local change, which
// onLocalChange() then finds equal to the server's copy and drops.
void applyRemote(State& state, const ValueMap& display)
{
    DisplaySettingsPort& local = *state.local;
    if (const auto* theme = display.value(QStringLiteral("theme")).getIf<QString>();
        theme && Value(*theme) != storedForm(local, DisplaySetting::theme)) {
        local.setDarkTheme(*theme == QStringLiteral("dark"));
    }
    if (const auto* profanity = display.value(QStringLiteral("profanity")).getIf<bool>();
        profanity && *profanity != local.profanityFilter()) {
        local.setProfanityFilter(*profanity);
    }
    if (const auto* scale = display.value(QStringLiteral("gradeScale")).getIf<QString>();
        scale && *scale != gradeScaleId(local.gradeScale())) {
        local.setGradeScale(gradeScaleFromId(*scale));
    }
}

void onSnapshot(const std::shared_ptr<State>& state, const firestore::DocumentSnapshot& snapshot)
{
    if (state->ended) return;
    const Value stored = snapshot.get(QStringLiteral("display"));
    const ValueMap display = stored.toMap() ? *stored.toMap() : ValueMap{};
    const bool first = !state->remote.has_value();
    state->remote = display;
    // `ended` is tested again after this call, so an end() made while the settings are being
    // applied stops the fill-in.
    applyRemote(*state, display);
    // Only a server answer may say the account lacks a setting: a cache may simply not know yet.
    if (!first || snapshot.metadata().isFromCache || state->ended) return;
    ValueMap missing;
    // An account holding only {theme: "dark"} gets the profanity and grade scale values of this
    // device, in a single write; its theme is not touched.
    for (const DisplaySetting setting : kSettings) {
        const QString key = displaySettingKey(setting);
        if (!usable(setting, state->remote->value(key))) missing.insert(key, storedForm(*state->local, setting));
    }
    if (missing.isEmpty()) return;
    for (const auto& [key, value] : missing) state->remote->insert(key, value);
    write(state, missing);
}

QCoro::Task<> followDocumentWhenReady(std::shared_ptr<State> state)
{
    try {
        // Until the theme has read its mode, the port could report a default, and the fill-in
        // would store that as the user's choice.
        co_await state->local->themeReady();
    } catch (...) {
        // The theme keeps its default; the document is still followed.
    }
    // An end() during the wait had no snapshot subscription to cancel yet; without this test,
    // listening would begin after the end.
    if (state->ended) co_return;
    std::weak_ptr<State> weak = state;
    state->snapshots = state->db.doc(QStringLiteral("userPrefs/") + state->uid)
                           .snapshots()
                           .listen([weak](const firestore::DocumentSnapshot& snapshot) {
                               if (auto s = weak.lock()) onSnapshot(s, snapshot);
                           },
                                   [](std::exception_ptr) {});
}

}  // namespace

AccountDisplaySync::AccountDisplaySync(firestore::Firestore db, QString uid, std::shared_ptr<DisplaySettingsPort> local)
    : state_(std::make_shared<State>())
{
    state_->db = std::move(db);
    state_->uid = std::move(uid);
    state_->local = std::move(local);
}

AccountDisplaySync::~AccountDisplaySync()
{
    end();
}

void AccountDisplaySync::start()
{
    std::weak_ptr<State> weak = state_;
    // Local changes may arrive before the document is followed; onLocalChange() ignores them until
    // a snapshot has come.
    state_->localChanges = state_->local->changes().listen([weak](const DisplaySetting& setting) {
        if (auto s = weak.lock()) onLocalChange(s, setting);
    });
    followDocumentWhenReady(state_);
}

// The flag is set first, so a callback or coroutine that still gets its turn finds it. Calling
// this twice is expected, since the destructor calls it too. A write already under way is not
// withdrawn.
void AccountDisplaySync::end()
{
    state_->ended = true;
    state_->localChanges.cancel();
    state_->snapshots.cancel();
}

}  // namespace vrex
