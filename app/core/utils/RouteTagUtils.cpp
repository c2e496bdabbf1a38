/*
 * Resolves the many spellings of a route tag to one table row, which supplies both the stored form
 * and the translated label. Two indexes over the table are built on first use, one keyed by
 * Cyrillic text and one by compact Latin form, and a lookup tries them in that order. A tag found
 * in neither passes through unchanged. The generator tag has no row and is recognised by direct
 * comparison.
 */
#include "core/utils/RouteTagUtils.h"

#include <QHash>

namespace vrex {

namespace {

// A new value needs a row in rows() and a case in labelOf; without the case its label would be
// empty.
enum class Tag { Overhang, Crimp, Jug, Sloper, Mantle, Dynamic, Pinch, Pocket, Footwork };

// Aliases must be written as the lookup produces them: Cyrillic ones in lower case with inner
// spaces kept, Latin ones already in compact form. An alias in any other form would never match.
struct TagRow {
    Tag tag;
    // The spelling canonical() returns, which can differ from the enum name: Overhang is stored as
    // "Previs".
    const char16_t* stored;
    std::vector<const char16_t*> cyrillic;
    std::vector<const char*> latin;
};

// The indexes hold pointers into this vector, so it must stay unchanged once built; being a const
// static, it outlives each lookup.
const std::vector<TagRow>& rows()
{
    static const std::vector<TagRow> table{
        {Tag::Overhang, u"Previs", {u"нависание", u"нависання"}, {"previs", "okap", "devers", "extraplomo", "overhang"}},
        {Tag::Crimp, u"Crimp", {u"кримп"}, {"crimp", "lista", "krimp", "krawedziowka", "reglette"}},
        {Tag::Jug, u"Madlo", {u"джаг"}, {"madlo", "dzug", "bac", "jarra", "jug"}},
        {Tag::Sloper, u"Sloper", {u"слопер"}, {"sloper", "oblina", "galette"}},
        {Tag::Mantle, u"Mantel", {u"мантл"}, {"mantel", "mantl", "lolotte", "mantle"}},
        {Tag::Dynamic,
         u"Dynamické",
         {u"динамика", u"динамічне"},
         {"dynamicke", "dynamiczne", "dynamique", "dinamico", "dyno", "dynamickeho", "dynamic"}},
        {Tag::Pinch, u"Pinch", {u"пинч", u"пінч"}, {"pinch", "stisk", "szczypta", "pince", "pellizco"}},
        {Tag::Pocket, u"Pocket", {u"дырка", u"покет"}, {"pocket", "diera", "dira", "dziurka", "trou", "bolsillo"}},
        {Tag::Footwork,
         u"Práca nôh",
         {u"работа ногами", u"робота ніг"},
         {"pracanoh", "pracenohama", "pracanog", "travaildespieds", "trabajodepies", "footwork"}},
    };
    return table;
}

// An alias listed in two rows would lead to the later one, since insert replaces the earlier
// value.
const QHash<QString, const TagRow*>& cyrillicAliases()
{
    static const QHash<QString, const TagRow*> map = [] {
        QHash<QString, const TagRow*> m;
        for (const TagRow& row : rows()) {
            for (const char16_t* alias : row.cyrillic) m.insert(QString::fromUtf16(alias), &row);
        }
        return m;
    }();
    return map;
}

const QHash<QString, const TagRow*>& latinAliases()
{
    static const QHash<QString, const TagRow*> map = [] {
        QHash<QString, const TagRow*> m;
        for (const TagRow& row : rows()) {
            for (const char* alias : row.latin) m.insert(QString::fromLatin1(alias), &row);
        }
        return m;
    }();
    return map;
}

const TagRow* rowOf(const QString& tag)
{
    // Cyrillic is matched on the uncompacted text because compactForm drops those letters and
    // would leave nothing to look up.
    if (const auto it = cyrillicAliases().constFind(tag.trimmed().toLower()); it != cyrillicAliases().constEnd()) {
        return *it;
    }
    // "Práca nôh" compacts to "pracanoh", an alias of the Footwork row. Stored spellings are not
    // indexed by themselves, so each row also has to list the compact form of its own.
    if (const auto it = latinAliases().constFind(RouteTagUtils::compactForm(tag)); it != latinAliases().constEnd()) {
        return *it;
    }
    return nullptr;
}

QString labelOf(const RouteTagStrings& s, Tag tag)
{
    switch (tag) {
    case Tag::Overhang:
        return s.tagOverhang();
    case Tag::Crimp:
        return s.tagCrimp();
    case Tag::Jug:
        return s.tagJug();
    case Tag::Sloper:
        return s.tagSloper();
    case Tag::Mantle:
        return s.tagMantle();
    case Tag::Dynamic:
        return s.tagDynamic();
    case Tag::Pinch:
        return s.tagPinch();
    case Tag::Pocket:
        return s.tagPocket();
    case Tag::Footwork:
        return s.tagFootwork();
    }
    return {};
}

}  // namespace

const QStringList& RouteTagUtils::canonicalTags()
{
    static const QStringList tags = [] {
        QStringList list;
        for (const TagRow& row : rows()) list << QString::fromUtf16(row.stored);
        return list;
    }();
    return tags;
}

bool RouteTagUtils::isGeneratorTag(const QString& tag) { return tag.trimmed() == generatorTag; }

// Two buckets keep the relative order within each group, and duplicates stay: "✨", "Crimp",
// "Pinch" becomes "Crimp", "Pinch", "✨".
QStringList RouteTagUtils::ordered(const QStringList& tags)
{
    QStringList plain;
    QStringList generated;
    for (const QString& tag : tags) (isGeneratorTag(tag) ? generated : plain) << tag;
    return plain + generated;
}

QString RouteTagUtils::compactForm(const QString& tag)
{
    // Keys are single lower-case code units, hence the lowering first. A letter written as a base
    // plus a combining accent needs no entry: the base passes the filter below and the accent is
    // dropped.
    static const QHash<char16_t, char16_t> bases{
        {u'á', u'a'}, {u'ä', u'a'}, {u'č', u'c'}, {u'ď', u'd'}, {u'é', u'e'}, {u'í', u'i'},
        {u'ĺ', u'l'}, {u'ľ', u'l'}, {u'ň', u'n'}, {u'ó', u'o'}, {u'ô', u'o'}, {u'ŕ', u'r'},
        {u'š', u's'}, {u'ť', u't'}, {u'ú', u'u'}, {u'ý', u'y'}, {u'ž', u'z'},
    };
    QString out;
    for (QChar c : tag.trimmed().toLower()) {
        const char16_t base = bases.value(c.unicode(), c.unicode());
        if ((base >= u'a' && base <= u'z') || (base >= u'0' && base <= u'9')) out.append(QChar(base));
    }
    return out;
}

QString RouteTagUtils::canonical(const QString& tag)
{
    const TagRow* row = rowOf(tag);
    return row ? QString::fromUtf16(row->stored) : tag;
}

// The generator tag is tested first because rowOf does not know it and the symbol itself would be
// returned as the label.
QString RouteTagUtils::localizedLabel(const RouteTagStrings& strings, const QString& tag)
{
    if (isGeneratorTag(tag)) return strings.routeGeneratorTag();
    if (const TagRow* row = rowOf(tag)) return labelOf(strings, row->tag);
    return tag;
}

}  // namespace vrex
