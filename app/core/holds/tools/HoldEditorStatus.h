#pragma once

#include "platform/async/ChangeNotifier.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace vrex {

class OverlapNoteChip;
class PhotoRouteEditorController;
class ScanStatusCard;

namespace holdEditorStatusMetrics {
// Below the photo editor.
inline constexpr int top = 8;
// Between the scan card and the overlap note.
inline constexpr int gap = 6;
}  // namespace holdEditorStatusMetrics

// The status block under the photo route editor: the detection status card while a scan runs or
// its result is shown, and the note on overlapping holds while there are any (a click, Enter or
// Space shows or hides them). With neither it is hidden and takes no space. Follows every change
// of the controller.
class HoldEditorStatus : public QWidget {
    Q_OBJECT
public:
    explicit HoldEditorStatus(PhotoRouteEditorController* controller, QWidget* parent = nullptr);

    void setController(PhotoRouteEditorController* controller);
    ScanStatusCard* scanCard() const { return card_; }
    OverlapNoteChip* overlapNote() const { return note_; }

    // Whether there is anything to show (the block is hidden otherwise).
    bool hasContent() const { return wanted_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    void applyVisibility();

    QPointer<PhotoRouteEditorController> controller_;
    ListenerHandle listening_;
    QVBoxLayout* column_ = nullptr;
    ScanStatusCard* card_ = nullptr;
    QWidget* gap_ = nullptr;
    OverlapNoteChip* note_ = nullptr;
    bool wanted_ = false;
};

}  // namespace vrex
