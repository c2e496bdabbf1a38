#pragma once

#include "platform/backend/http/HttpMessage.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <optional>

namespace vrex::backend {

// One call of an embedded function.
struct FunctionCall {
    QString name;
    QJsonObject body;
    HttpHeaders headers;
    std::optional<QString> callerUid;  // from a valid ID token in "Authorization: Bearer …"
};

struct FunctionReply {
    int status = 200;
    QJsonObject body;
};

using FunctionHandler = std::function<QCoro::Task<FunctionReply>(FunctionCall)>;

// The functions the loopback server answers, by name: each either runs here or needs the
// internet (answered "not available offline"). Features register theirs in StandardFunctions.cpp.
class FunctionRegistry {
public:
    struct Entry {
        FunctionHandler handler;  // empty: needs the internet
        bool needsInternet() const { return !handler; }
    };

    void add(const QString& name, FunctionHandler handler);
    void addNeedsInternet(const QString& name);
    const Entry* find(const QString& name) const;
    QStringList names() const;

private:
    std::map<QString, Entry> entries_;
};

}  // namespace vrex::backend
