#pragma once

#include <QUrl>

namespace vrex {

// Whether an update may be fetched from the address: https with a host, or plain http to this
// machine only (127.0.0.1 or localhost, where nothing travels over a network).
bool isAllowedUpdateAddress(const QUrl& url);

}  // namespace vrex
