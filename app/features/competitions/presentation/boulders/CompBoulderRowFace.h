#pragma once

#include <QString>
#include <QWidget>

namespace vrex {

namespace compBoulderFaceMetrics {
inline constexpr int badgeSize = 30;
inline constexpr int gap = 10;
inline constexpr int lineGap = 2;
inline constexpr int metaTop = 4;
inline constexpr int metaGap = 8;
inline constexpr int iconSize = 16;
inline constexpr int iconTextGap = 3;
inline constexpr int pillPaddingH = 10;
inline constexpr int pillPaddingV = 3;
inline constexpr double pillFill = 0.12;
inline constexpr double nameSize = 14;
inline constexpr double smallSize = 12;
}  // namespace compBoulderFaceMetrics

// What a boulder row shows between its handle and its buttons.
struct CompBoulderFaceLook {
    int number = 1;
    QString name;
    // Empty: no mark.
    QString unfinished;
    // Empty: no grade chip.
    QString grade;
    int photos = 0;
    bool placed = false;
    bool operator==(const CompBoulderFaceLook&) const = default;
};

// The painted middle of a boulder row: the position badge (accent), the name on one line cut with
// an ellipsis, the amber "Unfinished" mark, and a line with the grade chip, the photo count and the
// pin mark. One widget instead of a dozen, so that long lists build and lay out quickly.
class CompBoulderRowFace : public QWidget {
    Q_OBJECT
public:
    explicit CompBoulderRowFace(QWidget* parent = nullptr);

    void setLook(CompBoulderFaceLook look);
    const CompBoulderFaceLook& look() const { return look_; }
    bool hasMetaLine() const { return !look_.grade.isEmpty() || look_.photos > 0 || look_.placed; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CompBoulderFaceLook look_;
};

}  // namespace vrex
