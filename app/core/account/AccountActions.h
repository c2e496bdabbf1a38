#pragma once

// What other areas may ask of the signed-in account: sign out, write the profile and its photo, the
// sign-in side of deleting the account, and the accounts feature's own sheet and guide. Core
// declares them; the accounts feature gives the body (accountSessionOverrides), so no other feature
// includes it.
#include "core/account/ProfileChanges.h"
#include "platform/providers/Providers.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

class QWidget;

namespace vrex {

class AccountDeletionAuth;

class AccountActions {
public:
    virtual ~AccountActions() = default;

    // The whole sign-out sequence (presence, crash reporter, push, the service); a failing step
    // ends it and reaches the caller.
    virtual QCoro::Task<> signOut() = 0;

    // Merges the changes into users/{uid}: blank texts delete their field, the bio keeps its first
    // 200 characters; the sign-in display name follows a changed name.
    virtual QCoro::Task<> updateProfile(QString uid, ProfileChanges changes) = 0;
    // Uploads the picked photo (a JPEG file) as the user's avatar and stores its URL; the new URL.
    virtual QCoro::Task<QString> uploadAvatar(QString uid, QString pickedFilePath) = 0;
    // Removes the profile photo.
    virtual QCoro::Task<> removeAvatar(QString uid) = 0;

    // The sign-in side of deleting the account (re-authentication, token revocation, sign-out).
    virtual std::shared_ptr<AccountDeletionAuth> deletionAuth() = 0;

    // Opens the sheet of the linked sign-in accounts over the window of `context`; completes when it
    // is closed.
    virtual QCoro::Task<> showLinkedAccounts(QWidget* context) = 0;
    // Pushes the welcome guide in its reopened form (with a way back) on the root navigator.
    virtual void openWelcomeGuide(QWidget* context) = 0;
};

// The session's account actions. Fails loudly when read without the accounts feature's body.
extern const providers::Provider<std::shared_ptr<AccountActions>> accountActionsProvider;

}  // namespace vrex
