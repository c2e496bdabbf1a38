// The sign-in profile's best name, the signed-in user as a record, and how errors become failures.
#include "core/platform/mac/MacNative.h"
#include "features/accounts/data/AuthErrorMapping.h"
#include "features/accounts/data/AuthRepositoryImpl.h"
#include "features/accounts/data/BestDisplayName.h"

#include "tests/support/Printers.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace vrex;
using auth::UserInfo;
using auth::UserRecord;

namespace {

// One entry of a record's providerData, with just the two fields set here. An absent name
// (std::nullopt) and a blank one are separate inputs, and the cases below use both.
UserInfo providerEntry(const char* providerId, std::optional<QString> name)
{
    UserInfo info;
    info.providerId = QString::fromLatin1(providerId);
    info.displayName = std::move(name);
    return info;
}

// Each case fills one record and compares the name chosen from it. The order shown is the
// account's own name, then the provider entries as listed, then the address, then the fixed text
// Lezec; a blank or absent name falls through to the next source.
TEST(BestDisplayName, theFirstRealNameElseTheAddressElseLezec)
{
    struct Case {
        const char* name;
        std::optional<QString> own;
        QList<UserInfo> entries;
        std::optional<QString> email;
        QString best;
    };
    const std::vector<Case> cases{
        {"the account's own name, trimmed", QString("  Jana Nováková "), {providerEntry("google.com", "Other")},
         QString("x@example.com"), "Jana Nováková"},
        {"a blank own name gives way to a provider's", QString("   "), {providerEntry("google.com", " Jano ")},
         std::nullopt, "Jano"},
        {"providers in the service's order", std::nullopt,
         {providerEntry("apple.com", std::nullopt), providerEntry("google.com", "\t"), providerEntry("x.com", "Third")},
         std::nullopt, "Third"},
        {"the address's part before the first @", std::nullopt, {providerEntry("google.com", "")},
         QString("jana@example.com"), "jana"},
        {"also a part with an @ after it", std::nullopt, {}, QString("jana@x@example.com"), "jana"},
        {"also an empty part", std::nullopt, {}, QString("@example.com"), ""},
        {"the part as it is", std::nullopt, {}, QString(" Jana.N@example.com"), " Jana.N"},
        {"not a private-relay address", std::nullopt, {}, QString("abc123@privaterelay.appleid.com"), "Lezec"},
        {"in any case", std::nullopt, {}, QString("abc123@PrivateRelay.AppleID.com"), "Lezec"},
        {"no address", std::nullopt, {}, std::nullopt, "Lezec"},
        {"an address without @", std::nullopt, {}, QString("jana"), "Lezec"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserRecord user;
        user.uid = "u1";
        user.displayName = c.own;
        user.providerData = c.entries;
        user.email = c.email;
        EXPECT_EQ(bestDisplayName(user), c.best);
    }
}

TEST(AuthRepositoryToAppUser, theSignInProfileGivesOnlyItsOwnFields)
{
    UserRecord record;
    record.uid = "u1";
    record.email = "jana@example.com";
    record.displayName = " Jana ";
    record.photoURL = "  https://example.com/p.jpg";
    // 09:00 at an offset of 3600 seconds is 08:00 in UTC, which is what the result must hold.
    record.metadata.creationTime = QDateTime(QDate(2025, 3, 1), QTime(9, 0), Qt::OffsetFromUTC, 3600);
    const AppUser user = AuthRepositoryImpl::toAppUser(auth::User(record, {}));
    EXPECT_EQ(user.uid, "u1");
    EXPECT_EQ(user.email, "jana@example.com");
    EXPECT_EQ(user.displayName, "Jana");
    EXPECT_EQ(user.photoUrl, QString("  https://example.com/p.jpg"));  // unchanged
    EXPECT_EQ(user.createdAt, QDateTime(QDate(2025, 3, 1), QTime(8, 0), Qt::UTC));
    // QDateTime compares instants, not zones, so the line above would also pass for an unconverted
    // 09:00 at +01:00; this one pins the conversion to UTC.
    EXPECT_EQ(user.createdAt.timeSpec(), Qt::UTC);
    // Built from the values just checked, so the comparison turns on the remaining fields: one
    // that toAppUser filled by itself would differ from a default AppUser.
    AppUser expected;
    expected.uid = user.uid;
    expected.email = user.email;
    expected.displayName = user.displayName;
    expected.photoUrl = user.photoUrl;
    expected.createdAt = user.createdAt;
    EXPECT_EQ(user, expected);  // every other field absent, both lists empty

    UserRecord bare;
    bare.uid = "u2";
    const AppUser plain = AuthRepositoryImpl::toAppUser(auth::User(bare, {}));
    // QString treats null and empty as equal, so this accepts either one for a missing address.
    EXPECT_EQ(plain.email, QString());
    EXPECT_EQ(plain.displayName, "Lezec");
    EXPECT_EQ(plain.photoUrl, std::nullopt);
    // Without a creation time the result is the epoch, and in local time, where a known time is
    // given in UTC. The time spec has its own check below because equality ignores it.
    EXPECT_EQ(plain.createdAt, QDateTime::fromMSecsSinceEpoch(0));
    EXPECT_EQ(plain.createdAt.timeSpec(), Qt::LocalTime);

    const auth::OAuthProvider apple = AuthRepositoryImpl::appleProvider();
    EXPECT_EQ(apple.providerId, "apple.com");
    // The extra parentheses keep the preprocessor from splitting the braced list at its comma;
    // braces alone do not protect a macro argument.
    EXPECT_EQ(apple.scopes, (QStringList{"email", "name"}));
    EXPECT_TRUE(apple.customParameters.isEmpty());
}

// The failure an exception pointer holds.
template <typename Check>
void expectFailure(std::exception_ptr mapped, Check check)
{
    // std::rethrow_exception must not be given a null pointer, so a null result stops here. ASSERT
    // leaves just this helper, and the calling test goes on.
    ASSERT_TRUE(mapped);
    try {
        std::rethrow_exception(mapped);
    } catch (const AuthFailure& failure) {
        // The exception is caught by reference, so check sees the real derived type and can
        // dynamic_cast it, as the account-exists test does.
        check(failure);
    } catch (...) {
        ADD_FAILURE() << "not an AuthFailure";
    }
}

TEST(AuthErrorMapping, everyServiceCodeBecomesOneFailureKeepingCodeAndMessage)
{
    using Kind = AuthFailure::Kind;
    // Several codes share a kind: three mean a credential in use and seven a configuration fault.
    // requires-recent-login and user-mismatch have no kind of their own and end as unknown, so a
    // caller must read the detail to tell them apart.
    const std::vector<std::pair<const char*, Kind>> cases{
        {"credential-already-in-use", Kind::credentialInUse},
        {"provider-already-linked", Kind::credentialInUse},
        {"email-already-in-use", Kind::credentialInUse},
        {"network-request-failed", Kind::network},
        {"user-disabled", Kind::userDisabled},
        {"too-many-requests", Kind::tooManyRequests},
        {"operation-not-allowed", Kind::configuration},
        {"invalid-credential", Kind::configuration},
        {"app-not-authorized", Kind::configuration},
        {"invalid-api-key", Kind::configuration},
        {"missing-client-identifier", Kind::configuration},
        {"invalid-cert-hash", Kind::configuration},
        {"internal-error", Kind::configuration},
        {"requires-recent-login", Kind::unknown},
        {"user-mismatch", Kind::unknown},
        {"cancelled", Kind::unknown},  // a cancellation only counts where the caller asks for it
    };
    for (const auto& [code, kind] : cases) {
        SCOPED_TRACE(code);
        const auth::AuthException error(QString::fromLatin1(code), QStringLiteral("The service says so."));
        expectFailure(mapFirebaseError(error, AuthProviderKind::google), [&](const AuthFailure& failure) {
            EXPECT_EQ(failure.kind(), kind);
            // For "user-disabled" this is "user-disabled: The service says so.", so both the code
            // and the message can be read back from the detail.
            EXPECT_EQ(failure.detail(), QString::fromLatin1(code) + ": The service says so.");
        });
    }
    expectFailure(mapFirebaseError(auth::AuthException("user-disabled", ""), AuthProviderKind::google),
                  [](const AuthFailure& failure) {
                      EXPECT_EQ(failure.toString(), "AuthUserDisabledFailure(user-disabled: )");
                  });
}

TEST(AuthErrorMapping, anExistingAccountNamesTheOtherProviderAndKeepsThePendingCredential)
{
    const auth::AuthCredential pending = auth::GoogleAuthProvider::credential("id-token");
    const auth::AuthException error("account-exists-with-different-credential", "Exists.", QString("jana@example.com"),
                                    pending);
    // The error does not say which provider owns the account; the mapping derives it from the one
    // that was tried: google gives apple.com, and apple gives google.com.
    for (const auto& [kind, existing] : {std::pair{AuthProviderKind::google, "apple.com"},
                                         std::pair{AuthProviderKind::apple, "google.com"}}) {
        SCOPED_TRACE(existing);
        expectFailure(mapFirebaseError(error, kind), [&](const AuthFailure& failure) {
            const auto* exists = dynamic_cast<const AuthAccountExistsFailure*>(&failure);
            ASSERT_NE(exists, nullptr);
            EXPECT_EQ(exists->existingProviderId, existing);
            EXPECT_EQ(exists->email, QString("jana@example.com"));
            EXPECT_EQ(exists->pendingCredential, pending);
            EXPECT_EQ(exists->detail(), "account-exists-with-different-credential: Exists.");
        });
    }
}

TEST(AuthErrorMapping, otherErrorsOfTheBrowserFlow)
{
    const AuthNetworkFailure network("timeout");
    expectFailure(mapGoogleError(std::make_exception_ptr(network)), [](const AuthFailure& failure) {
        EXPECT_EQ(failure.toString(), "AuthNetworkFailure(timeout)");
    });
    struct Case {
        std::exception_ptr error;
        AuthFailure::Kind kind;
        const char* detail;
    };
    // A host error's detail is its code, a space and its message, so "12500" with no message ends
    // in a space. The kind can come from either part: the code settles "12500", while under the
    // code "failed" the message decides, "10: bad client" giving configuration and "7: offline"
    // giving network. A thrown int has no message, so its type's name becomes the detail.
    const std::vector<Case> cases{
        {std::make_exception_ptr(MacChannelError("failed", "DEVELOPER_ERROR")), AuthFailure::Kind::configuration,
         "failed DEVELOPER_ERROR"},
        {std::make_exception_ptr(MacChannelError("failed", "10: bad client")), AuthFailure::Kind::configuration,
         "failed 10: bad client"},
        {std::make_exception_ptr(MacChannelError("12500", "")), AuthFailure::Kind::configuration, "12500 "},
        {std::make_exception_ptr(MacChannelError("failed", "7: offline")), AuthFailure::Kind::network, "failed 7: offline"},
        {std::make_exception_ptr(MacChannelError("failed", "network lost")), AuthFailure::Kind::network,
         "failed network lost"},
        {std::make_exception_ptr(MacChannelError("bad-args", "no url")), AuthFailure::Kind::unknown, "bad-args no url"},
        {std::make_exception_ptr(MacChannelMissing("webAuth")), AuthFailure::Kind::providerUnavailable,
         "no handler for webAuth on vrex/mac"},
        {std::make_exception_ptr(std::runtime_error("boom")), AuthFailure::Kind::unknown, "boom"},
        {std::make_exception_ptr(42), AuthFailure::Kind::unknown, "int"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detail);
        expectFailure(mapGoogleError(c.error), [&](const AuthFailure& failure) {
            EXPECT_EQ(failure.kind(), c.kind);
            EXPECT_EQ(failure.detail(), QString::fromUtf8(c.detail));
        });
    }
}

TEST(AuthErrorMapping, signInGivesNoFailureForTheServicesCancelCodes)
{
    for (const char* code : {"canceled", "cancelled", "web-context-canceled", "user-cancelled", "popup-closed-by-user"}) {
        SCOPED_TRACE(code);
        EXPECT_TRUE(isAuthCancelCode(QString::fromLatin1(code)));
        // A cancellation is reported as a null exception pointer, so a caller must test the result
        // before rethrowing it.
        EXPECT_FALSE(mapSignInError(std::make_exception_ptr(auth::AuthException(code, "")), AuthProviderKind::google));
    }
    // The codes are matched with their case, unlike the private-relay address in bestDisplayName.
    EXPECT_FALSE(isAuthCancelCode("Cancelled"));
    expectFailure(mapSignInError(std::make_exception_ptr(auth::AuthException("user-disabled", "Off.")),
                                 AuthProviderKind::google),
                  [](const AuthFailure& failure) { EXPECT_EQ(failure.kind(), AuthFailure::Kind::userDisabled); });
    const AuthConfigurationFailure configuration("no id token");
    // A failure the flow has already typed is not wrapped again; its detail stays bare, without a
    // code in front.
    expectFailure(mapSignInError(std::make_exception_ptr(configuration), AuthProviderKind::google),
                  [](const AuthFailure& failure) { EXPECT_EQ(failure.detail(), "no id token"); });
    // A host error that says "cancelled" is not the service's cancellation: the browser flow answers none for that.
    expectFailure(mapSignInError(std::make_exception_ptr(MacChannelError("cancelled", "")), AuthProviderKind::google),
                  [](const AuthFailure& failure) { EXPECT_EQ(failure.kind(), AuthFailure::Kind::unknown); });
}

}  // namespace
