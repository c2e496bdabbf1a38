/*
 * Builds the message text of each kind of detection failure and hands it to one base constructor,
 * which stores it as UTF-8 in std::runtime_error.
 */
#include "core/holds/detect/HoldDetectErrors.h"

namespace vrex {

HoldDetectError::HoldDetectError(const QString& message) : std::runtime_error(message.toStdString()) {}

// The base is initialised before the members, so the joined text is made while both strings are
// still intact.
HoldDetectChannelError::HoldDetectChannelError(QString code, QString message)
    : HoldDetectError(code + QStringLiteral(": ") + message), code_(std::move(code)), message_(std::move(message))
{
}

HoldDetectChannelMissing::HoldDetectChannelMissing()
    : HoldDetectError(QStringLiteral("no handler for detect on com.vrex.sk/holddetect"))
{
}

HoldDetectNoAnswer::HoldDetectNoAnswer() : HoldDetectError(QStringLiteral("no answer from the network")) {}

HoldDetectReplyError::HoldDetectReplyError(const QString& what)
    : HoldDetectError(QStringLiteral("unreadable detection reply: ") + what)
{
}

HoldDetectImageError::HoldDetectImageError(const QString& what) : HoldDetectError(what) {}

}  // namespace vrex
