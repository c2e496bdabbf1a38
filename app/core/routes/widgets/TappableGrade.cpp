/*
 * Wraps a grade badge and decides from the grade, its first grading time and the route id whether
 * it can be tapped. evaluate is where the mode is worked out; it runs on construction, new route
 * data, showing and the end of the grading window, and brings the tap action, tooltip, margins and
 * pencil into line. A click on the pencil starts the same action as one on the badge, and that
 * action opens showSetGradeSheet with the values of that moment.
 */
#include "core/routes/widgets/TappableGrade.h"

#include "app/l10n/AppLocalizations.h"
#include "core/constants/GradeScales.h"
#include "core/localization/Localization.h"
#include "core/routes/GradeWindow.h"
#include "core/routes/widgets/SetGradeSheet.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/Icons.h"

#include <QMouseEvent>
#include <QPainter>
#include <QLayout>

#include <algorithm>

namespace vrex {

namespace gradeSize = tappableGradeMetrics;

namespace {

// The round pencil over the badge's corner: a click on it is a click on the badge.
class TappableGradePencil final : public QWidget {
public:
    TappableGradePencil(std::function<void()> onClick, QWidget* parent) : QWidget(parent), onClick_(std::move(onClick))
    {
        setObjectName(QStringLiteral("gradePencil"));
        setAttribute(Qt::WA_TranslucentBackground);
        setFixedSize(gradeSize::pencilSize, gradeSize::pencilSize);
        setCursor(Qt::PointingHandCursor);
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // A release outside the pencil drops the click, as does any button but the left.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) onClick_();
    }
    void paintEvent(QPaintEvent*) override
    {
        const AppColors colours = colorsOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The ring of the surface colour parts it from the badge under it.
        const double half = gradeSize::pencilRing / 2;
        painter.setPen(QPen(colours.surface, gradeSize::pencilRing));
        painter.setBrush(colours.accent);
        // The pen is centred on the ellipse's edge, so shrinking by half the ring, 0.75 px, keeps
        // the whole 1.5 px ring inside the 16 px square.
        painter.drawEllipse(QRectF(rect()).adjusted(half, half, -half, -half));
        const double glyph = gradeSize::pencilGlyph;
        const QRectF square((width() - glyph) / 2, (height() - glyph) / 2, glyph, glyph);
        paintGlyph(painter, square, Glyph::edit, brand::white);
    }

private:
    std::function<void()> onClick_;
};

}  // namespace

TappableGrade::TappableGrade(QWidget* badge, QString grade, QString wallId, QString routeId,
                             std::optional<QDateTime> gradeSetAt, QWidget* parent)
    : KeyTapDetector(parent), grade_(std::move(grade)), wallId_(std::move(wallId)), routeId_(std::move(routeId)),
      gradeSetAt_(std::move(gradeSetAt))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setRingRadius(gradeSize::focusRingRadius);
    setChild(badge);
    // Has to exist before watchL10n and evaluate below, since both reach through pencil_.
    pencil_ = new TappableGradePencil([this] { activate(); }, this);
    pencil_->hide();
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        setToolTip(isTappable() ? l.gradeSetTooltip() : QString());
        pencil_->setToolTip(toolTip());
    });
    evaluate();
}

void TappableGrade::setGrade(QString grade, std::optional<QDateTime> gradeSetAt)
{
    grade_ = std::move(grade);
    gradeSetAt_ = std::move(gradeSetAt);
    evaluate();
}

void TappableGrade::setRoute(QString wallId, QString routeId, QString grade, std::optional<QDateTime> gradeSetAt)
{
    // The ids go first: setGrade evaluates at once and reads routeId_.
    wallId_ = std::move(wallId);
    routeId_ = std::move(routeId);
    setGrade(std::move(grade), std::move(gradeSetAt));
}

std::function<void()> TappableGrade::tapAction()
{
    // Captures only this and reads the members at the tap, so a grade or route set later is used
    // without wrapping the action anew.
    return once_.wrap([this]() -> QCoro::Task<> {
        // The window as it is at the tap: the flow asks the awareness question only when it is closed.
        const bool windowOpen = !GradeScales::isUnknown(grade_) && gradeWindowOpen(gradeSetAt_);
        return showSetGradeSheet(this, windowOpen, grade_, gradeSetAt_, routeId_, wallId_);
    });
}

void TappableGrade::evaluate()
{
    const QDateTime now = clock::Clock::current().now();
    const bool unknown = GradeScales::isUnknown(grade_);
    const bool open = !unknown && gradeWindowOpen(gradeSetAt_, now);
    Mode next = Mode::plain;
    // An empty route id leaves the mode plain whatever the grade.
    if (!routeId_.isEmpty()) next = unknown ? Mode::unknown : open ? Mode::windowOpen : Mode::plain;

    // The earlier timer is dropped before a new one is armed, so at most one is pending, and none
    // once the mode has left windowOpen.
    windowEnd_.cancel();
    if (next == Mode::windowOpen) {
        // Looked at again when the window ends (and again then, should the wall clock have moved).
        const qint64 left = std::max<qint64>(0, now.msecsTo(gradeWindowEnd(*gradeSetAt_)));
        // With the end one day away left is 86,400,000 ms; a negative difference has become 0.
        windowEnd_ = clock::Clock::current().singleShot(std::chrono::milliseconds(left), [this] { evaluate(); });
    }

    const bool tappableBefore = hasOnTap();
    mode_ = next;
    // Going from unknown to windowOpen keeps the tap action and the tooltip and changes only the
    // pencil and the margins.
    if (isTappable() != tappableBefore) {
        // The detector takes the focus, the pointing cursor and the keys only with an action.
        setOnTap(isTappable() ? tapAction() : std::function<void()>());
        setToolTip(isTappable() ? l10nOf(this)->gradeSetTooltip() : QString());
        pencil_->setToolTip(toolTip());
    }
    const bool pencil = mode_ == Mode::windowOpen;
    // The pencil sits in the widget's top right corner, and 5 px of margin above and to the right
    // keep the badge clear of that edge. A 40 px badge makes the widget 45 px wide, so the 16 px
    // pencil starts at 29 and covers 11 px of the badge.
    const int room = pencil ? gradeSize::pencilOverlap : 0;
    layout()->setContentsMargins(0, room, room, 0);
    pencil_->setVisible(pencil);
    placePencil();
}

void TappableGrade::showEvent(QShowEvent* event)
{
    KeyTapDetector::showEvent(event);
    // The time may have jumped while it was hidden.
    evaluate();
}

void TappableGrade::resizeEvent(QResizeEvent* event)
{
    KeyTapDetector::resizeEvent(event);
    placePencil();
}

void TappableGrade::placePencil()
{
    // Needed after each resize, as the right edge moves with the width; raise keeps the pencil
    // above the badge.
    pencil_->move(width() - pencil_->width(), 0);
    pencil_->raise();
}

}  // namespace vrex
