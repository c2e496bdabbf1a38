#pragma once

// The feedback page's photos: a row 92 high of the picked photos as 92 × 92 thumbnails, each with a
// small round remove button at its top-right corner, then (while fewer than five) the add tile in
// the brand blue's tint and border. Clicks, Enter and Space work on every button.
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class QHBoxLayout;

namespace vrex {

class KeyTapDetector;

namespace feedbackPhotoMetrics {
inline constexpr int side = 92;
inline constexpr int gap = 10;
inline constexpr double radius = 12;
inline constexpr int removeSide = 24;
inline constexpr int removeInset = 4;
inline constexpr int removeIcon = 14;
inline constexpr int addIcon = 30;
inline constexpr double tintAlpha = 0.10;
inline constexpr double borderAlpha = 0.45;
inline constexpr double borderWidth = 1.5;
}  // namespace feedbackPhotoMetrics

class FeedbackPhotoRow : public QWidget {
public:
    explicit FeedbackPhotoRow(QWidget* parent = nullptr);

    void setPhotos(const QStringList& photos);
    const QStringList& photos() const { return photos_; }
    void setOnAdd(std::function<void()> onAdd) { onAdd_ = std::move(onAdd); }
    void setOnRemove(std::function<void(int)> onRemove) { onRemove_ = std::move(onRemove); }

    // For tests: the add tile (hidden at five photos) and the remove button of each thumbnail.
    KeyTapDetector* addTile() const { return add_; }
    KeyTapDetector* removeButton(int index) const;

private:
    void rebuild();
    QWidget* makeThumb(const QString& path);

    QStringList photos_;
    QHBoxLayout* row_;
    // In the order of photos_; a photo keeps its thumb (and its decoded picture) while it stays.
    std::vector<QWidget*> thumbs_;
    QStringList thumbPaths_;
    KeyTapDetector* add_;
    std::function<void()> onAdd_;
    std::function<void(int)> onRemove_;
};

}  // namespace vrex
