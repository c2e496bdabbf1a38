/*
 * Tallies tags over all lists in one pass; a hash from tag to position finds a repeated tag's
 * entry, while the vector keeps the first-met order.
 */
#include "features/profile/domain/charts/SentTagCounts.h"

#include "core/utils/RouteTagUtils.h"

#include <QHash>

namespace vrex {

SentTagCounts countSentTags(const std::vector<QStringList>& tagLists)
{
    SentTagCounts counts;
    QHash<QString, qsizetype> indexOf;
    for (const QStringList& tags : tagLists) {
        for (const QString& tag : tags) {
            if (RouteTagUtils::isGeneratorTag(tag)) continue;
            const auto found = indexOf.constFind(tag);
            if (found != indexOf.cend()) {
                ++counts[static_cast<std::size_t>(*found)].count;
                continue;
            }
            // The size before the push is the new entry's position, so this insert has to come
            // first.
            indexOf.insert(tag, static_cast<qsizetype>(counts.size()));
            counts.push_back(SentTagCount{tag, 1});
        }
    }
    return counts;
}

}  // namespace vrex
