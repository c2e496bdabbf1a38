#pragma once

#include <QWidget>

#include <functional>

namespace vrex {

class HitArea;
class StyledText;

namespace gradeUnknownNoteMetrics {
inline constexpr int iconSize = 16;
inline constexpr int closeIconSize = 16;
inline constexpr int closeSize = 28;
inline constexpr int gap = 8;
inline constexpr int maxLines = 2;
}  // namespace gradeUnknownNoteMetrics

// The hint under a grade choice while the grade is unknown ("?"): an information icon, the
// explanation (at most two lines) and a small round close button that runs onClose. The screen
// that shows it decides when it is visible.
class GradeUnknownNote : public QWidget {
    Q_OBJECT
public:
    explicit GradeUnknownNote(std::function<void()> onClose, QWidget* parent = nullptr);

    StyledText* text() const { return text_; }
    HitArea* closeButton() const { return close_; }

private:
    std::function<void()> onClose_;
    StyledText* text_;
    HitArea* close_ = nullptr;
};

}  // namespace vrex
