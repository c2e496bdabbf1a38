#pragma once

// The photos of a wall form: a header with a counter, an empty add panel or a strip of tiles (cover
// badge on the first, "set as cover" star and remove button on each) with an add tile and an add
// button while fewer than the maximum, and the hint. Stateless: the form owns the list and calls
// setPhotos after every change it makes through the actions.
#include "core/walls/photos/WallPhotoDraft.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace vrex {

class KeyTapDetector;
class VrexSoftButton;
class WallPhotoTile;

// A wall form holds at most this many photos; adding is offered while it has fewer.
inline constexpr int kWallPhotosLimit = 10;

class WallPhotosEditor : public QWidget {
public:
    struct Actions {
        std::function<void()> onAdd;
        std::function<void(int index)> onRemove;
        std::function<void(int index)> onMakeCover;
    };

    WallPhotosEditor(QString title, std::vector<WallPhotoDraft> photos, Actions actions, int maxPhotos = 10,
                     QWidget* parent = nullptr);
    ~WallPhotosEditor() override;

    void setTitle(const QString& title);
    void setPhotos(std::vector<WallPhotoDraft> photos);
    const std::vector<WallPhotoDraft>& photos() const;

    // The parts as shown now (for the forms' keyboard order and for tests); hidden ones stay
    // allocated: check isVisibleTo(editor).
    KeyTapDetector* addPanel() const;
    KeyTapDetector* addTile() const;
    VrexSoftButton* addButton() const;
    QWidget* strip() const;
    QString counterText() const;
    bool counterShown() const;
    int tileCount() const;
    WallPhotoTile* tile(int index) const;

private:
    void rebuild();

    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace vrex
