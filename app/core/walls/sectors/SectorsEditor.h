#pragma once

// The sectors of an outdoor area in its create and edit forms: a name field with an add button, and
// the sectors as chips, removable within their 72-hour window (or by the owner account and
// administrators), else with a request to delete them. The editor never writes the area: the form
// keeps the list (onChanged gets the whole new list) and hands it back through setSectors.
#include "core/walls/WallEntity.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLineEdit;

namespace vrex {

class HitArea;
class SectorChip;

namespace sectorsEditorMetrics {
inline constexpr int fieldHeight = 60;
inline constexpr int chipsGap = 8;      // between the field and the chips
inline constexpr int chipSpacing = 6;   // between chips and between their lines
inline constexpr int iconSize = 22;
inline constexpr int addButtonSize = 40;
inline constexpr int addIconSize = 24;
inline constexpr double labelSize = 12;
}  // namespace sectorsEditorMetrics

class SectorsEditor : public QWidget {
public:
    // `area`: the outdoor area being edited; none while a new area is being created.
    SectorsEditor(std::vector<WallSector> sectors, std::function<void(std::vector<WallSector>)> onChanged,
                  std::optional<WallEntity> area = std::nullopt, QWidget* parent = nullptr);
    ~SectorsEditor() override;

    void setSectors(std::vector<WallSector> sectors);
    const std::vector<WallSector>& sectors() const;

    // The parts the hosting form's focus order (and its tests) reach.
    QLineEdit* nameField() const;
    HitArea* addButton() const;
    // The chips in list order.
    std::vector<SectorChip*> chips() const;
    // The owner account or an effective administrator, as last watched.
    bool privileged() const;

private:
    friend struct SectorsEditorActions;
    void rebuildChips();

    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace vrex
