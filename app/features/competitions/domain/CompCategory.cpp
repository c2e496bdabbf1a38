/*
 * Converts a category to its stored code and back. Parsing compares the text with the codes
 * compCategoryCode writes, so both directions stay in step, and "M" or " m" gives none.
 */
#include "features/competitions/domain/CompCategory.h"

namespace vrex {

QString compCategoryCode(CompCategory category)
{
    switch (category) {
    case CompCategory::Men:
        return QStringLiteral("m");
    case CompCategory::Women:
        return QStringLiteral("f");
    }
    return {};
}

std::optional<CompCategory> parseCompCategory(const firestore::Value& value)
{
    const QString* text = value.getIf<QString>();
    if (!text) return std::nullopt;
    for (const CompCategory category : kCompCategories) {
        if (*text == compCategoryCode(category)) return category;
    }
    return std::nullopt;
}

}  // namespace vrex
