#include "server/commands/ServerCommands.h"

#include "platform/auth/AuthException.h"
#include "platform/auth/postgres/GuardedPgConnection.h"
#include "platform/auth/postgres/PgAccountStore.h"
#include "platform/backend/rules/AppRules.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/ResourcePath.h"
#include "platform/firestore/Value.h"
#include "platform/firestore/Write.h"
#include "platform/firestore/embedded/DatabaseThread.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/firestore/postgres/SharedDocuments.h"

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

namespace vrex::server {

const char* const kServerCommandsUsage =
    "Commands (with the server's settings; each runs once on the database, then exits):\n"
    "  role --email <address> organizer|admin|none   gives the account that role (none: a climber)\n"
    "  accounts list                                 every account: uid, active or disabled, display name\n"
    "  accounts disable --email <address>            the account can no longer sign in or be used\n"
    "  accounts enable --email <address>             it can sign in again\n"
    "An account is found by its e-mail address (any letter case) once it has signed in.\n";

namespace {

constexpr int kCommandDone = 0;
constexpr int kCommandFailed = 1;
constexpr int kCommandWrongArguments = 2;

void commandLine(std::FILE* to, const QString& text)
{
    std::fprintf(to, "%s\n", text.toLocal8Bit().constData());
}

int commandFailed(std::FILE* err, const QString& reason)
{
    commandLine(err, QStringLiteral("vrex-server: ") + reason);
    return kCommandFailed;
}

int commandMisused(std::FILE* err, const QString& reason)
{
    commandLine(err, QStringLiteral("vrex-server: ") + reason);
    std::fputs(kServerCommandsUsage, err);
    return kCommandWrongArguments;
}

// The role as roles/{uid} holds it; empty for none (the document goes).
std::optional<QString> commandRoleNamed(const QString& word)
{
    if (word == QLatin1String("organizer") || word == QLatin1String("admin")) return word;
    if (word == QLatin1String("none")) return QString();
    return std::nullopt;
}

// The account with that address (any case); none with the reason printed.
std::optional<auth::AccountStore::Account> commandAccount(auth::PgAccountStore& accounts, const QString& email,
                                                          std::FILE* err)
{
    const std::optional<auth::AccountStore::Account> found = accounts.findByEmail(email.trimmed());
    // The address is the operator's own typing; it is not repeated, so no log of this keeps it.
    if (!found) commandFailed(err, QStringLiteral("no account has signed in with that e-mail address; nothing was changed"));
    return found;
}

// The server's own check, once the arguments are known to be right: a database without the
// schema (or of a newer server) is not touched. Throws with the reason.
void commandCheckSchema(const ServerSchema& schema, const ServerSettings& settings)
{
    if (!schema.check) throw std::runtime_error("this build of vrex-server knows no database schema");
    schema.check(settings.database);
}

int runRoleCommand(const ServerCommand& command, const ServerSettings& settings, const ServerSchema& schema,
                   std::FILE* out, std::FILE* err)
{
    if (command.words.size() != 2 || command.email.trimmed().isEmpty())
        return commandMisused(err, QStringLiteral("role takes --email <address> and one of organizer, admin or none"));
    const std::optional<QString> role = commandRoleNamed(command.words.at(1));
    if (!role) return commandMisused(err, QStringLiteral("a role is organizer, admin or none"));
    commandCheckSchema(schema, settings);

    auth::PgAccountStore accounts(std::make_shared<auth::GuardedPgConnection>(settings.database));
    const auto account = commandAccount(accounts, command.email, err);
    if (!account) return kCommandFailed;
    const QString uid = account->record.uid;

    // As the backend writes roles (the rules let no client write them), through the document
    // database, so the servers running on it tell their clients' listeners at once.
    const std::shared_ptr<firestore::embedded::EmbeddedBackend> documents =
        firestore::postgres::openSharedBackend(settings.database, backend::rules::appRules());
    const QString path = QStringLiteral("roles/") + firestore::resource_path::requireSegment(uid);
    const firestore::Write write =
        role->isEmpty() ? firestore::Write::remove(path)
                        : firestore::Write::set(path, firestore::ValueMap{{QStringLiteral("role"), firestore::Value(*role)}});
    QString before = QStringLiteral("climber");
    {
        // A one-shot command: nothing else runs on this thread while it waits for the database.
        const firestore::embedded::AllowUiWaitForSetUp theCommandsOwnWait;
        if (const auto stored = documents->document(path)) {
            // Held while its text is read.
            const firestore::Value storedRole = stored->data->value(QStringLiteral("role"));
            if (const QString* text = storedRole.getIf<QString>(); text && commandRoleNamed(*text) && !text->isEmpty())
                before = *text;
        }
        documents->commit({write}, firestore::embedded::Auth::server());
    }
    commandLine(out, QStringLiteral("The account %1 was %2 and is now %3.")
                         .arg(uid, before, role->isEmpty() ? QStringLiteral("climber") : *role));
    return kCommandDone;
}

int runAccountsCommand(const ServerCommand& command, const ServerSettings& settings, const ServerSchema& schema,
                       std::FILE* out, std::FILE* err)
{
    const QString action = command.words.value(1);
    const bool list = action == QLatin1String("list") && command.words.size() == 2 && command.email.isEmpty();
    const bool disable = action == QLatin1String("disable");
    if (!list && ((!disable && action != QLatin1String("enable")) || command.words.size() != 2 || command.email.trimmed().isEmpty()))
        return commandMisused(err, QStringLiteral("accounts takes list, or disable or enable with --email <address>"));
    commandCheckSchema(schema, settings);
    auth::PgAccountStore accounts(std::make_shared<auth::GuardedPgConnection>(settings.database));
    if (list) {
        for (const auth::PgAccountStore::Listing& account : accounts.list()) {
            commandLine(out, QStringLiteral("%1\t%2\t%3")
                                 .arg(account.uid, account.disabled ? QStringLiteral("disabled") : QStringLiteral("active"),
                                      account.displayName.value_or(QString())));
        }
        return kCommandDone;
    }
    const auto account = commandAccount(accounts, command.email, err);
    if (!account) return kCommandFailed;
    if (!accounts.setDisabled(account->record.uid, disable))
        return commandFailed(err, QStringLiteral("the account went away meanwhile; nothing was changed"));
    commandLine(out, QStringLiteral("The account %1 is %2.")
                         .arg(account->record.uid, disable ? QStringLiteral("disabled") : QStringLiteral("active")));
    return kCommandDone;
}

}  // namespace

bool isServerCommand(const QStringList& words)
{
    const QString first = words.value(0);
    return first == QLatin1String("role") || first == QLatin1String("accounts");
}

int runServerCommand(const ServerCommand& command, const ServerSettings& settings, const ServerSchema& schema,
                     std::FILE* out, std::FILE* err)
{
    try {
        if (command.words.value(0) == QLatin1String("role")) return runRoleCommand(command, settings, schema, out, err);
        return runAccountsCommand(command, settings, schema, out, err);
    } catch (const auth::AuthException& e) {
        return commandFailed(err, e.message());
    } catch (const firestore::FirestoreException& e) {
        return commandFailed(err, e.message());
    } catch (const std::exception& e) {
        return commandFailed(err, QString::fromUtf8(e.what()));
    }
}

}  // namespace vrex::server
