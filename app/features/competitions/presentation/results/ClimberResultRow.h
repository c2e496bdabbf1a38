#pragma once

// One boulder's row of the climber results sheet: the boulder's name (censored, bold, at most two
// lines), the pending mark while a correction of it waits to be sent, then the minus button (only
// while there is an attempt), the attempts over "tries", the plus button and the "Z" and "T" chips.
// Each control hands the values it asks for to the owner; the row itself writes nothing and shows
// the result as last received.
#include "features/competitions/presentation/results/ClimberResultsSheetModel.h"

#include <QWidget>

#include <functional>

namespace vrex {

class ClimberResultFlagChip;
class HitArea;
class IconView;
class StyledText;

namespace climberResultRowMetrics {
inline constexpr int nameMinWidth = 120;
inline constexpr int nameMaxWidth = 220;
inline constexpr double nameSize = 15;
inline constexpr int rowPaddingY = 10;
inline constexpr int gap = 8;
inline constexpr int groupGap = 6;
inline constexpr int buttonSize = 36;
inline constexpr int buttonIcon = 20;
inline constexpr int countWidth = 44;
inline constexpr double countSize = 18;
inline constexpr double captionSize = 11;
}  // namespace climberResultRowMetrics

class ClimberResultRow : public QWidget {
    Q_OBJECT
public:
    using OnChange = std::function<void(const ClimberResultValues&)>;

    ClimberResultRow(OnChange onChange, QWidget* parent = nullptr);

    void show(const ClimberResultRowView& row);
    const QString& boulderId() const { return boulderId_; }
    const ClimberResultValues& values() const { return values_; }

    StyledText* nameText() const { return name_; }
    StyledText* attemptsText() const { return attempts_; }
    IconView* pendingMark() const { return pending_; }
    HitArea* minusButton() const { return minus_; }
    HitArea* plusButton() const { return plus_; }
    ClimberResultFlagChip* zoneChip() const { return zone_; }
    ClimberResultFlagChip* topChip() const { return top_; }

private:
    void ask(ClimberResultControl control);
    void refreshName();

    OnChange onChange_;
    QString boulderId_;
    QString boulderName_;
    ClimberResultValues values_;
    StyledText* name_ = nullptr;
    IconView* pending_ = nullptr;
    HitArea* minus_ = nullptr;
    IconView* minusIcon_ = nullptr;
    StyledText* attempts_ = nullptr;
    HitArea* plus_ = nullptr;
    ClimberResultFlagChip* zone_ = nullptr;
    ClimberResultFlagChip* top_ = nullptr;
};

}  // namespace vrex
