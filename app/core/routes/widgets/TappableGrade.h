#pragma once

// A route's grade badge that opens the grading (showSetGradeSheet) while the grade may be set:
// for a "?" route, and for three days after its first grading (gradeWindowOpen), when a small round
// pencil overlaps the badge's top right corner. Then the whole badge takes clicks, Enter and Space
// ("Change the grade" as its tooltip); otherwise, and always without a route id, it is the badge
// as given. The window's end is timed on the app's clock, so a badge shown near the end turns
// plain by itself. While the pencil shows, the widget keeps room for it above and to the right of
// the badge.
//
//     auto* grade = new TappableGrade(new GradeBadge(route.grade), route.grade, route.wallId, route.id,
//                                     route.gradeSetAt);
//     ...                                     // the route document changed:
//     grade->setGrade(route.grade, route.gradeSetAt);
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/Once.h"
#include "platform/clock/Clock.h"

#include <QDateTime>
#include <QString>
#include <QWidget>

#include <optional>

namespace vrex {

namespace tappableGradeMetrics {
inline constexpr int pencilSize = 16;
// How far the pencil reaches past the badge's top and right edges.
inline constexpr int pencilOverlap = 5;
inline constexpr double pencilGlyph = 10;
inline constexpr double pencilRing = 1.5;
inline constexpr double focusRingRadius = 8;
}  // namespace tappableGradeMetrics

class TappableGrade : public KeyTapDetector {
    Q_OBJECT
public:
    enum class Mode {
        plain,       // not tappable
        unknown,     // a "?" route: tappable, no pencil
        windowOpen,  // tappable with the pencil
    };

    TappableGrade(QWidget* badge, QString grade, QString wallId, QString routeId, std::optional<QDateTime> gradeSetAt,
                  QWidget* parent = nullptr);

    // The route's grade and first grading as its document now says.
    void setGrade(QString grade, std::optional<QDateTime> gradeSetAt);
    // Another route in the same place (a card that shows another route).
    void setRoute(QString wallId, QString routeId, QString grade, std::optional<QDateTime> gradeSetAt);

    Mode mode() const { return mode_; }
    bool isTappable() const { return mode_ != Mode::plain; }
    QWidget* badge() const { return child(); }
    // The pencil, shown only while the window is open.
    QWidget* pencil() const { return pencil_; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void evaluate();
    void placePencil();
    std::function<void()> tapAction();

    QString grade_;
    QString wallId_;
    QString routeId_;
    std::optional<QDateTime> gradeSetAt_;
    Mode mode_ = Mode::plain;
    QWidget* pencil_;
    Once once_;
    clock::TimerHandle windowEnd_;
};

}  // namespace vrex
