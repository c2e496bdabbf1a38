#pragma once

#include "platform/auth/UserRecord.h"

#include <QJsonObject>

#include <optional>

namespace vrex::auth {

// A user's record as vrex-server's token routes send it: texts absent when unset, times in
// milliseconds since the epoch, the provider identities in their order.
QJsonObject userRecordToJson(const UserRecord& user);
// The record back from that form; none when it is not one.
std::optional<UserRecord> userRecordFromJson(const QJsonObject& json);

}  // namespace vrex::auth
