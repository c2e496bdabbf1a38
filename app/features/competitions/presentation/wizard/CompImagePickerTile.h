#pragma once

// An image tile of the wizard's first step (the cover, the wall map): the picked file or the stored
// URL, else the placeholder icon above a bold "+". A fixed tile is a rounded box of its height
// filled by the picture; an adaptive one shows the picture at its own ratio (0.4..3) over the full
// width. A click, Enter or Space runs its action, also while an upload runs.
#include "core/widgets/Icons.h"
#include "core/widgets/KeyTapDetector.h"

#include <QString>

#include <functional>
#include <optional>

namespace vrex {

class AdaptiveAspectRatioImage;
class ImageView;

namespace compImageTileMetrics {
inline constexpr double radius = 14;
inline constexpr double frameOpacity = 0.4;
inline constexpr int placeholderIcon = 32;
inline constexpr double plusSize = 20;
inline constexpr int adaptivePendingHeight = 120;
}  // namespace compImageTileMetrics

class CompImagePickerTile : public KeyTapDetector {
    Q_OBJECT
public:
    CompImagePickerTile(int height, Glyph placeholder, bool adaptive, std::function<void()> onTap, QWidget* parent = nullptr);

    // The picture: a local file wins over the URL; neither shows the placeholder.
    void setImage(const std::optional<QString>& file, const std::optional<QString>& url);
    bool hasImage() const { return !shown_.isEmpty(); }
    const QString& shownImage() const { return shown_; }

    bool hasHeightForWidth() const override { return adaptive_ && hasImage(); }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* makePlaceholder();

    int height_;
    Glyph placeholder_;
    bool adaptive_;
    QString shown_;
    ImageView* image_ = nullptr;
    AdaptiveAspectRatioImage* adaptiveImage_ = nullptr;
    QWidget* frame_ = nullptr;
};

}  // namespace vrex
