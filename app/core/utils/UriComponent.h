#pragma once

#include <QString>

namespace vrex {

// The text as one URI component, as the web's encodeURIComponent writes it: letters, digits and
// - _ . ! ~ * ' ( ) stay as they are, every other character becomes %XX of its UTF-8 bytes (a blank
// "%20", never "+"), so a component never ends its query value, path segment or fragment early.
QString uriComponent(const QString& text);

// "mailto:<address>?subject=…&body=…", the subject and the body each one URI component; line
// breaks of the body stay as they are written ("%0A" for "\n").
QString mailLink(const QString& address, const QString& subject, const QString& body);

}  // namespace vrex
