/*
 * Turns a preset id and a locale name into the eight texts to show. of() shortens the locale to a
 * language code, picks that language's table, finds the preset's row there and in the English
 * table, and fills each field from the first of the two that has text. The tables are constant and
 * only read, and the result holds its own QStrings.
 */
#include "features/training/domain/copy/PresetLocalizedCopy.h"

#include "features/training/domain/copy/PresetCopyTables.h"

#include <QRegularExpression>

namespace vrex {

namespace {

// Matches exact lower-case codes, so the input has to go through languageOf() first. A code added
// here must also be added to languages(), which is a separate list.
const presetcopy::Table* presetCopyTable(QStringView language)
{
    if (language == u"en") return &presetcopy::english();
    if (language == u"sk") return &presetcopy::slovak();
    if (language == u"cs") return &presetcopy::czech();
    if (language == u"pl") return &presetcopy::polish();
    if (language == u"ru") return &presetcopy::russian();
    if (language == u"uk") return &presetcopy::ukrainian();
    if (language == u"fr") return &presetcopy::french();
    if (language == u"es") return &presetcopy::spanish();
    return nullptr;
}

const presetcopy::Row* presetCopyRow(const presetcopy::Table& table, QStringView presetId)
{
    for (const presetcopy::Row& row : table) {
        if (presetId == QStringView(row.id)) return &row;
    }
    return nullptr;
}

// A null pointer counts as empty too, since fromUtf16() turns it into an empty QString.
QString presetCopyField(const char16_t* own, const char16_t* english)
{
    const QString text = QString::fromUtf16(own);
    return text.isEmpty() ? QString::fromUtf16(english) : text;
}

}  // namespace

const std::vector<QString>& PresetCopyTexts::languages()
{
    static const std::vector<QString> codes{"sk", "en", "cs", "pl", "ru", "uk", "fr", "es"};
    return codes;
}

const std::vector<QString>& PresetCopyTexts::presetIds()
{
    // Built on the first call from the English table, which thus decides the ids and their order.
    static const std::vector<QString> ids = [] {
        std::vector<QString> list;
        for (const presetcopy::Row& row : presetcopy::english()) list.push_back(QString::fromUtf16(row.id));
        return list;
    }();
    return ids;
}

QString PresetCopyTexts::languageOf(QStringView localeName)
{
    QString code = localeName.toString().toLower();
    // Cuts at the first separator: de_de.utf-8 becomes de. With no separator the index is -1 and
    // the code stays whole.
    const qsizetype cut = code.indexOf(QRegularExpression(QStringLiteral("[-_@.]")));
    if (cut >= 0) code.truncate(cut);
    // Codes since replaced.
    if (code == u"iw") return QStringLiteral("he");
    if (code == u"in") return QStringLiteral("id");
    if (code == u"ji") return QStringLiteral("yi");
    if (code == u"jw") return QStringLiteral("jv");
    return code;
}

std::optional<PresetLocalizedCopy> PresetCopyTexts::of(QStringView presetId, QStringView language)
{
    const QString code = languageOf(language);
    const presetcopy::Table* table = presetCopyTable(code);
    if (!table) table = &presetcopy::slovak();
    const presetcopy::Row* row = presetCopyRow(*table, presetId);
    const presetcopy::Row* english = presetCopyRow(presetcopy::english(), presetId);
    // Both rows are dereferenced below, so both must exist.
    if (!row || !english) return std::nullopt;
    return PresetLocalizedCopy{presetCopyField(row->name, english->name),
                               presetCopyField(row->shortName, english->shortName),
                               presetCopyField(row->summary, english->summary),
                               presetCopyField(row->howTo, english->howTo),
                               presetCopyField(row->why, english->why),
                               presetCopyField(row->workCue, english->workCue),
                               presetCopyField(row->restCue, english->restCue),
                               presetCopyField(row->cycleRestCue, english->cycleRestCue)};
}

}  // namespace vrex
