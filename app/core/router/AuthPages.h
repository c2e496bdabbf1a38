#pragma once

#include <QString>
#include <QStringList>

namespace vrex {

// The pages of signing in and of its first steps: the redirect decides around them, and the
// extra guards never run on them.
const QStringList& authPages();
bool isAuthPage(const QString& path);

}  // namespace vrex
