#pragma once

// The paper card drawn into its area: on the page laid out at most 900 wide and only ever shrunk,
// top centre; on the zoom page laid out at the area's width clamped to 420..1400 and fitted either
// way, centred, turned a quarter turn clockwise when the window's shortest side is under 600.
#include "features/competitions/presentation/paper/PaperLayout.h"
#include "features/competitions/presentation/paper/PaperSheetPainter.h"

#include <QWidget>

namespace vrex {

class PaperCard : public QWidget {
    Q_OBJECT
public:
    enum class Placement { page, zoom };

    PaperCard(Placement placement, QWidget* parent = nullptr);

    void setData(paper::PaperSheetData data);
    const paper::PaperSheetData& data() const { return data_; }

    // What the last paint (or the current size) gives.
    const paper::PaperSheetLayout& sheetLayout() const;
    double scale() const;
    bool quarterTurn() const;
    // Where the sheet lies in this widget (turned, it is the turned rectangle).
    QRectF sheetRect() const;
    // The size the zoom page decides on; the window's size unless a test or the page sets one.
    void setScreenSize(QSizeF screen) { screen_ = screen; invalidate(); }

    QSize sizeHint() const override { return QSize(420, 300); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void invalidate() { laidFor_ = QSize(); update(); }
    void ensureLayout() const;
    QSizeF screenSize() const;

    Placement placement_;
    paper::PaperSheetData data_;
    QSizeF screen_;
    mutable QSize laidFor_;
    mutable paper::PaperSheetLayout layout_;
    mutable double scale_ = 1;
    mutable bool quarterTurn_ = false;
};

}  // namespace vrex
