/*
 * Lets the organiser replace a competition's password and marks the change when there is one. save
 * checks the typed text, sets the button busy and starts a coroutine that does not depend on the
 * card's life; it holds the card only by a guarded pointer and shares ownership of the writes
 * object. The storing itself is in storeCompPassword, free of widgets. When it ends, the coroutine
 * reports the result and releases the button, which allows the next save.
 */
#include "features/competitions/presentation/settings/CompSettingsPassword.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/FormTextField.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/VrexNote.h"
#include "features/competitions/domain/CompetitionRepository.h"
#include "features/competitions/presentation/drafts/CompPasswordRow.h"
#include "features/competitions/presentation/settings/CompSettingsRules.h"
#include "features/competitions/presentation/settings/CompSettingsWrites.h"
#include "platform/async/StreamAwait.h"
#include "platform/async/Timeout.h"
#include "platform/router/Modals.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace vrex {

namespace spm = compSettingsPasswordMetrics;

namespace {

// A free function rather than a method, so that it uses no bare pointer to the card after the
// await. Its arguments are taken by value and stay valid for as long as the write runs.
QCoro::Task<> compSettingsSavePassword(QPointer<CompSettingsPassword> card, std::shared_ptr<CompSettingsWrites> writes,
                                       std::shared_ptr<CompetitionRepository> repository, QString competitionId,
                                       QString password)
{
    const TaskFailure failure = co_await failureOf(storeCompPassword(repository, std::move(competitionId), std::move(password)));
    if (failure) {
        // The failure goes to the shared writes object and not to the card, so it is told even
        // when the card is gone.
        writes->fail(failure.error);
    } else if (card) {
        // The field is emptied only after a success; after a failure the typed password stays for
        // another try.
        card->field()->clear();
        if (const auto l = l10nOf(card.data())) router::showNote(vrexNote(l->compPasswordSaved()));
    }
    // This runs after success and failure alike. Without it save would return early on each later
    // call.
    if (card) card->saveButton()->setBusy(false);
}

}  // namespace

QCoro::Task<> storeCompPassword(std::shared_ptr<CompetitionRepository> repository, QString competitionId, QString password)
{
    // Stays empty when the read fails or takes too long, and empty is treated below as a changed
    // password.
    std::optional<QString> stored;
    try {
        // The read has to come before the write, or it could return the new password and hide the
        // change.
        stored = co_await withTimeout(firstOf(repository->watchPlainPassword(competitionId)), kCompStoredPasswordWait);
    } catch (...) {
        // Not read in time or not readable: saved as a change.
    }
    // The password is written before the stamp: if this throws, passwordChangedAt is left alone.
    co_await repository->setPlainPassword(competitionId, password);
    // With "abc" stored, saving "abc" ends here, while saving "abd" goes on to the stamp, as does
    // any password when nothing could be read.
    if (stored && *stored == password) co_return;
    firestore::ValueMap changed;
    changed.insert(QStringLiteral("passwordChangedAt"), firestore::FieldValue::serverTimestamp());
    co_await repository->patch(competitionId, std::move(changed));
}

CompSettingsPassword::CompSettingsPassword(QString competitionId, std::shared_ptr<CompSettingsWrites> writes, QWidget* parent)
    : QWidget(parent), competitionId_(std::move(competitionId)), writes_(std::move(writes))
{
    setObjectName(QStringLiteral("compSettingsPassword"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spm::gap);
    current_ = new CompPasswordRow(competitionId_);
    column->addWidget(current_);

    auto* row = new QHBoxLayout;
    row->setSpacing(spm::gap / 2);
    password_ = new FormTextField({.objectName = QStringLiteral("compNewPassword")});
    password_->lineEdit()->setMaxLength(kCompMaxPasswordLength);
    // Enter in the field takes the same way as the button, so the checks belong in save and not in
    // the button's action.
    connect(password_->lineEdit(), &QLineEdit::returnPressed, this, [this] { save(); });
    eyeIcon_ = new IconView(glyphIcon(Glyph::visibility), spm::eyeIcon, [](const AppTheme& t) { return t.colors.textSecondary; });
    eye_ = new HitArea(eyeIcon_, [this] {
        // Only the flag flips here; showMode derives the echo mode, the icon and the tooltip from
        // it.
        shown_ = !shown_;
        showMode();
    }, QString(), spm::eyeSize);
    eye_->setObjectName(QStringLiteral("compNewPasswordEye"));
    password_->addTrailing(eye_);
    row->addWidget(password_, 1);
    save_ = new ActionButton(QString(), [this] { save(); }, [](const AppTheme& t) { return t.tonalButton; });
    save_->setObjectName(QStringLiteral("compNewPasswordSave"));
    row->addWidget(save_, 0, Qt::AlignBottom);
    column->addLayout(row);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new VrexCard(body, {.padding = QMargins(spm::padding, spm::padding, spm::padding, spm::padding)}));
    watchL10n(this, [this](const l10n::AppLocalizations&) { setTexts(); });
    // setTexts stops early while there are no translations, so this call makes sure that the field
    // hides its text from the start.
    showMode();
}

QLineEdit* CompSettingsPassword::field() const
{
    return password_->lineEdit();
}

void CompSettingsPassword::setTexts()
{
    const auto l = l10nOf(this);
    if (!l) return;
    password_->setLabel(l->compChangePassword());
    password_->lineEdit()->setAccessibleName(l->compChangePassword());
    save_->setLabel(l->save());
    // The eye's label and tooltip are translated too, so they are renewed along with the other
    // texts.
    showMode();
}

void CompSettingsPassword::showMode()
{
    // The echo mode and the icon are set before the check for translations, because they do not
    // need any.
    password_->lineEdit()->setEchoMode(shown_ ? QLineEdit::Normal : QLineEdit::Password);
    // The icon shows what a press will do, not the present state: the crossed eye appears while
    // the password is readable.
    eyeIcon_->setIcon(glyphIcon(shown_ ? Glyph::visibilityOff : Glyph::visibility));
    const auto l = l10nOf(this);
    if (!l) return;
    const QString tip = shown_ ? l->compPasswordHide() : l->compPasswordShow();
    eye_->setLabel(tip);
    eye_->setToolTip(tip);
}

void CompSettingsPassword::save()
{
    // The busy button doubles as the lock against a second save while one is running, also for
    // Enter in the field.
    if (save_->busy()) return;
    const std::optional<QString> password = compAcceptedPassword(field()->text());
    if (!password) {
        if (const auto l = l10nOf(this)) router::showNote(vrexNote(l->compPasswordTooShort(), {.error = true}));
        return;
    }
    std::shared_ptr<CompetitionRepository> repository = writes_->repository();
    // Leaves before the button is set busy; otherwise no coroutine would be there to release it.
    if (!repository) return;
    // Set before the coroutine starts, since that one clears it at its end; in the reverse order a
    // write that finished at once would leave the button busy.
    save_->setBusy(true);
    runUnawaited(compSettingsSavePassword(QPointer<CompSettingsPassword>(this), writes_, std::move(repository), competitionId_,
                                          *password));
}

}  // namespace vrex
