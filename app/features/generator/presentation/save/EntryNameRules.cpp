#include "features/generator/presentation/save/EntryNameRules.h"

namespace vrex {

QString cleanEntryName(const QString& text)
{
    QString clean = text.simplified();
    if (clean.size() > kEntryNameMaxLength) {
        int length = kEntryNameMaxLength;
        // A character outside the basic plane takes two units: keep both or neither.
        if (clean.at(length - 1).isHighSurrogate()) --length;
        clean.truncate(length);
        clean = clean.trimmed();
    }
    return clean;
}

bool commitEntryName(GeneratorEntry& entry, const QString& text)
{
    const QString clean = cleanEntryName(text);
    if (clean.isEmpty() || clean == entry.name) return false;
    entry.name = clean;
    return true;
}

}  // namespace vrex
