#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace vrex {

// One run of a sentence, bold or plain.
struct TextRun {
    QString text;
    bool bold = false;

    bool operator==(const TextRun&) const = default;
};

// The text cut into runs in which the first occurrence of each part is bold. A part that is empty,
// does not occur, or whose first occurrence overlaps one taken before it, stays plain.
std::vector<TextRun> emphasize(const QString& text, const QStringList& parts);

}  // namespace vrex
