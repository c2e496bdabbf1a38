/*
 * Defines the channels' log category and reads the decoded-size limit from the environment,
 * falling back to the default when the variable is unset, blank or unusable.
 */
#include "platform/channels/MessageLimit.h"

#include "platform/channels/ChannelsLogging.h"

namespace vrex::channels {

Q_LOGGING_CATEGORY(lcChannels, "vrex.channels", QtWarningMsg)

std::size_t decodedMessageLimitSetting()
{
    const QString value = qEnvironmentVariable("VREX_CHANNEL_MESSAGE_LIMIT").trimmed();
    if (value.isEmpty()) return kDefaultDecodedMessageLimit;
    bool ok = false;
    const qulonglong bytes = value.toULongLong(&ok);
    // Zero would leave no room for any value; "64M" fails too, as units are not parsed.
    if (!ok || bytes == 0) {
        qCWarning(lcChannels) << "VREX_CHANNEL_MESSAGE_LIMIT is not a positive number of bytes; using"
                              << kDefaultDecodedMessageLimit;
        return kDefaultDecodedMessageLimit;
    }
    return static_cast<std::size_t>(bytes);
}

}  // namespace vrex::channels
