/*
 * Finds the characters that steer text direction and removes them, leaving text without any as it
 * is.
 */
#include "platform/text/DirectionControls.h"

namespace vrex::text {

bool isDirectionControl(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

QString withoutDirectionControls(const QString& text)
{
    qsizetype first = 0;
    while (first < text.size() && !isDirectionControl(text.at(first))) ++first;
    // Text with no control returns here without being rebuilt.
    if (first == text.size()) return text;
    QString clean = text.left(first);
    clean.reserve(text.size());
    // The character at first is itself a control, so copying resumes after it.
    for (qsizetype i = first + 1; i < text.size(); ++i) {
        if (!isDirectionControl(text.at(i))) clean.append(text.at(i));
    }
    return clean;
}

}  // namespace vrex::text
