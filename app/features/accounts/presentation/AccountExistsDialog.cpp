/*
 * Turns an account-exists failure into an offer, builds the dialog from that offer and shows it as
 * a modal. The answer travels back through the frame: a button calls finish with its bool, and the
 * coroutine awaiting the modal returns it.
 */
#include "features/accounts/presentation/AccountExistsDialog.h"

#include "app/l10n/AppLocalizations.h"
#include "core/widgets/dialogs/DialogFrame.h"
#include "platform/router/Modals.h"

namespace vrex {

AccountLinkOffer accountLinkOfferFor(const AuthAccountExistsFailure& failure)
{
    AccountLinkOffer offer;
    // An id that matches no kind falls back to Google. The name below is taken from the resolved
    // kind, not from the failure, so the button's text and the kind cannot disagree.
    offer.kind = authProviderKindFromId(failure.existingProviderId).value_or(AuthProviderKind::google);
    offer.providerName = displayNameOf(offer.kind);
    offer.email = failure.email.value_or(QString());
    return offer;
}

VrexDialogFrame* buildAccountExistsDialog(const l10n::AppLocalizations& strings, const AccountLinkOffer& offer)
{
    auto* frame = new VrexDialogFrame(DialogLayout::standard);
    frame->setObjectName(QStringLiteral("accountExistsDialog"));
    frame->setTitle(strings.authAccountExistsTitle());
    frame->addBodyText(strings.authAccountExistsBody(offer.email, offer.providerName));
    ActionButton* cancel =
        frame->addAction(strings.commonCancel(), [frame] { frame->finish(false); }, dialogTextButtonStyle());
    cancel->setObjectName(QStringLiteral("accountExistsCancel"));
    ActionButton* proceed = frame->addAction(strings.authContinueWith(offer.providerName),
                                             [frame] { frame->finish(true); }, dialogFilledButtonStyle());
    proceed->setObjectName(QStringLiteral("accountExistsContinue"));
    frame->setDefaultAction(proceed);
    return frame;
}

QCoro::Task<std::optional<bool>> showAccountExistsDialog(std::shared_ptr<const l10n::AppLocalizations> strings,
                                                         AccountLinkOffer offer)
{
    // The builder holds the shared catalogue and the offer itself, so both live as long as it
    // does, whenever the router calls it.
    router::ModalBuilder build = [strings = std::move(strings), offer = std::move(offer)]() -> QWidget* {
        return buildAccountExistsDialog(*strings, offer);
    };
    auto shown = router::showDialog<bool>(std::move(build));
    co_return co_await shown;
}

}  // namespace vrex
