#pragma once

#include "platform/backend/http/HttpMessage.h"
#include "platform/storage/ObjectStore.h"
#include "platform/storage/StorageRules.h"

#include <QJsonObject>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vrex::server::files {

// {"code": <HTTP status>, "status": <the store's code>, "message": …}
QJsonObject fileErrorJson(int status, const char* code, const char* message);
// {"error": fileErrorJson(…)} with that status.
backend::HttpResponse fileError(int status, const char* code, const char* message);
// 503: the database is away; the request may be sent again.
backend::HttpResponse fileStoreUnavailable();
// A stored object as a client sees it: its metadata and its download token.
QJsonObject storedObjectJson(const storage::ObjectRecord& record, const QString& bucket);
// Whether the storage rules allow the request now, with the documents they read fetched first
// (without a lookup, rules that read documents refuse).
QCoro::Task<bool> fileRulesAllow(storage::StorageRequest request, storage::StorageDocumentLookup documents);
// Logs a request the storage rules refused (`what`: "read", "list", "delete", "write"), as the
// document database's refusals are logged: whose, what and where, never a token.
void logRefusedFileRequest(const std::optional<QString>& uid, const char* what, const QString& path);

}  // namespace vrex::server::files
