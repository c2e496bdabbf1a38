#pragma once

#include <QRgb>
#include <QString>

#include <optional>
#include <vector>

namespace vrex {

// The catalogue texts of the four level categories.
class GradeCategoryStrings {
public:
    virtual ~GradeCategoryStrings() = default;
    virtual QString gradeCategoryBeginner() const = 0;
    virtual QString gradeCategoryIntermediate() const = 0;
    virtual QString gradeCategoryAdvanced() const = 0;
    virtual QString gradeCategoryPro() const = 0;
};

template <typename Catalogue>
class GradeCategoriesOf final : public GradeCategoryStrings {
public:
    explicit GradeCategoriesOf(const Catalogue& catalogue) : c_(catalogue) {}
    QString gradeCategoryBeginner() const override { return c_.gradeCategoryBeginner(); }
    QString gradeCategoryIntermediate() const override { return c_.gradeCategoryIntermediate(); }
    QString gradeCategoryAdvanced() const override { return c_.gradeCategoryAdvanced(); }
    QString gradeCategoryPro() const override { return c_.gradeCategoryPro(); }

private:
    const Catalogue& c_;
};

// A group of levels shown together in statistics, with its colour in the grade table.
struct GradeCategory {
    int startLevel;
    int endLevel;
    QRgb color;
};

// Levels 0..17 group the grades of both scales for statistics.
class GradeUtils {
public:
    static constexpr int kMaxLevel = 17;

    // The level of a grade: the upper-cased (not trimmed) grade in the Font level table ("?" is
    // level 0, "3" has none), else in the V level table; none when it is in neither.
    static std::optional<int> toLevel(const std::optional<QString>& grade);

    // The stored, lower-case label of a level ("6a/6a+"); empty outside 0..17.
    static QString storedLevelLabel(int level);

    // Beginner 0–2, intermediate 3–6, advanced 7–10, pro 11–17.
    static const std::vector<GradeCategory>& categories();

    // The label of the category starting at the level; empty for any other start level.
    static QString categoryLabel(const GradeCategoryStrings& strings, int categoryStartLevel);
};

}  // namespace vrex
