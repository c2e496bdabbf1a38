#pragma once

// The body of the editor's first step: a card asking for the name of this part of the wall (a
// 60-character field, enabled with the edit right) and, when the wall has a plan, a card with the
// plan on which a tap places this part.
#include "core/widgets/FittedScrollArea.h"
#include "features/generator/presentation/editor/TemplateEditorState.h"

class QVBoxLayout;

namespace vrex {

class FormTextField;
class InfoDot;
class RouteMapPositionImage;
class StyledText;
class VrexCard;

namespace templateInfoStepMetrics {
inline constexpr double maxWidth = 640;
inline constexpr int top = 8;
inline constexpr int bottom = 24;
inline constexpr int cardPadding = 16;
inline constexpr int cardGap = 12;
inline constexpr int titleGap = 12;
inline constexpr double questionSize = 16;
inline constexpr int questionWeight = 800;
inline constexpr int nameMaxLength = 60;
inline constexpr double mapRadius = 16;
inline constexpr double mapMinAspect = 0.4;
inline constexpr double mapMaxAspect = 3.0;
}  // namespace templateInfoStepMetrics

class TemplateInfoStep : public PlainScrollArea {
    Q_OBJECT
public:
    explicit TemplateInfoStep(TemplateEditorState& state, QWidget* parent = nullptr);

    FormTextField* nameField() const { return name_; }
    // The plan, while the wall has one.
    RouteMapPositionImage* map() const { return map_; }
    VrexCard* mapCard() const { return mapCard_; }

private:
    void refresh();
    void placeMap(const QString& url, bool canEdit);
    void retext();

    TemplateEditorState& state_;
    QVBoxLayout* column_;
    StyledText* nameQuestion_;
    QWidget* nameTitle_;
    InfoDot* nameHelp_ = nullptr;
    FormTextField* name_;
    VrexCard* mapCard_;
    QVBoxLayout* mapLayout_;
    StyledText* mapQuestion_;
    QWidget* mapTitle_;
    InfoDot* mapHelp_ = nullptr;
    RouteMapPositionImage* map_ = nullptr;
    QString mapUrl_;
    bool mapEditable_ = false;
    bool nameFilled_ = false;
};

}  // namespace vrex
