#include "core/walls/sectors/SectorSlug.h"

namespace vrex {

namespace {

// The Slovak and Czech letters with marks, and at the same positions the letters without them.
const QString& sectorSlugMarked()
{
    static const QString letters = QStringLiteral("áäčďéěíĺľňóôŕřšťúůýžÁÄČĎÉĚÍĹĽŇÓÔŔŘŠŤÚŮÝŽ");
    return letters;
}
const QString& sectorSlugPlain()
{
    static const QString letters = QStringLiteral("aacdeeillnoorrstuuyzAACDEEILLNOORRSTUUYZ");
    return letters;
}

bool sectorSlugKeeps(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

}  // namespace

QString sectorSlug(const QString& name)
{
    QString plain;
    for (const QChar c : name.trimmed()) {
        const qsizetype at = sectorSlugMarked().indexOf(c);
        plain.append(at >= 0 ? sectorSlugPlain().at(at) : c);
    }
    const QString lower = plain.toLower();
    QString slug;
    bool pendingDash = false;
    for (const QChar c : lower) {
        if (!sectorSlugKeeps(c)) {
            pendingDash = true;
            continue;
        }
        // A run of other characters becomes one dash, none at the start or the end.
        if (pendingDash && !slug.isEmpty()) slug.append(u'-');
        pendingDash = false;
        slug.append(c);
    }
    return slug.isEmpty() ? QStringLiteral("sektor") : slug;
}

}  // namespace vrex
