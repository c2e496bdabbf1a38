#pragma once

#include <QWidget>

namespace vrex {

namespace tagCountChipMetrics {
inline constexpr int paddingX = 10;
inline constexpr int paddingY = 5;
inline constexpr double radius = 8;
inline constexpr double borderWidth = 1;
inline constexpr double textSize = 12;
inline constexpr int textWeight = 600;
}  // namespace tagCountChipMetrics

// A compact chip that only shows a text (a tag and its count): the surface fill with a thin border
// and rounded corners, the text in the primary colour.
class TagCountChip : public QWidget {
    Q_OBJECT
public:
    explicit TagCountChip(QString text, QWidget* parent = nullptr);

    const QString& text() const { return text_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

}  // namespace vrex
