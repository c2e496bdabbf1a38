/*
 * Runs the operator's role and accounts commands on the server's database and turns each outcome
 * into an exit code. runServerCommand picks the command by its first word and catches what it
 * throws. A command judges its arguments first, then has the schema checked, and after that opens
 * connections and writes, so a mistyped command leaves the database alone. Two stores are
 * involved: PgLocalAccounts holds sign-in accounts, keyed by subject and present before their
 * first use, while PgAccountStore holds accounts that have signed in, keyed by uid. Answers go to
 * `out`, reasons and usage to `err`.
 */
#include "server/commands/ServerCommands.h"

#include "platform/auth/AuthException.h"
#include "platform/auth/postgres/GuardedPgConnection.h"
#include "platform/auth/postgres/PgAccountStore.h"
#include "platform/backend/identity/IdentityProvider.h"
#include "platform/backend/identity/postgres/PgLocalAccounts.h"
#include "platform/backend/identity/postgres/PgSignInFlows.h"
#include "platform/backend/rules/AppRules.h"
#include "platform/clock/Clock.h"
#include "platform/crypto/PasswordHash.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/ResourcePath.h"
#include "platform/firestore/Value.h"
#include "platform/firestore/Write.h"
#include "platform/firestore/embedded/DatabaseThread.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/firestore/postgres/SharedDocuments.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

namespace vrex::server {

// The extern declaration in the header gives this constant external linkage; without that include
// it would be private to this translation unit. The 7 days and 1 day are written by hand, here and
// in the printed answers, while commandLinkFor takes the real lifetimes from IdentityProvider's
// constants, so they have to change together.
const char* const kServerCommandsUsage =
    "Commands (with the server's settings; each runs once on the database, then exits):\n"
    "  role --email <address> organizer|admin|none   gives the account that role (none: a climber)\n"
    "  accounts list                                 every account: uid, active or disabled, display name\n"
    "                                                (accounts not signed in yet: \"-\", invited or set up)\n"
    "  accounts add --email <address> [--name <name>] [--password-stdin]\n"
    "                                                makes a sign-in account and prints its invitation\n"
    "                                                link (valid 7 days); with --password-stdin it reads\n"
    "                                                the password from standard input instead\n"
    "  accounts invite --email <address>             a new invitation link for an account not set up\n"
    "  accounts reset-password --email <address>     a link that sets a new password (valid 1 day)\n"
    "  accounts disable --email <address>            the account can no longer sign in or be used\n"
    "  accounts enable --email <address>             it can sign in again\n"
    "An account is found by its e-mail address (any letter case). A printed link is a secret: whoever\n"
    "opens it sets the account's password, so hand it only to its person. Nothing else printed is one;\n"
    "a password is never taken from the command line.\n";

namespace {

// The exit codes scripts see. Wrong arguments have their own code, returned through
// commandMisused, so a caller can tell a mistyped command from one that was understood but failed.
constexpr int kCommandDone = 0;
constexpr int kCommandFailed = 1;
constexpr int kCommandWrongArguments = 2;

void commandLine(std::FILE* to, const QString& text)
{
    // The text is an argument and not the format string, because a fully encoded link may hold
    // percent signs that fprintf would read as conversions.
    std::fprintf(to, "%s\n", text.toLocal8Bit().constData());
}

// Prints the reason and returns the exit code in one step, so callers can write "return
// commandFailed(...)". commandAccount uses it just for the message and drops the code.
int commandFailed(std::FILE* err, const QString& reason)
{
    commandLine(err, QStringLiteral("vrex-server: ") + reason);
    return kCommandFailed;
}

// For arguments that cannot be run as given: the usage text follows the reason, and the code is 2
// instead of 1.
int commandMisused(std::FILE* err, const QString& reason)
{
    commandLine(err, QStringLiteral("vrex-server: ") + reason);
    std::fputs(kServerCommandsUsage, err);
    return kCommandWrongArguments;
}

// The role as roles/{uid} holds it; empty for none (the document goes).
std::optional<QString> commandRoleNamed(const QString& word)
{
    // Three results come out of here: "admin" gives "admin", "none" gives an empty string that
    // means removing the role, and an unknown word such as "Admin" gives nullopt, since the
    // comparison is case-sensitive.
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
    // The reason is already printed when this is empty, so the caller just returns kCommandFailed
    // and adds no second message.
    return found;
}

// The server's own check, once the arguments are known to be right: a database without the
// schema (or of a newer server) is not touched. Throws with the reason.
void commandCheckSchema(const ServerSchema& schema, const ServerSettings& settings)
{
    // Without a check to call there is no telling whether the database fits, so the command stops
    // here. runServerCommand prints the text and returns 1.
    if (!schema.check) throw std::runtime_error("this build of vrex-server knows no database schema");
    schema.check(settings.database);
}

// Looks up the uid by e-mail address, reads the stored role for the report, then writes or removes
// roles/{uid}. The account must have signed in before, because the document is named by its uid.
int runRoleCommand(const ServerCommand& command, const ServerSettings& settings, const ServerSchema& schema,
                   std::FILE* out, std::FILE* err)
{
    // Two words are expected, the command itself and the role: "role admin" passes, while "role"
    // alone or "role admin none" is refused.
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
    // An account without a role has no document, so "none" becomes a remove. For "admin" the write
    // sets a map with the single field "role" holding "admin".
    const firestore::Write write =
        role->isEmpty() ? firestore::Write::remove(path)
                        : firestore::Write::set(path, firestore::ValueMap{{QStringLiteral("role"), firestore::Value(*role)}});
    // Stands when there is no document, or when its "role" is not text or not a word
    // commandRoleNamed knows.
    QString before = QStringLiteral("climber");
    {
        // A one-shot command: nothing else runs on this thread while it waits for the database.
        const firestore::embedded::AllowUiWaitForSetUp theCommandsOwnWait;
        // Read before the commit, since afterwards the former role is gone and the answer could
        // not name it.
        if (const auto stored = documents->document(path)) {
            // Held while its text is read.
            const firestore::Value storedRole = stored->data->value(QStringLiteral("role"));
            if (const QString* text = storedRole.getIf<QString>(); text && commandRoleNamed(*text) && !text->isEmpty())
                before = *text;
        }
        // Committed with the server's authority, as the rules would refuse this write from a
        // client. The write is sent even if the role is the one already stored.
        documents->commit({write}, firestore::embedded::Auth::server());
    }
    commandLine(out, QStringLiteral("The account %1 was %2 and is now %3.")
                         .arg(uid, before, role->isEmpty() ? QStringLiteral("climber") : *role));
    return kCommandDone;
}

bool commandPlausibleEmail(const QString& email)
{
    static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+\\z"));
    return email.size() <= backend::LocalAccounts::kMaxEmailLength && pattern.match(email).hasMatch();
}

// The password on standard input: its first line, without the line's end.
std::optional<QString> commandPasswordFrom(std::FILE* in)
{
    // Bytes are gathered raw and decoded once the line is complete, because a UTF-8 character may
    // span several of them.
    QByteArray line;
    // The variable is an int so that EOF stays distinct from the byte 0xFF. Input that ends
    // without a newline still counts as a line, and empty input gives an empty password, not
    // nullopt.
    for (int c = std::fgetc(in); c != EOF && c != '\n'; c = std::fgetc(in)) {
        line += static_cast<char>(c);
        // A coarse cap in bytes, four for each unit of the limit because UTF-8 needs at most four
        // per character. It keeps endless input from filling memory; the finer judgement is left
        // to passwordProblem.
        if (line.size() > 4 * backend::IdentityProvider::kMaxPasswordLength) return std::nullopt;
    }
    // Input with Windows line ends leaves a carriage return before the newline, which would
    // otherwise become part of the password.
    if (line.endsWith('\r')) line.chop(1);
    return QString::fromUtf8(line);
}

// A fresh one-time link for the account, kept as its digest until it expires.
QUrl commandLinkFor(const ServerSettings& settings, const QString& subject, backend::SignInFlows::Kind kind)
{
    // Asked before the token is stored, so settings without a usable address leave no link behind
    // that could not be printed.
    const std::optional<QUrl> base = settings.publicBaseUrl();
    if (!base)
        throw std::runtime_error("the server's address cannot be told from the settings: set publicHosts (with the "
                                 "port clients use) or a fixed port and address");
    const QString token = backend::IdentityProvider::newLinkToken();
    const std::chrono::seconds lifetime = kind == backend::SignInFlows::Kind::invitation
                                              ? backend::IdentityProvider::kInvitationLifetime
                                              : backend::IdentityProvider::kPasswordResetLifetime;
    backend::PgSignInFlows flows(std::make_shared<auth::GuardedPgConnection>(settings.database));
    // The stored data is a small JSON object such as {"subject":"..."}, which ties the link to its
    // account. The expiry comes from the process's clock in UTC plus the lifetime: 7 days add
    // 604800 seconds.
    flows.putNow(kind, token, QJsonDocument(QJsonObject{{QStringLiteral("subject"), subject}}).toJson(QJsonDocument::Compact),
                 clock::Clock::current().now().toUTC().addSecs(lifetime.count()), backend::IdentityProvider::kMaxLinks);
    // The plain token leaves this function inside the URL alone. As the database keeps its digest,
    // a lost link cannot be printed again and a new one has to be made.
    return backend::IdentityProvider::linkUrl(*base, kind, token);
}

// Makes the account with a password hash, or with an empty hash and an invitation link. Everything
// that can be judged from the arguments, the password and the settings comes before addNow, the
// first write.
int runAddAccountCommand(const ServerCommand& command, const ServerSettings& settings, const ServerSchema& schema,
                         std::FILE* out, std::FILE* err, std::FILE* in)
{
    const QString email = command.email.trimmed();
    QString name = command.name.trimmed();
    if (!commandPlausibleEmail(email)) return commandMisused(err, QStringLiteral("accounts add takes --email <address>"));
    // Control characters are refused because accounts list prints one tab-separated row per
    // account, and a tab or newline in a name would break the row.
    if (name.size() > backend::LocalAccounts::kMaxNameLength ||
        std::any_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; }))
        return commandMisused(err, QStringLiteral("a name has at most %1 characters, none a control character")
                                       .arg(backend::LocalAccounts::kMaxNameLength));
    // Without a name the account has none until its invitation sets one (the address is no name:
    // listings would show it).
    QByteArray hash;
    if (command.passwordFromStdin) {
        // An empty result means the input passed the byte cap. It becomes a non-empty problem
        // below, so the password is dereferenced for hashing just when there is one.
        const std::optional<QString> password = commandPasswordFrom(in);
        const QString problem = password ? backend::IdentityProvider::passwordProblem(*password, email)
                                         : QStringLiteral("the password is too long");
        // This returns 1 and not 2: the arguments were right, it is the password that was refused.
        if (!problem.isEmpty()) return commandFailed(err, problem + QStringLiteral(" Nothing was changed."));
        const std::optional<QByteArray> made = crypto::hashPassword(*password, crypto::PasswordCost::interactive());
        if (!made) return commandFailed(err, QStringLiteral("the password could not be hashed; nothing was changed"));
        hash = *made;
    }
    commandCheckSchema(schema, settings);
    // The link's base is checked before anything is written.
    if (!command.passwordFromStdin && !settings.publicBaseUrl())
        throw std::runtime_error("the server's address cannot be told from the settings: set publicHosts (with the "
                                 "port clients use) or a fixed port and address");
    backend::PgLocalAccounts people(std::make_shared<auth::GuardedPgConnection>(settings.database));
    // An empty hash marks an account without a password, which is what lets its invitation be
    // renewed later. No account in the result means the address is taken.
    const backend::LocalAccounts::Created created = people.addNow(name, email, hash);
    if (!created.account)
        return commandFailed(err, QStringLiteral("an account has that e-mail address already; nothing was changed"));
    if (command.passwordFromStdin) {
        commandLine(out, QStringLiteral("The account is made; it signs in with its e-mail address and that password."));
        return kCommandDone;
    }
    // The account has to exist first, since the link is stored with the subject that addNow
    // returned.
    const QUrl link = commandLinkFor(settings, created.account->subject, backend::SignInFlows::Kind::invitation);
    commandLine(out, QStringLiteral("The account is made. Its invitation link (valid 7 days, once; hand it only to its "
                                    "person):"));
    // Fully encoded and on a line of its own, so the link can be copied or picked out by a script
    // as it stands.
    commandLine(out, link.toString(QUrl::FullyEncoded));
    return kCommandDone;
}

// Serves both invite and reset-password, which differ in the kind of link, its lifetime and the
// test for an existing password. It searches the sign-in accounts, so an invited person who has no
// uid yet is found too.
int runLinkCommand(const ServerCommand& command, const ServerSettings& settings, const ServerSchema& schema,
                   std::FILE* out, std::FILE* err, backend::SignInFlows::Kind kind)
{
    const bool invitation = kind == backend::SignInFlows::Kind::invitation;
    // Options that belong to accounts add are refused here instead of being ignored, so the
    // operator does not believe a name or password was taken.
    if (command.words.size() != 2 || command.email.trimmed().isEmpty() || command.passwordFromStdin || !command.name.isEmpty())
        return commandMisused(err, QStringLiteral("accounts %1 takes --email <address>")
                                       .arg(invitation ? QStringLiteral("invite") : QStringLiteral("reset-password")));
    commandCheckSchema(schema, settings);
    backend::PgLocalAccounts people(std::make_shared<auth::GuardedPgConnection>(settings.database));
    const std::optional<backend::LocalAccounts::Account> account = people.findByEmailNow(command.email);
    if (!account) return commandFailed(err, QStringLiteral("no sign-in account has that e-mail address; nothing was changed"));
    // An invitation is for an account still without a password. There is no matching test the
    // other way: reset-password also makes a link when none is set.
    if (invitation && account->hasPassword)
        return commandFailed(err, QStringLiteral("the account is set up already: use accounts reset-password"));
    const QUrl link = commandLinkFor(settings, account->subject, kind);
    commandLine(out, invitation ? QStringLiteral("The invitation link (valid 7 days, once; hand it only to its person):")
                                : QStringLiteral("The password reset link (valid 1 day, once; hand it only to its person):"));
    commandLine(out, link.toString(QUrl::FullyEncoded));
    return kCommandDone;
}

int runAccountsCommand(const ServerCommand& command, const ServerSettings& settings, const ServerSchema& schema,
                       std::FILE* out, std::FILE* err, std::FILE* in)
{
    // value() gives an empty string when the word is missing, so a bare "accounts" matches no
    // action and ends at the usage text.
    const QString action = command.words.value(1);
    if (action == QLatin1String("add")) {
        if (command.words.size() != 2) return commandMisused(err, QStringLiteral("accounts add takes --email <address>"));
        return runAddAccountCommand(command, settings, schema, out, err, in);
    }
    if (action == QLatin1String("invite")) return runLinkCommand(command, settings, schema, out, err, backend::SignInFlows::Kind::invitation);
    if (action == QLatin1String("reset-password"))
        return runLinkCommand(command, settings, schema, out, err, backend::SignInFlows::Kind::passwordReset);
    // An address makes this false, so "accounts list --email ..." falls through to the refusal
    // below instead of listing everyone.
    const bool list = action == QLatin1String("list") && command.words.size() == 2 && command.email.isEmpty();
    const bool disable = action == QLatin1String("disable");
    // What is left by now must be a proper list, disable or enable. For "accounts enable" with an
    // address, list and disable are both false but the action matches, so it passes; an unknown
    // action fails that same part and is refused.
    if (!command.name.isEmpty() || command.passwordFromStdin ||
        (!list && ((!disable && action != QLatin1String("enable")) || command.words.size() != 2 || command.email.trimmed().isEmpty())))
        return commandMisused(err, QStringLiteral("accounts takes list, add, invite, reset-password, or disable or enable "
                                                  "with --email <address>"));
    commandCheckSchema(schema, settings);
    auth::PgAccountStore accounts(std::make_shared<auth::GuardedPgConnection>(settings.database));
    backend::PgLocalAccounts people(std::make_shared<auth::GuardedPgConnection>(settings.database));
    if (list) {
        for (const auth::PgAccountStore::Listing& account : accounts.list()) {
            // Giving all values to one arg() call replaces them in a single pass, so a display
            // name that contains "%1" is printed as it is. A missing display name leaves the last
            // column empty.
            commandLine(out, QStringLiteral("%1\t%2\t%3")
                                 .arg(account.uid, account.disabled ? QStringLiteral("disabled") : QStringLiteral("active"),
                                      account.displayName.value_or(QString())));
        }
        // The sign-in accounts nobody has used yet have no uid.
        for (const backend::PgLocalAccounts::Unused& unused : people.notSignedInNow()) {
            // The "-" fills the uid column, so these rows keep the same three columns. Disabled is
            // tested first and hides whether a password was set.
            commandLine(out, QStringLiteral("-\t%1\t%2")
                                 .arg(unused.disabled      ? QStringLiteral("disabled")
                                      : unused.hasPassword ? QStringLiteral("set up, not signed in yet")
                                                           : QStringLiteral("invited"),
                                      unused.name));
        }
        return kCommandDone;
    }
    // Both sides: the sign-in page refuses the disabled person's password, the sign-in service
    // their tokens.
    const std::optional<backend::LocalAccounts::Account> person = people.findByEmailNow(command.email);
    const std::optional<auth::AccountStore::Account> account = accounts.findByEmail(command.email.trimmed());
    // One side is enough. A person invited but not signed in has no uid yet, and an account may
    // exist without a sign-in account of this server.
    if (!person && !account) {
        return commandFailed(err, QStringLiteral("no account has that e-mail address; nothing was changed"));
    }
    if (person && !people.setDisabledNow(person->subject, disable))
        return commandFailed(err, QStringLiteral("the account went away meanwhile; nothing was changed"));
    if (account && !accounts.setDisabled(account->record.uid, disable))
        return commandFailed(err, QStringLiteral("the account went away meanwhile; nothing was changed"));
    // The uid names the account, with a placeholder if there is none, because the address is not
    // to be printed.
    commandLine(out, QStringLiteral("The account %1 is %2.")
                         .arg(account ? account->record.uid : QStringLiteral("(not signed in yet)"),
                              disable ? QStringLiteral("disabled") : QStringLiteral("active")));
    return kCommandDone;
}

}  // namespace

// Looks at the first word alone, so "role" without its arguments still counts as a command and
// gets the usage text instead of starting the server. An empty list gives false.
bool isServerCommand(const QStringList& words)
{
    const QString first = words.value(0);
    return first == QLatin1String("role") || first == QLatin1String("accounts");
}

// Call it once isServerCommand has said yes: a first word other than "role" is handled as accounts
// without another look. Exceptions from the stores, the schema check or the link end here as exit
// code 1 with their message.
int runServerCommand(const ServerCommand& command, const ServerSettings& settings, const ServerSchema& schema,
                     std::FILE* out, std::FILE* err, std::FILE* in)
{
    try {
        if (command.words.value(0) == QLatin1String("role")) return runRoleCommand(command, settings, schema, out, err);
        // A null `in` means standard input, so callers without a stream of their own may pass
        // nullptr.
        return runAccountsCommand(command, settings, schema, out, err, in ? in : stdin);
    } catch (const auth::AuthException& e) {
        return commandFailed(err, e.message());
    } catch (const firestore::FirestoreException& e) {
        // Handlers are tried in order, so the general std::exception one has to stay last.
        return commandFailed(err, e.message());
    } catch (const std::exception& e) {
        return commandFailed(err, QString::fromUtf8(e.what()));
    }
}

}  // namespace vrex::server
