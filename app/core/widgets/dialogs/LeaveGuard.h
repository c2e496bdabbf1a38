#pragma once

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace vrex {

// The answers to "what should happen to the unsaved changes?", in this order.
enum class LeaveChoice { save, discard, stay };

// The one question about unsaved changes: a close cross, the edit-note badge, the title
// "profileUnsavedTitle", the body (default "unsavedBody"), a filled save button, a red outlined
// discard button and a "keep editing" text button. Closed in any other way (the cross, a click
// outside, Escape) it answers stay. Enter saves.
QCoro::Task<LeaveChoice> showUnsavedChangesDialog(QWidget* context, std::optional<QString> body = std::nullopt);

struct LeaveGuardOptions {
    // Whether there are unsaved changes now; asked at each attempt to leave.
    std::function<bool()> isDirty;
    // The page's own save: true once saved, false when it failed (the page tells the user why).
    std::function<QCoro::Task<bool>()> onSave;
    // The page's own question in place of the unsaved-changes one, for pages that only offer
    // leaving or staying: true leaves, false stays (onSave is then never asked).
    std::function<QCoro::Task<bool>()> confirmLeave;
    // While this holds, pops pass without asking (a save is running: the page may go, the save
    // goes on).
    std::function<bool()> letsPopsThrough;
    // How the page leaves once it may; by default the guarded step back of its own route.
    std::function<void()> onLeave;
};

// Wraps an editor page so that unsaved changes are not lost on the way back: while the page is
// dirty, its guarded pops (the app bar's back button, Escape, the menu's Back, maybePop from code)
// are refused and the unsaved-changes question is asked instead — save runs onSave and leaves the
// page once it succeeded (a failed save keeps it, and its changes); discard leaves; stay stays.
// A clean page leaves at once. A direct pop (the page's own code closing it) is not asked about.
// A page with its own two-answer question gives confirmLeave, and its own way out onLeave.
//
//     auto* guard = new LeaveGuard(form, {.isDirty = [this] { return dirty_; },
//                                         .onSave = [this] { return save(); }});
class LeaveGuard : public QWidget {
    Q_OBJECT
public:
    LeaveGuard(QWidget* child, LeaveGuardOptions options, QWidget* parent = nullptr);

    QWidget* child() const { return child_; }
    // The unsaved-changes question is showing.
    bool isAsking() const { return asking_; }
    // The guard lets pops through (the user chose to leave, or letsPopsThrough holds).
    bool allowsPop() const;
    // The page's own close button: the same as a refused pop (leaves at once when clean, asks when
    // dirty).
    void requestLeave();

private:
    QCoro::Task<> handleRefusedPop();
    void leave();

    QWidget* child_;
    LeaveGuardOptions options_;
    bool allowPop_ = false;
    bool asking_ = false;
};

}  // namespace vrex
