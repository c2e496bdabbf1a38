#pragma once

#include "core/widgets/Icons.h"
#include "core/widgets/KeyTapDetector.h"

#include <QString>

#include <functional>

namespace vrex {

namespace l10n {
class AppLocalizations;
}

class StyledText;

namespace addPhotoPanelMetrics {
inline constexpr double radius = 16;
inline constexpr double fillOpacity = 0.08;
inline constexpr double hoverFillOpacity = 0.12;
inline constexpr double borderOpacity = 0.3;
inline constexpr int padding = 16;
inline constexpr int gap = 8;
}  // namespace addPhotoPanelMetrics

struct AddPhotoPanelLook {
    QString objectName;
    int height = 0;
    Glyph glyph = Glyph::addAPhoto;
    int iconSize = 0;
    // The large look: the title in the medium title style with "A photo is required" under it;
    // else the title alone in accent body text.
    bool large = true;
    // The title in the panel's language (also its accessible name).
    std::function<QString(const l10n::AppLocalizations&)> title;
};

// A photo section while it has no photo: an accent-tinted rounded area with an add-a-photo icon
// and a text; a click, Enter or Space opens the photo picker.
class AddPhotoPanel : public KeyTapDetector {
    Q_OBJECT
public:
    AddPhotoPanel(AddPhotoPanelLook look, std::function<void()> onTap, QWidget* parent = nullptr);

    StyledText* title() const { return title_; }
    // The large look's "A photo is required"; nullptr in the small one.
    StyledText* requiredNote() const { return required_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void relabel();

    AddPhotoPanelLook look_;
    StyledText* title_ = nullptr;
    StyledText* required_ = nullptr;
};

}  // namespace vrex
