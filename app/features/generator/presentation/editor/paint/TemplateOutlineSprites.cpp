/*
 * Keeps drawn outlines between frames by stamping entries with a frame number. beginFrame() raises
 * the number, find() and keep() stamp what the frame uses, and endFrame() erases entries with an
 * older stamp.
 */
#include "features/generator/presentation/editor/paint/TemplateOutlineSprites.h"

#include <QHashFunctions>

namespace vrex {

// Must cover no field that operator== ignores, or equal keys could land apart.
std::size_t qHash(const TemplateOutlineSprites::Key& key, std::size_t seed) noexcept
{
    return qHashMulti(seed, key.outline, key.scale, key.colour, key.strength, key.shadowAlpha, key.pixelRatio, key.points,
                      key.sum);
}

const TemplateOutlineSprites::Sprite* TemplateOutlineSprites::find(const Key& key)
{
    const auto it = sprites_.find(key);
    if (it == sprites_.end()) return nullptr;
    it->usedIn = frame_;
    return &it->sprite;
}

// The reference points into the hash, so use it before the next keep() or endFrame().
const TemplateOutlineSprites::Sprite& TemplateOutlineSprites::keep(const Key& key, Sprite sprite)
{
    return sprites_.insert(key, Entry{std::move(sprite), frame_})->sprite;
}

void TemplateOutlineSprites::endFrame()
{
    for (auto it = sprites_.begin(); it != sprites_.end();) {
        if (it->usedIn != frame_) {
            it = sprites_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace vrex
