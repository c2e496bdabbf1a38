#pragma once

// The delete button of a comment: for the author a small cross in the muted text colour with the
// "Delete comment" tooltip; for an administrator removing someone else's comment a red disc with a
// white cross. Click, Enter or Space press it.
#include "core/theme/AppColors.h"
#include "core/theme/LookColours.h"

#include <QWidget>

#include <functional>

namespace vrex {

class HitArea;

namespace commentDeleteButtonMetrics {
inline constexpr int size = 32;
inline constexpr int iconSize = 18;
inline constexpr int adminDisc = 22;
inline constexpr int adminIconSize = 14;
inline constexpr QColor adminFill = commentAdminDeleteFill;
}  // namespace commentDeleteButtonMetrics

class CommentDeleteButton : public QWidget {
    Q_OBJECT
public:
    CommentDeleteButton(bool adminStyle, std::function<void()> onPress, QWidget* parent = nullptr);

    bool adminStyle() const { return adminStyle_; }
    HitArea* hitArea() const { return hit_; }

private:
    bool adminStyle_;
    HitArea* hit_ = nullptr;
};

}  // namespace vrex
