#pragma once

#include "features/generator/presentation/editor/photo/TemplatePhotoFlow.h"

#include <QStringList>
#include <QWidget>

#include <vector>

class QMimeData;

namespace vrex {

class ActionButton;
class ClimberLoader;
class StyledText;
class TemplateEditorState;

namespace templatePhotoIntroMetrics {
inline constexpr double maxWidth = 640;
inline constexpr int margin = 16;
inline constexpr int padding = 18;
inline constexpr double tint = 0.08;
inline constexpr int headIcon = 28;
inline constexpr int headGap = 10;
inline constexpr double titleSize = 18;
inline constexpr int titleWeight = 800;
inline constexpr int titleGap = 14;
inline constexpr int bulletCircle = 22;
inline constexpr double bulletNumberSize = 12;
inline constexpr int bulletNumberWeight = 800;
inline constexpr int bulletGap = 10;
inline constexpr double bulletTextSize = 14;
inline constexpr double bulletLineHeight = 1.3;
inline constexpr int bulletBelow = 8;
inline constexpr double exifSize = 13;
inline constexpr double exifLineHeight = 1.35;
inline constexpr int sectionGap = 16;
inline constexpr int buttonGap = 10;
inline constexpr int buttonIcon = 18;
inline constexpr int spinner = 40;
inline constexpr double errorSize = 13;
}  // namespace templatePhotoIntroMetrics

// The photo step while the template has no photo: the card on how to photograph the wall, the
// last photo error in red, and the two ways to a photo (a file, a route's photo); while a photo is
// prepared a spinner instead. Image files dropped on it go the way of a picked file. A viewer who
// may not edit sees the card only.
class TemplatePhotoIntro : public QWidget {
    Q_OBJECT
public:
    explicit TemplatePhotoIntro(TemplateEditorState& state, QWidget* parent = nullptr);

    // Where the flows' crop screen and downloads come from (tests answer them).
    void setFlowHooks(TemplatePhotoFlow::Hooks hooks) { hooks_ = std::move(hooks); }

    StyledText* titleText() const { return title_; }
    const std::vector<StyledText*>& bulletTexts() const { return bullets_; }
    StyledText* exifText() const { return exif_; }
    StyledText* errorText() const { return error_; }
    StyledText* preparingText() const { return preparing_; }
    ActionButton* pickButton() const { return pick_; }
    ActionButton* routeButton() const { return route_; }

    // The image files of a drop that would be taken: local files an image reader recognises.
    static QStringList droppedImageFiles(const QMimeData* mime);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void refresh();
    bool takesDrops() const;
    TemplatePhotoFlow flow() { return TemplatePhotoFlow(state_, this, hooks_); }

    TemplateEditorState& state_;
    TemplatePhotoFlow::Hooks hooks_;
    StyledText* title_ = nullptr;
    std::vector<StyledText*> bullets_;
    StyledText* exif_ = nullptr;
    StyledText* error_ = nullptr;
    QWidget* busyRow_ = nullptr;
    StyledText* preparing_ = nullptr;
    ActionButton* pick_ = nullptr;
    ActionButton* route_ = nullptr;
};

}  // namespace vrex
