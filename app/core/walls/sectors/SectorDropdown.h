#pragma once

// The sector of a problem in the route forms: a drop-down field labelled "Sector" with one entry
// per sector of the area (in list order), showing the chosen sector when the list has its id.
// Without sectors it shows nothing and takes no space. Keyboard: it is a combo box (arrows, F4,
// Alt+Down, Space open or move the choice).
#include "core/walls/WallEntity.h"

#include <QComboBox>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace vrex {

namespace sectorDropdownMetrics {
inline constexpr int fieldHeight = 56;
inline constexpr int spaceBelow = 16;
inline constexpr int iconSize = 22;
inline constexpr int iconLeft = 14;
inline constexpr int textLeft = 48;
inline constexpr int arrowSize = 24;
inline constexpr int arrowRight = 10;
inline constexpr double labelSize = 12;
}  // namespace sectorDropdownMetrics

// The field itself: a combo box drawn in the theme's input look (fill, border, focus border) with
// the list icon, the label (small above a chosen value, in the hint's place without one) and the
// drop-down arrow.
class SectorComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit SectorComboBox(QWidget* parent = nullptr);

    void setLabel(QString label);
    const QString& label() const { return label_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QString label_;
};

class SectorDropdown : public QWidget {
    Q_OBJECT
public:
    using OnChanged = std::function<void(std::optional<WallSector>)>;

    SectorDropdown(std::vector<WallSector> sectors, std::optional<QString> selectedId, OnChanged onChanged,
                   QWidget* parent = nullptr);

    // The form hands back its list and choice after each change (or when the area's sectors change).
    void setSectors(std::vector<WallSector> sectors, std::optional<QString> selectedId);
    void setSelectedId(std::optional<QString> selectedId);

    // The id of the entry shown; none when no sector of the list has the given id.
    std::optional<QString> shownId() const;
    SectorComboBox* comboBox() const { return combo_; }

private:
    void fill();
    void choose(int index);

    std::vector<WallSector> sectors_;
    std::optional<QString> selectedId_;
    OnChanged onChanged_;
    SectorComboBox* combo_ = nullptr;
};

}  // namespace vrex
