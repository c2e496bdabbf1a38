#pragma once

#include <QString>
#include <QStringView>

namespace vrex::backend {

// Text made safe for HTML content and quoted attribute values: & < > " ' become entities.
// Everything a page of ours shows that came from outside goes through this.
QString escapeHtml(QStringView text);

}  // namespace vrex::backend
