#pragma once

// The paper card over the whole window on a dark page, as large as it fits (turned to landscape
// when the window's shortest side is under 600), with a back arrow and a large back button.
#include "core/theme/AppColors.h"
#include "features/competitions/presentation/paper/PaperSheetPainter.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

namespace vrex {

class ActionButton;
class HitArea;
class PaperCard;
class StyledText;

class PaperZoomPage : public QWidget {
    Q_OBJECT
public:
    static constexpr QColor kBackground = brand::viewerBackground;
    static constexpr int kBackSize = 18;
    static constexpr int kBackMinHeight = 56;

    explicit PaperZoomPage(paper::PaperSheetData data, QWidget* parent = nullptr);

    void setData(paper::PaperSheetData data);
    PaperCard* card() const { return card_; }
    ActionButton* backButton() const { return back_; }
    HitArea* backArrow() const { return arrow_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void back();
    void retranslate();

    PaperCard* card_;
    ActionButton* back_;
    HitArea* arrow_;
    StyledText* title_;
};

// Opens the zoom page as a full-window route on the root navigator.
QCoro::Task<> openPaperZoom(QWidget* context, paper::PaperSheetData data);

}  // namespace vrex
