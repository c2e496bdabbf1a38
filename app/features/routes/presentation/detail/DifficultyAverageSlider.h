#pragma once

// The perceived difficulty of a route as a bar nobody can move: the title "Perceived difficulty"
// with its explanation, a track from easier (left, -1) to harder (right, +1) drawn as a gradient,
// the thumb at the average (clamped to the ends; pale until somebody voted), "Easier", the route's
// grade in the user's scale ("Spot on" for a "?" route) and "Harder" under it, and the author's
// original grade when the votes moved it.
#include "core/theme/AppColors.h"
#include "core/theme/LookColours.h"
#include "core/widgets/controls/InfoDot.h"
#include "features/routes/domain/detail/RouteCommunityStats.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

namespace vrex {

class StyledText;

namespace difficultySliderMetrics {
inline constexpr QColor trackStart = difficultySliderColours.trackStart;
inline constexpr QColor trackEnd = difficultySliderColours.trackEnd;
inline constexpr QColor paleThumb = difficultySliderColours.paleThumb;
inline constexpr QColor thumb = difficultySliderColours.thumb;
inline constexpr int barHeight = 28;
inline constexpr double trackHeight = 8;
inline constexpr double thumbRadius = 10;
inline constexpr double thumbRing = 2.5;
inline constexpr double titleSize = 15;
inline constexpr int titleWeight = 700;
inline constexpr int titleGap = 6;
inline constexpr int barGap = 8;
inline constexpr int labelsGap = 2;
inline constexpr int labelsSpacing = 8;
inline constexpr double labelSize = 12;
inline constexpr double gradeSize = 13;
inline constexpr int gradeWeight = 700;
inline constexpr int authorGap = 8;
inline constexpr double authorSize = 12;
}  // namespace difficultySliderMetrics

// The bar alone: the track and the thumb, no input.
class DifficultyBar : public QWidget {
    Q_OBJECT
public:
    explicit DifficultyBar(QWidget* parent = nullptr);

    void setTally(const DifficultyTally& tally);
    const DifficultyTally& tally() const { return tally_; }
    QColor thumbColour() const;
    // Where the thumb's centre is drawn.
    QPointF thumbCentre() const;
    QRectF trackRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DifficultyTally tally_;
};

class DifficultyAverageSlider : public QWidget {
    Q_OBJECT
public:
    DifficultyAverageSlider(QString grade, std::optional<QString> authorGrade, QWidget* parent = nullptr);

    void setTally(const DifficultyTally& tally);
    const DifficultyTally& tally() const;
    void setGrade(const QString& grade, const std::optional<QString>& authorGrade);

    StyledText* titleText() const { return title_; }
    InfoDot* infoDot() const { return info_; }
    DifficultyBar* bar() const { return bar_; }
    StyledText* easierText() const { return easier_; }
    StyledText* gradeText() const { return grade_; }
    StyledText* harderText() const { return harder_; }
    // Hidden (with its row) without an author's grade.
    StyledText* authorText() const { return author_; }
    QWidget* authorRow() const { return authorRow_; }

private:
    void refreshTexts();

    QString gradeValue_;
    std::optional<QString> authorGrade_;
    StyledText* title_ = nullptr;
    QPointer<InfoDot> info_;
    DifficultyBar* bar_ = nullptr;
    StyledText* easier_ = nullptr;
    StyledText* grade_ = nullptr;
    StyledText* harder_ = nullptr;
    QWidget* authorRow_ = nullptr;
    StyledText* author_ = nullptr;
};

}  // namespace vrex
