/*
 * Keeps an editor page open until its unsaved changes are settled. The guard wraps the page and
 * registers a PopScope; a refused pop, or requestLeave, starts handleRefusedPop, which leaves a
 * clean page, or else asks and acts on the answer. Leaving goes through leave(), which opens the
 * guard before it pops or calls onLeave. The coroutine waits through whileAlive and tests
 * isMounted before it leaves, because the page can go while a question or a save is pending.
 */
#include "core/widgets/dialogs/LeaveGuard.h"

#include "app/l10n/AppLocalizations.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/ErrorTexts.h"
#include "core/widgets/Icons.h"
#include "core/widgets/VrexNote.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/dialogs/DialogFrame.h"
#include "core/widgets/dialogs/OwnRoute.h"
#include "core/widgets/dialogs/VrexConfirm.h"
#include "platform/router/Modals.h"
#include "platform/router/PopScope.h"

#include <QPointer>
#include <QVBoxLayout>

namespace vrex {

namespace leaveGuardMetrics {
constexpr int buttonIcon = 20;
}  // namespace leaveGuardMetrics

QCoro::Task<LeaveChoice> showUnsavedChangesDialog(QWidget* context, std::optional<QString> body)
{
    const auto catalogue = catalogueOrFallback(context);
    const QString title = catalogue->profileUnsavedTitle();
    const QString text = body.value_or(catalogue->unsavedBody());
    const QString save = catalogue->unsavedSave();
    const QString discard = catalogue->unsavedDiscard();
    const QString stay = catalogue->unsavedStay();

    // The texts are captured by value, so building the dialog needs neither the context widget nor
    // the catalogue.
    router::ModalBuilder build = [=]() -> QWidget* {
        auto* frame = new VrexDialogFrame(DialogLayout::centred);
        frame->setObjectName(QStringLiteral("UnsavedChanges"));
        frame->setPreferredWidth(questionDialogMetrics::width);
        frame->addCloseButton([frame] { frame->finish(LeaveChoice::stay); });
        frame->setHeader(new DialogIconBadge(glyphIcon(Glyph::editNote), brand::blue,
                                             [](const AppTheme& t) { return t.colors.accent; }));
        frame->setTitle(title);
        frame->addBodyText(text);
        ActionButton* saveButton =
            frame->addAction(save, [frame] { frame->finish(LeaveChoice::save); }, dialogConfirmButtonStyle(brand::blue));
        saveButton->setIcon(glyphIcon(Glyph::check), leaveGuardMetrics::buttonIcon);
        saveButton->setObjectName(QStringLiteral("save"));
        ActionButton* discardButton = frame->addAction(
            discard, [frame] { frame->finish(LeaveChoice::discard); }, dialogOutlinedButtonStyle(brand::errorRed));
        discardButton->setIcon(glyphIcon(Glyph::deleteOutline), leaveGuardMetrics::buttonIcon);
        discardButton->setObjectName(QStringLiteral("discard"));
        frame->addAction(stay, [frame] { frame->finish(LeaveChoice::stay); }, dialogTextButtonStyle())
            ->setObjectName(QStringLiteral("stay"));
        // Saving loses nothing, so Enter may choose it.
        frame->setDefaultAction(saveButton);
        return frame;
    };
    router::DialogOptions dialog;
    dialog.maxWidth = questionDialogMetrics::width;
    auto shown = router::showDialog<LeaveChoice>(std::move(build), dialog);
    const std::optional<LeaveChoice> answer = co_await shown;
    // A dialog closed without a value counts as stay, so dismissing it can neither save nor
    // discard.
    co_return answer.value_or(LeaveChoice::stay);
}

LeaveGuard::LeaveGuard(QWidget* child, LeaveGuardOptions options, QWidget* parent)
    : QWidget(parent), child_(child), options_(std::move(options))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child_);
    QPointer<LeaveGuard> self = this;
    // The pop callback holds a QPointer because it may outlive the guard; it acts only on pops
    // that did not happen, since a completed pop leaves nothing to ask.
    new router::PopScope(
        this, [this] { return allowsPop(); },
        [self](bool didPop) {
            if (self && !didPop) runUnawaited(self->handleRefusedPop());
        });
}

bool LeaveGuard::allowsPop() const
{
    // Dirtiness is not tested here: the first guarded pop of a clean page is refused too, and
    // handleRefusedPop then finds nothing to save and leaves at once.
    return allowPop_ || (options_.letsPopsThrough && options_.letsPopsThrough());
}

void LeaveGuard::requestLeave()
{
    if (options_.letsPopsThrough && options_.letsPopsThrough()) return;
    runUnawaited(handleRefusedPop());
}

QCoro::Task<> LeaveGuard::handleRefusedPop()
{
    // A second attempt while the question is open is dropped, so two questions never stack.
    if (asking_) co_return;
    try {
        // A guard without isDirty counts as clean and leaves without asking.
        if (!(options_.isDirty && options_.isDirty())) {
            leave();
            co_return;
        }
        asking_ = true;
        if (options_.confirmLeave) {
            const bool yes = co_await whileAlive(this, options_.confirmLeave());
            // Cleared before the answer is acted on, so a page that stays can ask again at the
            // next attempt.
            asking_ = false;
            if (yes && isMounted(this)) leave();
            co_return;
        }
        const LeaveChoice choice = co_await whileAlive(this, showUnsavedChangesDialog(this));
        asking_ = false;
        if (!isMounted(this)) co_return;
        switch (choice) {
        case LeaveChoice::save: {
            // Without onSave nothing can be saved, so choosing save keeps the page open instead of
            // losing the changes.
            if (!options_.onSave) co_return;
            const bool saved = co_await whileAlive(this, options_.onSave());
            // The save may have closed the page itself; leave only a page that is still there.
            if (saved && isMounted(this)) leave();
            co_return;
        }
        case LeaveChoice::discard:
            leave();
            co_return;
        case LeaveChoice::stay:
            co_return;
        }
    } catch (const OwnerGone&) {
        // This handler must come before the catch-all, which writes asking_ and uses this; once
        // the owner is gone neither may be touched, so the exception passes on.
        throw;
    } catch (...) {
        // A failed question or save keeps the page and its changes; the user is told.
        asking_ = false;
        const std::exception_ptr error = std::current_exception();
        router::showNote(vrexNote(userErrorText(this, error), {.error = true}));
        reportUncaughtError(error);
    }
}

void LeaveGuard::leave()
{
    // Set before the pop below: maybePop asks the PopScope again, and with the flag still false it
    // would be refused and lead straight back to handleRefusedPop.
    allowPop_ = true;
    if (options_.onLeave) {
        options_.onLeave();
        return;
    }
    // The page this guard is in, and only while it is the top route (nothing opened above it).
    if (isTopRoute(this)) maybePopOwnRoute(this);
}

}  // namespace vrex
