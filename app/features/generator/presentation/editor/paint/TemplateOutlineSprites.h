#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPointF>

#include <QtGlobal>

#include <cstdint>

namespace vrex {

// The traced holds' looks of the last frames, kept by the canvas's overlay layer: a traced hold
// drawn at the same zoom in the same colours is copied from its small picture instead of being
// stroked again, so an edit of a template with hundreds of traced holds redraws only what
// changed. A look is found by the outline's shared list (a changed outline is a new list), the
// zoom, colours and pixel ratio; looks a frame does not use are dropped after it.
class TemplateOutlineSprites {
public:
    struct Key {
        const void* outline = nullptr;
        double scale = 1;
        QRgb colour = 0;
        double strength = 1;
        double shadowAlpha = 0;
        double pixelRatio = 1;
        // A check of the outline's content, so that a new list where a freed one was is not
        // taken for it.
        qsizetype points = 0;
        double sum = 0;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct Sprite {
        QImage image;
        // From the hold's centre on the canvas to the picture's top left corner.
        QPointF offset;
    };

    // A look used in the frame being drawn; none when it is not kept yet.
    const Sprite* find(const Key& key);
    const Sprite& keep(const Key& key, Sprite sprite);
    // A frame begins and ends: looks it did not use are dropped at its end.
    void beginFrame() { ++frame_; }
    void endFrame();
    qsizetype size() const { return sprites_.size(); }

private:
    struct Entry {
        Sprite sprite;
        std::uint64_t usedIn = 0;
    };
    QHash<Key, Entry> sprites_;
    std::uint64_t frame_ = 0;
};

std::size_t qHash(const TemplateOutlineSprites::Key& key, std::size_t seed = 0) noexcept;

}  // namespace vrex
