#pragma once

#include "features/generator/presentation/editor/photo/TemplatePhotoFlow.h"

#include <QWidget>

#include <optional>

class QHBoxLayout;

namespace vrex {

class InfoDot;
class StyledText;
class TemplateEditorState;
class VrexCheckBox;
class VrexSoftButton;
class WallTemplate;

namespace templatePhotoPanelMetrics {
inline constexpr int lensIcon = 18;
inline constexpr int lensGap = 8;
inline constexpr int noteGap = 4;
inline constexpr int rowGap = 8;
inline constexpr int buttonGap = 8;
inline constexpr int buttonHeight = 40;
inline constexpr double errorSize = 13;
// The 35 mm equivalent the geometry assumes for a photo without lens data.
inline constexpr int defaultFocal35 = 18;
}  // namespace templatePhotoPanelMetrics

// The lens line of a template: its camera and focal lengths, or none without lens data.
QString templateLensLine(const WallTemplate& wallTemplate, const QString& equivLabel, const QString& noLens);
// Whether the template carries a focal length of its own.
bool templateHasFocal(const WallTemplate& wallTemplate);

// The photo step's panel once the template has a photo: the lens line and note, the wide-lens box,
// the last photo error, and (editable) replacing or cropping the photo.
class TemplatePhotoPanel : public QWidget {
    Q_OBJECT
public:
    explicit TemplatePhotoPanel(TemplateEditorState& state, QWidget* parent = nullptr);

    void setFlowHooks(TemplatePhotoFlow::Hooks hooks) { hooks_ = std::move(hooks); }

    StyledText* lensText() const { return lens_; }
    StyledText* lensNote() const { return note_; }
    VrexCheckBox* wideLensBox() const { return wide_; }
    QWidget* wideLensRow() const { return wideRow_; }
    StyledText* errorText() const { return error_; }
    VrexSoftButton* replaceButton() const { return replace_; }
    VrexSoftButton* cropButton() const { return crop_; }

private:
    void refresh();
    TemplatePhotoFlow flow() { return TemplatePhotoFlow(state_, this, hooks_); }

    TemplateEditorState& state_;
    TemplatePhotoFlow::Hooks hooks_;
    StyledText* lens_ = nullptr;
    StyledText* note_ = nullptr;
    QWidget* wideRow_ = nullptr;
    QHBoxLayout* wideLayout_ = nullptr;
    VrexCheckBox* wide_ = nullptr;
    InfoDot* wideHelp_ = nullptr;
    StyledText* error_ = nullptr;
    QWidget* buttons_ = nullptr;
    QHBoxLayout* buttonsLayout_ = nullptr;
    VrexSoftButton* replace_ = nullptr;
    VrexSoftButton* crop_ = nullptr;
    InfoDot* replaceHint_ = nullptr;
    std::optional<bool> replaceOn_;
    std::optional<bool> cropOn_;
};

}  // namespace vrex
