// What each sign-in failure shows: the catalogue's text of its kind, then the detail after "[debug] ".
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "features/accounts/domain/AuthFailureMessage.h"

#include <gtest/gtest.h>

#include <memory>

namespace vrex {
namespace {

// Builds one failure of each listed kind, turns it into text with authFailureMessage and compares
// the whole string. The first part must come from the English catalogue by kind, and the rest must
// be the failure's own detail, unchanged, after the marker on a new line.
TEST(AuthFailureMessageTest, eachFailureShowsItsCatalogueTextThenTheDebugDetail)
{
    // A fixed locale, so the expected texts do not depend on the machine's language.
    const std::shared_ptr<const l10n::AppLocalizations> english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
    // Failures are held by their base type, so the text has to follow from the object's actual
    // kind. The account-exists case also carries a provider and an e-mail address, and neither may
    // appear in the message.
    const struct {
        std::shared_ptr<AuthFailure> failure;
        const char* message;
    } cases[] = {
        {std::make_shared<AuthUnknownFailure>("Google: invalid_request"),
         "Sign-in failed. Please try again.\n[debug] Google: invalid_request"},
        {std::make_shared<AuthAccountExistsFailure>("account-exists-with-different-credential: exists", "apple.com",
                                                    std::optional<QString>("jana@example.com"), std::nullopt),
         "Account already exists\n[debug] account-exists-with-different-credential: exists"},
        {std::make_shared<AuthCredentialInUseFailure>("credential-already-in-use: "),
         "This account is already linked to another Vrex profile.\n[debug] credential-already-in-use: "},
        {std::make_shared<AuthTooManyRequestsFailure>("too-many-requests: slow down"),
         "Too many attempts. Try again in a moment.\n[debug] too-many-requests: slow down"},
        {std::make_shared<AuthUserDisabledFailure>("user-disabled: The account is disabled."),
         "This account has been disabled.\n[debug] user-disabled: The account is disabled."},
        {std::make_shared<AuthProviderUnavailableFailure>("apple.com: not available on this desktop"),
         "This sign-in method isn't available on this device.\n[debug] apple.com: not available on this desktop"},
        {std::make_shared<AuthNetworkFailure>("Google neodpovedal včas."),
         "You need an internet connection to sign in.\n[debug] Google neodpovedal včas."},
        {std::make_shared<AuthConfigurationFailure>("Google nevrátil idToken."),
         "Sign-in is temporarily unavailable (app configuration error). Try another sign-in method or try again "
         "later.\n[debug] Google nevrátil idToken."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failure->typeName().toStdString());
        // The expected texts are decoded as UTF-8 because some details hold accented letters.
        EXPECT_EQ(authFailureMessage(*english, *c.failure), QString::fromUtf8(c.message));
    }

    // An empty detail still leaves the marker, so a report shows that there was none.
    EXPECT_EQ(authFailureMessage(*english, AuthNetworkFailure(QString())),
              QStringLiteral("You need an internet connection to sign in.\n[debug] "));
}

}  // namespace
}  // namespace vrex
