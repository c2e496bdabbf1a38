/*
 * Builds a boulder's card and turns presses, keys and drags on it into the callbacks of
 * CompBoulderRowActions; the row changes no data itself. display stores the boulder and position,
 * and showTexts turns them into a look for the painted face and into the accessible names. The
 * handle shares the row's action struct through a pointer and reports drag points in screen
 * coordinates. Language and grade scale changes run showTexts again, but not before the first
 * display.
 */
#include "features/competitions/presentation/boulders/CompBoulderRow.h"

#include "app/l10n/AppLocalizations.h"
#include "core/grade/GradeFormat.h"
#include "core/grade/GradeScaleProvider.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/AppTheme.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/WidgetCatalogue.h"
#include "features/competitions/presentation/boulders/CompBoulderRowFace.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace vrex {

CompBoulderDragHandle::CompBoulderDragHandle(const CompBoulderRowActions* actions, QWidget* parent)
    : QWidget(parent), actions_(actions)
{
    setObjectName(QStringLiteral("compBoulderDragHandle"));
    setCursor(Qt::OpenHandCursor);
    setFixedWidth(compBoulderRowMetrics::handleWidth);
    // The icon's colour is read from the theme at each paint, so a repaint is enough when the
    // theme changes.
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void CompBoulderDragHandle::paintEvent(QPaintEvent*)
{
    namespace m = compBoulderRowMetrics;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF icon((width() - m::handleSize) / 2.0, (height() - m::handleSize) / 2.0, m::handleSize, m::handleSize);
    paintGlyph(p, icon, Glyph::dragIndicator, themeOf(this)->colors.textMuted);
}

// A left press starts the drag without waiting for a minimum distance. Qt then keeps sending the
// mouse moves to this widget while the button is held, even when the pointer is outside it.
void CompBoulderDragHandle::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    dragging_ = true;
    setCursor(Qt::ClosedHandCursor);
    if (actions_->dragStart) actions_->dragStart(event->globalPosition().toPoint());
    event->accept();
}

void CompBoulderDragHandle::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_) return QWidget::mouseMoveEvent(event);
    if (actions_->dragMove) actions_->dragMove(event->globalPosition().toPoint());
    event->accept();
}

void CompBoulderDragHandle::mouseReleaseEvent(QMouseEvent* event)
{
    // Letting go of another button during a drag goes to the base class and leaves the drag
    // running.
    if (!dragging_ || event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    dragging_ = false;
    setCursor(Qt::OpenHandCursor);
    event->accept();
    // Last: the list may show the new order, and this row with it, at once.
    if (actions_->dragEnd) actions_->dragEnd(event->globalPosition().toPoint());
}

CompBoulderRow::CompBoulderRow(CompBoulderRowActions actions, QWidget* parent)
    : KeyTapDetector(parent), actions_(std::move(actions))
{
    namespace m = compBoulderRowMetrics;
    setObjectName(QStringLiteral("compBoulderRow"));
    // The callback is looked up in actions_ at the time of the tap, and an empty one is skipped.
    setOnTap([this] {
        if (actions_.edit) actions_.edit();
    });
    setFocusPolicy(Qt::StrongFocus);
    setRingRadius(VrexCardOptions{}.radius);

    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(m::padding);
    row->setSpacing(m::gap);

    // The handle keeps this address instead of a copy, so actions_ has to live in the row for as
    // long as the handle may report a drag.
    handle_ = new CompBoulderDragHandle(&actions_);
    row->addWidget(handle_);
    face_ = new CompBoulderRowFace;
    // The stretch of 1 gives the face the spare width, which keeps the two buttons at the right
    // edge.
    row->addWidget(face_, 1, Qt::AlignVCenter);

    auto* editIcon = new IconView(glyphIcon(Glyph::edit), m::iconSize, [](const AppTheme& t) {
        return t.colors.textSecondary;
    });
    edit_ = new HitArea(editIcon, [this] {
        if (actions_.edit) actions_.edit();
    }, QString(), m::buttonSize);
    edit_->setObjectName(QStringLiteral("compBoulderEdit"));
    row->addWidget(edit_, 0, Qt::AlignVCenter);
    auto* binIcon = new IconView(glyphIcon(Glyph::deleteOutline), m::iconSize,
                                 [](const AppTheme&) { return brand::errorRed; });
    delete_ = new HitArea(binIcon, [this] {
        if (actions_.remove) actions_.remove();
    }, QString(), m::buttonSize);
    delete_->setObjectName(QStringLiteral("compBoulderDelete"));
    row->addWidget(delete_, 0, Qt::AlignVCenter);

    // The margin holds the card's shadow.
    card_ = new VrexCard(content, {.padding = {}, .margin = m::cardMargin});
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card_);

    // Each watch also calls at once; the texts wait for the boulder (display).
    watchL10n(this, [this](const l10n::AppLocalizations&) {
        if (displayed_) showTexts();
    });
    gradeScaleScope.watch(this, [this](const GradeScale&) {
        if (displayed_) showTexts();
    });
}

void CompBoulderRow::display(const CompetitionBoulder& boulder, int position)
{
    // A repeated value costs nothing. The displayed_ test is needed because a first boulder could
    // equal the default one at position 0 and would otherwise never be shown.
    if (displayed_ && boulder == boulder_ && position == position_) return;
    boulder_ = boulder;
    position_ = position;
    displayed_ = true;
    setProperty("boulderId", boulder.id);
    showTexts();
}

void CompBoulderRow::showTexts()
{
    const auto l = catalogueOrFallback(this);
    CompBoulderFaceLook look;
    // Positions count from 0 and the badge from 1: position 4 shows as 5, here and in the
    // accessible name.
    look.number = position_ + 1;
    look.name = boulder_.name;
    if (boulder_.incomplete) look.unfinished = l->compBoulderUnfinishedShort();
    // A grade of blanks counts as none, so no empty chip is painted.
    if (boulder_.grade && !boulder_.grade->trimmed().isEmpty())
        look.grade = GradeFormat::label(*boulder_.grade, gradeScaleScope.of(this));
    look.photos = static_cast<int>(boulder_.photoUrls.size());
    look.placed = boulder_.mapX.has_value();
    face_->setLook(std::move(look));
    // The face is painted, not made of labels, so the row itself carries the text for screen
    // readers.
    setAccessibleName(QString::number(position_ + 1) + QStringLiteral(". ") + boulder_.name);
    edit_->setToolTip(l->edit());
    edit_->setAccessibleName(l->edit());
    delete_->setToolTip(l->delete_());
    delete_->setAccessibleName(l->delete_());
}

void CompBoulderRow::keyPressEvent(QKeyEvent* event)
{
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    if (ctrl && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        if (actions_.step) actions_.step(event->key() == Qt::Key_Up);
        // Accepted even when there is no step callback or the row is at the edge, so the key does
        // not travel on to a parent that would scroll.
        event->accept();
        return;
    }
    KeyTapDetector::keyPressEvent(event);
}

}  // namespace vrex
