#pragma once

// How a comment's author stood with the route when posting, as a small pill: its icon and label in
// the state's colour on its tint (flash orange, send green, tried and project on the border colour).
#include "core/theme/AppColors.h"
#include "core/theme/AppTheme.h"
#include "features/routes/domain/comments/RouteComment.h"

#include <QWidget>

#include <cstdint>

namespace vrex {

namespace commentAscentBadgeMetrics {
inline constexpr int height = 22;
inline constexpr int paddingH = 8;
inline constexpr int iconSize = 12;
inline constexpr int iconGap = 4;
inline constexpr double textSize = 11;
inline constexpr int textWeight = 700;
inline constexpr QColor flashTint = brand::flashOrange;
inline constexpr double flashTintOpacity = 0.12;
inline constexpr double sentTintOpacity = 0.10;
}  // namespace commentAscentBadgeMetrics

// The badge's colours in a theme.
struct CommentAscentColours {
    QColor fill;
    QColor foreground;
};
CommentAscentColours commentAscentColours(CommentAscent ascent, const AppColors& colours);

class CommentAscentBadge : public QWidget {
    Q_OBJECT
public:
    CommentAscentBadge(CommentAscent ascent, std::int64_t attempts, QWidget* parent = nullptr);

    CommentAscent ascent() const { return ascent_; }
    const QString& label() const { return label_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TextStyle textStyle() const;

    CommentAscent ascent_;
    std::int64_t attempts_;
    QString label_;
};

}  // namespace vrex
