#pragma once

#include <QLayout>
#include <QList>
#include <QRect>

#include <functional>

class QWidget;

namespace vrex {

// Width rules of centred content. They measure the view the content sees: the nearest widget at or
// above it marked as the content view (the desktop frame marks its content column), else the
// window.
namespace Adaptive {

inline constexpr double wideWidth = 700;

// Marks (or unmarks) a widget as the view its descendants measure.
void setContentView(QWidget* view, bool isView = true);
// The view the widget's content sees, and its width (0 without a widget).
QWidget* contentViewOf(const QWidget* widget);
double viewWidth(const QWidget* widget);

// Whether the view is at least 700 px wide.
bool isWide(const QWidget* context);
bool isWideWidth(double viewWidth);

// Calls onWidth at once with the view width, then whenever the view is resized or the widget moves
// under another view; stops with the widget.
void watchViewWidth(QWidget* dependent, std::function<void(double)> onWidth);

}  // namespace Adaptive

namespace adaptiveMetrics {
inline constexpr double defaultMaxWidth = 1100;
inline constexpr double wideMaxWidth = 3000;
inline constexpr double minSidePadding = 16;
}  // namespace adaptiveMetrics

// The side padding that centres content of at most maxWidth in the view: (view − max) / 2, at
// least 16.
double contentSidePadding(const QWidget* context, double maxWidth = adaptiveMetrics::defaultMaxWidth);
double contentSidePaddingFor(double viewWidth, double maxWidth = adaptiveMetrics::defaultMaxWidth);
// contentSidePadding with that maximum width, and with the wide maximum of 3000 px.
double sideFor(const QWidget* context, double maxWidth);
double sideWide(const QWidget* context);

// A grid of cards with a fixed number of columns for the width it fills: max(1, ⌊(width + 16) / 376⌋)
// (1 for a width of 0 or less), 16 px between rows and columns, every card exactly itemHeight high.
struct CardGrid {
    static constexpr int gap = 16;
    static constexpr int columnStep = 376;  // a card of 360 and its gap

    int columns = 1;
    int itemHeight = 0;

    // Where the card at the index lies in a grid of that width.
    QRect cell(int index, int width) const;
    // The height of a grid of that many cards.
    int height(int count) const;
};

CardGrid cardGrid(double width, int itemHeight);

// The card grid as a layout: columns follow its own width.
class CardGridLayout : public QLayout {
public:
    explicit CardGridLayout(int itemHeight, QWidget* parent = nullptr);
    ~CardGridLayout() override;

    int itemHeight() const { return itemHeight_; }
    // The columns at the current width.
    int columns() const;

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override { return static_cast<int>(items_.size()); }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    int itemHeight_;
    QList<QLayoutItem*> items_;
};

}  // namespace vrex
