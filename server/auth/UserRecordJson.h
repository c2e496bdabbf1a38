#pragma once

#include "platform/auth/UserRecord.h"

#include <QJsonObject>

#include <optional>

namespace vrex::server {

// A user's record as the token routes send it: texts absent when unset, times in milliseconds
// since the epoch, the provider identities in their order.
QJsonObject userRecordToJson(const auth::UserRecord& user);
// The record back from that form; none when it is not one.
std::optional<auth::UserRecord> userRecordFromJson(const QJsonObject& json);

}  // namespace vrex::server
