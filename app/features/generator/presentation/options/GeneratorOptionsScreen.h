#pragma once

#include "features/generator/domain/GeneratorSettings.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QScrollArea;

namespace vrex {

namespace l10n {
class AppLocalizations;
}

class BrushPreview;
class DensityPreview;
class GradeRangeSlider;
class HitArea;
class LabeledSlider;
class OneTwoRow;
class OptionChoice;
class OptionSection;
class OptionSlider;
class ScaleToggle;
class ShapePreview;
class StyledText;
class ToggleSwitch;
class TrianglePreview;

// What the options page answers when the user asks to draw a route line by hand.
inline const QString kGeneratorOptionsDrawResult = QStringLiteral("draw");

// The route generator's settings page. It keeps no settings of its own: it shows the session's
// generatorSettingsProvider and hands every change, as a whole new GeneratorSettings built from the
// value it shows, to onChanged (the opener stores it, and the page follows the stored value). Its
// back button closes it without a result, the draw chip with "draw".
class GeneratorOptionsScreen : public QWidget {
    Q_OBJECT
public:
    using OnChanged = std::function<void(GeneratorSettings)>;

    // The sections in their order on the page.
    enum class Section { grade, dyno, campus, density, shape, band, feetAngle, start, tops, zone, feet };
    static constexpr int kSectionCount = 11;

    explicit GeneratorOptionsScreen(OnChanged onChanged, QWidget* parent = nullptr);
    ~GeneratorOptionsScreen() override;

    static QString shapeLabel(const l10n::AppLocalizations& l, RouteShape shape);
    static QString shapeHelp(const l10n::AppLocalizations& l, RouteShape shape);
    static QString densityLabel(const l10n::AppLocalizations& l, double density);

    // The settings the page shows now.
    const GeneratorSettings& shown() const;

    OptionSection* section(Section section) const;
    HitArea* backButton() const;
    QScrollArea* scrollArea() const;
    ScaleToggle* scaleToggle() const;
    GradeRangeSlider* gradeSlider() const;
    StyledText* rangeLabel() const;
    ToggleSwitch* dynoSwitch() const;
    ToggleSwitch* campusSwitch() const;
    DensityPreview* densityPreview() const;
    OptionSlider* densitySlider() const;
    StyledText* densityValue() const;
    ShapePreview* shapePreview() const;
    // The six fixed shapes' chips, in their order, then the draw chip.
    const std::array<OptionChoice*, 6>& shapeChips() const;
    OptionChoice* drawChip() const;
    BrushPreview* brushPreview() const;
    LabeledSlider* bandAlong() const;
    LabeledSlider* bandBulge() const;
    TrianglePreview* trianglePreview() const;
    LabeledSlider* angleSlider() const;
    OneTwoRow* handRow() const;
    OneTwoRow* footRow() const;
    OneTwoRow* topsRow() const;
    ToggleSwitch* zoneSwitch() const;
    OptionChoice* feetAllChip() const;
    OptionChoice* feetTrackingChip() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Parts;
    void build();
    void present(const GeneratorSettings& settings);
    void retext();
    void setOptions(const GeneratorOptions& options);
    void report(const GeneratorSettings& settings);
    void drawByHand();
    void close(std::optional<QString> result);

    std::unique_ptr<Parts> parts_;
};

// Opens the page over the whole window; completes with "draw" when the user chose to draw a line by
// hand, else with none.
QCoro::Task<std::optional<QString>> openGeneratorOptions(QWidget* context, GeneratorOptionsScreen::OnChanged onChanged);

}  // namespace vrex
