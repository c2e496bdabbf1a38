/*
 * Asks for a guest's name, and for a category when the competition uses them, then has the guest
 * created. addCompGuest drives it: it reads whether categories apply, awaits showCompGuestDialog
 * and passes the answer on to the kept writes. Inside the dialog, Enter and the add button meet in
 * submit(), which either marks the category choices as refused or closes with a CompGuestAnswer.
 */
#include "features/competitions/presentation/results/CompGuestDialog.h"

#include "app/l10n/AppLocalizations.h"
#include "core/theme/AppColors.h"
#include "core/theme/AppTheme.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/ErrorTexts.h"
#include "core/widgets/FormTextField.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexNote.h"
#include "core/widgets/WidgetCatalogue.h"
#include "features/competitions/presentation/gate/CompCategoryPicker.h"
#include "features/competitions/presentation/providers/CompetitionProviders.h"
#include "features/competitions/presentation/results/HostWriteBackups.h"
#include "platform/providers/ProviderScope.h"
#include "platform/router/Modals.h"
#include "platform/router/NoteMessenger.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>

namespace vrex {

namespace guestLook = compGuestDialogMetrics;

CompGuestDialog::CompGuestDialog(bool askCategory, QWidget* parent)
    : VrexDialogFrame(DialogLayout::standard, parent), askCategory_(askCategory)
{
    setObjectName(QStringLiteral("compGuestDialog"));
    setPreferredWidth(guestLook::width);
    const auto l = catalogueOrFallback(this);
    setTitle(l->compAddGuest());
    auto* hint = new StyledText(l->compGuestHint(),
                                [](const AppTheme& t) { return t.text.bodyMedium.withColor(t.colors.textSecondary); });
    addBody(hint);

    name_ = new FormTextField({.lines = 1, .objectName = QStringLiteral("compGuestName")});
    name_->setLabel(l->compGuestName());
    name_->lineEdit()->setMaxLength(guestLook::nameLimit);
    connect(name_->lineEdit(), &QLineEdit::returnPressed, this, [this] { submit(); });
    addBody(name_);

    // Without this branch men_, women_ and error_ stay null: refreshChoices() returns early for
    // that reason, and choice() then answers null.
    if (askCategory_) {
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(guestLook::choiceGap);
        men_ = new CompCategoryChoice(CompCategory::Men);
        women_ = new CompCategoryChoice(CompCategory::Women);
        for (CompCategoryChoice* choice : {men_, women_}) {
            choice->setObjectName(QStringLiteral("comp-guest-category-") + compCategoryCode(choice->category()));
            // Copied by value into the tap handler, which runs long after the loop variable is
            // gone.
            const CompCategory category = choice->category();
            choice->setOnTap([this, category] { choose(category); });
            line->addWidget(choice, 1);
        }
        men_->setLabel(l->compCategoryIsMan());
        women_->setLabel(l->compCategoryIsWoman());
        addBody(row);
        error_ = new StyledText(l->compCategoryRequired(),
                                [](const AppTheme& t) { return t.text.bodySmall.withColor(brand::errorRed); });
        error_->setObjectName(QStringLiteral("comp-guest-category-error"));
        error_->setVisible(false);
        addBody(error_);
        // Has to come after both choices and the error text are made, since it dereferences all
        // three.
        refreshChoices();
    }

    cancel_ = addAction(l->commonCancel(), [this] { finish(); }, dialogTextButtonStyle());
    cancel_->setObjectName(QStringLiteral("compGuestCancel"));
    add_ = addAction(l->compAddGuest(), [this] { submit(); }, dialogFilledButtonStyle());
    add_->setObjectName(QStringLiteral("compGuestAdd"));
    setDefaultAction(add_);
    setFocusProxy(name_->lineEdit());
}

QLineEdit* CompGuestDialog::nameField() const
{
    return name_->lineEdit();
}

CompCategoryChoice* CompGuestDialog::choice(CompCategory category) const
{
    return category == CompCategory::Men ? men_ : women_;
}

// A tap also withdraws an earlier refusal, so the error text goes away without waiting for the
// next submit.
void CompGuestDialog::choose(CompCategory category)
{
    category_ = category;
    refused_ = false;
    refreshChoices();
}

void CompGuestDialog::refreshChoices()
{
    if (!askCategory_) return;
    // An empty category_ equals neither value, so before the first tap both choices are drawn
    // unselected. The refused mark goes to both at once.
    men_->setLook(category_ == CompCategory::Men, refused_);
    women_->setLook(category_ == CompCategory::Women, refused_);
    error_->setVisible(refused_);
}

void CompGuestDialog::submit()
{
    // A refused submit leaves the dialog open with the typed name untouched. A blank name is not
    // refused here; addCompGuest drops it later.
    if (askCategory_ && !category_) {
        refused_ = true;
        refreshChoices();
        return;
    }
    // Stored before closing, so that answer() can still be read afterwards. The name is passed on
    // as typed, untrimmed.
    answer_ = CompGuestAnswer{name_->text(), askCategory_ ? category_ : std::nullopt};
    finish(*answer_);
}

QCoro::Task<std::optional<CompGuestAnswer>> showCompGuestDialog(bool askCategory)
{
    router::ModalBuilder build = [askCategory]() -> QWidget* {
        auto* dialog = new CompGuestDialog(askCategory);
        // Focused at once, so the name can be typed straight away.
        QMetaObject::invokeMethod(dialog, [field = QPointer<QLineEdit>(dialog->nameField())] {
            // Being queued, this runs from the event loop after the builder has returned; the
            // QPointer is null if the field was deleted by then.
            if (field) field->setFocus(Qt::OtherFocusReason);
        }, Qt::QueuedConnection);
        return dialog;
    };
    router::DialogOptions dialog;
    dialog.maxWidth = guestLook::width;
    co_return co_await router::showDialog<CompGuestAnswer>(std::move(build), dialog);
}

namespace {

bool competitionUsesCategories(QWidget* context, const QString& competitionId)
{
    try {
        const auto competition = providers::containerOf(context).read(competitionByIdProvider(competitionId));
        const std::optional<CompetitionEntity>* loaded = competition.valueOrNull();
        // Three things must hold: a value has loaded, it contains a competition, and that
        // competition has categories switched on. While it is still loading the answer is false
        // and the dialog shows only the name.
        return loaded && loaded->has_value() && (*loaded)->useCategories;
    } catch (...) {
        // Not loaded: no categories are asked for.
        return false;
    }
}

}  // namespace

QCoro::Task<> addCompGuest(QWidget* context, std::shared_ptr<HostWriteBackups> writes, QString competitionId)
{
    const bool askCategory = competitionUsesCategories(context, competitionId);
    // `context` is a bare pointer that is needed again for the error note, so both waits go
    // through whileAlive.
    const std::optional<CompGuestAnswer> answer = co_await whileAlive(context, showCompGuestDialog(askCategory));
    // A name of spaces only counts as no answer. A name typed as "  Ann " passes and is sent as
    // "Ann".
    if (!answer || answer->name.trimmed().isEmpty()) co_return;
    // The failure comes back as a value, so it can be turned into a note here instead of leaving
    // this task as an exception.
    const TaskFailure failure =
        co_await whileAlive(context, failureOf(writes->addGuest(competitionId, answer->name.trimmed(), answer->category)));
    if (failure) router::showNote(vrexNote(userErrorText(context, failure.error), {.error = true}));
}

}  // namespace vrex
