#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QVBoxLayout;

namespace vrex {

class CardRow;

namespace homeGridMetrics {
inline constexpr int gap = 12;  // between cards and between rows
}  // namespace homeGridMetrics

// Calls onLayout at once and whenever the view's width changes, with the home lists' columns and
// side padding for that width.
void watchHomeLayout(QWidget* dependent, std::function<void(int columns, double side)> onLayout);

// The home lists' card grid: the cards in order, in rows of as many as the view's home columns
// (the last row may hold fewer), padded by the home side padding. The rows are made again when
// the column count changes; the cards stay the same widgets.
class HomeGrid : public QWidget {
    Q_OBJECT
public:
    explicit HomeGrid(std::vector<QWidget*> cards = {}, QWidget* parent = nullptr);

    // The grid takes the cards; those of the old list not in the new one are deleted.
    void setCards(std::vector<QWidget*> cards);

    int columns() const { return columns_; }
    int cardCount() const { return static_cast<int>(cards_.size()); }
    // How many cards each row holds, for layouts and tests.
    std::vector<int> rowSizes() const;

private:
    void relayout();

    std::vector<QPointer<QWidget>> cards_;
    std::vector<CardRow*> rows_;
    std::vector<int> rowSizes_;
    QVBoxLayout* column_;
    int columns_ = 1;
    double side_ = 16;
};

}  // namespace vrex
