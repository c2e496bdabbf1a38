#pragma once

#include "core/platform/mac/MacNative.h"
#include "features/accounts/data/MacGoogleAuth.h"
#include "features/accounts/domain/AuthFailure.h"
#include "platform/async/Completer.h"
#include "platform/backend/http/LoopbackServer.h"
#include "platform/backend/http/RouteHandler.h"
#include "tests/support/AwaitTask.h"

#include <QTcpSocket>
#include <QUrlQuery>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

namespace vrex::testing {

// A token endpoint on the real loopback server that answers as scripted, or never.
class StubTokenEndpoint final : public backend::RouteHandler {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
    };

    std::optional<Answer> answer;  // none: keeps the request waiting for good
    QList<backend::HttpRequest> requests;

    bool accepts(const backend::HttpRequest& request) const override { return request.encodedPath == QLatin1String("/token"); }

    // A request kept waiting fails, as it would with the connection gone: its coroutine ends.
    void endWaits() const { never_.completeError(std::make_exception_ptr(std::runtime_error("the test is over"))); }

    QCoro::Task<backend::HttpResponse> respond(backend::HttpRequest request) override
    {
        requests.append(request);
        if (!answer) {
            const Completer<void> never = never_;
            co_await never.future();
        }
        backend::HttpResponse response;
        response.status = answer->status;
        response.body = answer->body;
        response.setHeader("Content-Type", "application/json; charset=utf-8");
        co_return response;
    }

private:
    Completer<void> never_;
};

// The server with the stub token endpoint on a free port.
struct StubTokenServer {
    StubTokenServer()
    {
        server.addHandler(endpoint);
        listening = server.listenOn(0);
    }
    ~StubTokenServer() { endpoint->endWaits(); }
    StubTokenServer(const StubTokenServer&) = delete;
    StubTokenServer& operator=(const StubTokenServer&) = delete;

    QUrl tokenUrl() const { return QUrl(server.baseUrl().toString() + QStringLiteral("/token")); }

    // Connections from clients that are still open on the server's side.
    int openConnections() const
    {
        int open = 0;
        for (const QTcpSocket* socket : server.findChildren<QTcpSocket*>()) {
            if (socket->state() == QAbstractSocket::ConnectedState) ++open;
        }
        return open;
    }

    backend::LoopbackServer server;
    std::shared_ptr<StubTokenEndpoint> endpoint = std::make_shared<StubTokenEndpoint>();
    bool listening = false;
};

// The decoded value of a query parameter.
inline QString queryParameter(const QUrl& url, const QString& name)
{
    return QUrlQuery(url).queryItemValue(name, QUrl::FullyDecoded);
}

// How a sign-in run ended, as one comparable text: "none", "credential(<id>, <access>)", the
// failure's text form ("AuthNetworkFailure(…)"), or "other: <what>" for any other error.
inline QString outcomeOf(const std::optional<auth::AuthCredential>& credential, std::exception_ptr error)
{
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const AuthFailure& failure) {
            return failure.toString();
        } catch (const std::exception& other) {
            return QStringLiteral("other: ") + QString::fromUtf8(other.what());
        } catch (...) {
            return QStringLiteral("other: (not a standard exception)");
        }
    }
    if (!credential) return QStringLiteral("none");
    return QStringLiteral("credential(%1, %2)").arg(credential->idToken, credential->accessToken);
}

}  // namespace vrex::testing
