#pragma once

// A climber's category on the organiser's ranking: the male symbol in blue or the female symbol
// in pink, its name as the tooltip.
#include "features/competitions/domain/CompCategory.h"

#include <QColor>
#include <QWidget>

namespace vrex {

class IconView;

namespace compCategoryMarkMetrics {
inline constexpr int size = 18;
inline constexpr QColor men = QColor(0x2F, 0x7B, 0xE0);
inline constexpr QColor women = QColor(0xD1, 0x4C, 0x8E);
}  // namespace compCategoryMarkMetrics

// "Women" for women, "Men" otherwise, in the current language.
QString categoryLabel(const QWidget* context, CompCategory category);

class CompCategoryMark : public QWidget {
    Q_OBJECT
public:
    explicit CompCategoryMark(CompCategory category, QWidget* parent = nullptr);
    void setCategory(CompCategory category);
    CompCategory category() const { return category_; }
    QColor colour() const;

private:
    CompCategory category_;
    IconView* icon_;
};

}  // namespace vrex
