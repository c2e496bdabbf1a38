/*
 * Runs the copy of a competition as one coroutine: the name dialog answers first, then the
 * progress dialog goes up without being awaited and the repository's copy reports into it. A
 * shared slot lets the dialog's builder, the progress callback and the coroutine reach the same
 * progress view. When the copy ends, the dialog is closed and its disappearance awaited before the
 * new page or an error is shown. The texts and the navigator are fetched before the copy, since
 * the view may not outlive it.
 */
#include "features/competitions/presentation/actions/CompDuplicate.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/theme/ProgressRing.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/ErrorTexts.h"
#include "core/widgets/FormTextField.h"
#include "core/widgets/VrexNote.h"
#include "core/widgets/WidgetCatalogue.h"
#include "features/competitions/presentation/actions/CompActionRules.h"
#include "features/competitions/presentation/providers/CompetitionProviders.h"
#include "platform/async/Completer.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"
#include "platform/router/Navigator.h"
#include "platform/router/NoteMessenger.h"
#include "platform/router/Router.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace vrex {

namespace ccm = compCopyMetrics;

// The texts come from the view that asked: the dialog is built before it has a place of its own.
CompCopyNameDialog::CompCopyNameDialog(QString suggestion, std::shared_ptr<const l10n::AppLocalizations> texts, QWidget* parent)
    : VrexDialogFrame(DialogLayout::standard, parent)
{
    setObjectName(QStringLiteral("compCopyNameDialog"));
    setPreferredWidth(ccm::dialogWidth);
    const auto l = texts ? std::move(texts) : catalogueOrFallback(this);
    setTitle(l->compDuplicateTitle());
    addBodyText(l->compDuplicateBody());
    field_ = new FormTextField({.objectName = QStringLiteral("compCopyName")});
    field_->setLabel(l->compDuplicateNameLabel());
    field_->lineEdit()->setMaxLength(ccm::nameLimit);
    // The suggestion is cut to the limit too: a name of 98 characters with " v2" makes 101, so the
    // last one is dropped.
    field_->setText(suggestion.left(ccm::nameLimit));
    field_->setOnChanged([this] { refreshCounter(); });
    auto* fieldColumn = new QWidget;
    auto* column = new QVBoxLayout(fieldColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(field_);
    counter_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.bodySmall.withColor(t.colors.textSecondary); });
    counter_->setObjectName(QStringLiteral("compCopyNameCount"));
    counter_->setAlignment(Qt::AlignRight);
    column->addWidget(counter_);
    addBody(fieldColumn);
    // counter_ does not exist yet when the field gets its text, so the first count is drawn here;
    // later ones come from the field's change callback.
    refreshCounter();

    addAction(l->cancel(), [this] { finish(); }, dialogTextButtonStyle())->setObjectName(QStringLiteral("cancel"));
    ActionButton* confirm = addAction(l->nameDialogConfirm(), [this] { submit(); }, dialogFilledButtonStyle());
    confirm->setObjectName(QStringLiteral("confirm"));
    setDefaultAction(confirm);
    // The field takes the focus as soon as the dialog has it.
    setFocusProxy(field_->lineEdit());
}

void CompCopyNameDialog::submit()
{
    // A blank field answers an empty string, which still counts as an answer and starts the copy;
    // Cancel finishes without a value, which ends it.
    finish(field_->text().trimmed());
}

void CompCopyNameDialog::refreshCounter()
{
    counter_->setText(QStringLiteral("%1/%2").arg(field_->text().size()).arg(ccm::nameLimit));
}

CompCopyProgressView::CompCopyProgressView(std::shared_ptr<const l10n::AppLocalizations> texts, QWidget* parent)
    : VrexDialogFrame(DialogLayout::standard, parent), texts_(texts ? std::move(texts) : catalogueOrFallback(this))
{
    setObjectName(QStringLiteral("compCopyProgress"));
    setPreferredWidth(ccm::dialogWidth);
    // Goes together with barrierDismissible = false in runDuplicateCompetition: the dialog is
    // meant to stay until the coroutine calls finish() on it.
    setDismissible(false);
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, ccm::progressPadding, 0, ccm::progressPadding);
    layout->setSpacing(ccm::progressGap);
    layout->addStretch(1);
    ring_ = new ProgressRing(ccm::ringSize, ccm::ringStroke);
    layout->addWidget(ring_, 0, Qt::AlignVCenter);
    line_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.bodyLarge.withColor(t.colors.textPrimary); });
    line_->setObjectName(QStringLiteral("compCopyProgressText"));
    layout->addWidget(line_, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    addBody(row);
    // A total of 0 shows the label alone until the copy first reports its numbers.
    setProgress(0, 0);
}

void CompCopyProgressView::setProgress(int done, int total)
{
    line_->setText(compCopyProgressText(texts_->compDuplicating(), done, total));
    Q_EMIT progressShown(line_->text());
}

namespace {

// Tells once the progress dialog is off the screen: hidden at the end of its closing transition,
// or destroyed with it.
class CompCopyProgressGoneWatch : public QObject {
public:
    // As a child of the view the watch needs no other owner and dies with it, which is what lets
    // the destructor report a view destroyed without being hidden.
    CompCopyProgressGoneWatch(QWidget* view, Completer<void> gone) : QObject(view), gone_(std::move(gone))
    {
        view->installEventFilter(this);
    }
    ~CompCopyProgressGoneWatch() override { tell(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide) tell();
        return QObject::eventFilter(watched, event);
    }

private:
    void tell()
    {
        // A normal close hides the view and later destroys it, so tell() runs twice; the flag lets
        // the completer be completed only once.
        if (told_) return;
        told_ = true;
        gone_.complete();
    }

    Completer<void> gone_;
    bool told_ = false;
};

}  // namespace

QCoro::Task<> runDuplicateCompetition(QWidget* context, CompetitionEntity source)
{
    if (!context) co_return;
    const std::optional<AppUser> user = providers::read(context, currentUserProvider);
    if (!user) co_return;
    // Everything the outcome needs, taken now: the view may be gone when the copy ends.
    const QPointer<QWidget> view(context);
    const std::shared_ptr<CompetitionRepository> repository = providers::read(context, competitionRepositoryProvider);
    router::Router* router = router::Router::maybeOf(context);
    // A view outside any router falls back to the root navigator's router. With neither, the copy
    // still runs and only its page is not opened.
    if (!router) {
        router::Navigator* root = router::rootNavigator();
        router = root ? root->router() : nullptr;
    }
    // Not held across the waits: the navigator holds the dialogs this coroutine waits for.
    const std::weak_ptr<router::Navigator> root = router ? router->rootNavigatorPtr() : nullptr;
    const auto l = l10nOf(context);

    const QString suggestion = compCopySuggestion(source.name, l->compDefaultCopyName());
    router::ModalBuilder askName = [suggestion, l]() -> QWidget* { return new CompCopyNameDialog(suggestion, l); };
    router::DialogOptions nameOptions;
    nameOptions.maxWidth = ccm::dialogWidth;
    auto asked = router::showDialog<QString>(std::move(askName), nameOptions);
    const std::optional<QString> name = co_await asked;
    if (!name || !view) co_return;

    // The slot is filled when the builder runs, so it is shared rather than copied; the QPointer
    // in it turns null when the dialog is destroyed, which the progress callback checks.
    auto progress = std::make_shared<QPointer<CompCopyProgressView>>();
    router::ModalBuilder showProgress = [progress, l]() -> QWidget* {
        auto* shown = new CompCopyProgressView(l);
        *progress = shown;
        return shown;
    };
    router::DialogOptions progressOptions;
    progressOptions.barrierDismissible = false;
    progressOptions.maxWidth = ccm::dialogWidth;
    // Not awaited yet: the dialog has to be up while the copy runs.
    auto shownProgress = router::showDialog<bool>(std::move(showProgress), progressOptions);

    QString newId;
    std::exception_ptr failure;
    // Named before the wait: GCC 12 destroys a lambda written inside a co_await operand twice.
    DuplicationProgress onProgress = [progress](int done, int total) {
        if (*progress) (*progress)->setProgress(done, total);
    };
    try {
        newId = co_await repository->duplicateCompetition(source.id, user->uid, user->displayName, *name,
                                                          std::move(onProgress));
    } catch (...) {
        // Kept for later, as C++ allows no co_await inside a handler and the dialog has to close
        // before the error is told.
        failure = std::current_exception();
    }
    // The outcome is told once the progress dialog has gone altogether: a page or a note coming
    // while it still fades out would stand faintly behind it, as if the copy were still running.
    const QPointer<CompCopyProgressView> closing = *progress;
    const Completer<void> progressGone;
    if (closing) {
        // The watch is installed before finish(), so that a Hide during the closing is not missed.
        new CompCopyProgressGoneWatch(closing.data(), progressGone);
        closing->finish();
    } else {
        // With no dialog left to watch, nothing else would complete this and the wait below would
        // not end.
        progressGone.complete();
    }
    co_await shownProgress;
    co_await progressGone.future();

    if (failure) {
        // The detailed text is looked up through the view; without it the generic sentence comes
        // from the texts taken earlier.
        const QString text = view ? userErrorText(view.data(), failure) : l->errorGeneric();
        router::showNote(vrexNote(text, {.error = true}));
        co_return;
    }
    // The navigator may have gone during the copy; then the note alone tells of the result.
    const std::shared_ptr<router::Navigator> navigator = root.lock();
    if (navigator && navigator->router()) navigator->router()->push(compOrganizerLocation(newId));
    router::showNote(vrexNote(l->compDuplicated()));
}

}  // namespace vrex
