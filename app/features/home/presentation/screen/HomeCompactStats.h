#pragma once

#include "core/widgets/Icons.h"
#include "core/widgets/VrexCard.h"
#include "features/home/domain/screen/HomeScreenRules.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QHBoxLayout;

namespace vrex {

class StyledText;

namespace homeMiniStatMetrics {
inline const QMargins padding(14, 12, 14, 12);
inline constexpr double radius = 18;
inline constexpr int iconSize = 20;
inline constexpr int iconGap = 8;
inline constexpr int labelGap = 2;
inline constexpr int valueWeight = 800;
inline constexpr int gap = 12;
inline constexpr int bottomGap = 12;
}  // namespace homeMiniStatMetrics

// One number of the compact statistics: a card taking an equal share of its row, with the icon in
// its colour beside the value in large figures and the label below; the tap (click, Enter, Space)
// runs onTap.
class HomeMiniStat : public VrexCard {
    Q_OBJECT
public:
    HomeMiniStat(QString value, QString label, Glyph icon, std::function<QColor(const AppTheme&)> colour,
                 std::function<void()> onTap, QWidget* parent = nullptr);

    QString value() const;
    QString label() const;
    void setValue(const QString& value);
    void setLabel(const QString& label);

private:
    StyledText* value_;
    StyledText* label_;
};

// The signed-in user's sends, attempts (leaving out imported records without a real try count)
// and flashes as three mini cards that open the profile's sends; nothing without a uid, while the
// records have no value yet, and when the user has no record at all.
class HomeCompactStats : public QWidget {
    Q_OBJECT
public:
    explicit HomeCompactStats(QString uid, QWidget* parent = nullptr);

    void setSidePadding(double side);
    const QString& uid() const { return uid_; }
    // The numbers shown; none while hidden.
    const std::optional<HomeCompactNumbers>& numbers() const { return numbers_; }
    HomeMiniStat* stat(int index) const { return stats_[static_cast<std::size_t>(index)]; }
    // Whether its data (or its empty state) is shown: its first answer came, or its read failed.
    bool isFilled() const { return filled_; }

Q_SIGNALS:
    // Once, when it is first filled.
    void filled();

private:
    void present(std::optional<HomeCompactNumbers> numbers);

    QString uid_;
    bool filled_ = false;
    std::optional<HomeCompactNumbers> numbers_;
    std::array<HomeMiniStat*, 3> stats_{};
    QHBoxLayout* row_ = nullptr;
};

}  // namespace vrex
