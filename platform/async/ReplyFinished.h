#pragma once

// Awaiting the end of a network reply, once. QCoro's own awaiter of a reply resumes its coroutine on
// every `finished`, and a reply aborted after its error (a client closing while the answer is under
// way) emits it twice: the second would resume a coroutine that has already ended. The signal
// awaiter disconnects at the first.
#include <QNetworkReply>
#include <QPointer>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

namespace vrex::async {

// Ends when the reply has finished, however it finished (at once when it is gone or done).
inline QCoro::Task<> replyFinished(QPointer<QNetworkReply> reply)
{
    if (reply && !reply->isFinished()) co_await qCoro(reply.data(), &QNetworkReply::finished);
}

}  // namespace vrex::async
