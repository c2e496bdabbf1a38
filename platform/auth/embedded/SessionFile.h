#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace vrex::auth {

// The app's one signed-in session, kept beside its accounts (owner-only). A server has none: its
// sessions are refresh tokens.
class SessionFile {
public:
    struct Session {
        QString uid;
        QDateTime authTime;  // when the user last proved who they are
    };

    explicit SessionFile(QString folder);

    // Reads the file; a missing or damaged file only means nobody stays signed in.
    void load();

    const std::optional<Session>& session() const { return session_; }
    // Written before it is taken; false when it could not be.
    bool setSession(std::optional<Session> session);

private:
    QString folder_;
    std::optional<Session> session_;
};

}  // namespace vrex::auth
