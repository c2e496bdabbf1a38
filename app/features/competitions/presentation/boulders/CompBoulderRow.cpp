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
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/WidgetCatalogue.h"
#include "features/competitions/presentation/live/TileChips.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace vrex {

CompBoulderDragHandle::CompBoulderDragHandle(const CompBoulderRowActions* actions, QWidget* parent)
    : QWidget(parent), actions_(actions)
{
    namespace m = compBoulderRowMetrics;
    setObjectName(QStringLiteral("compBoulderDragHandle"));
    setCursor(Qt::OpenHandCursor);
    setFixedWidth(m::handleWidth);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* icon = new IconView(glyphIcon(Glyph::dragIndicator), m::handleSize,
                              [](const AppTheme& t) { return t.colors.textMuted; });
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(icon, 0, Qt::AlignCenter);
}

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
    if (!dragging_ || event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    dragging_ = false;
    setCursor(Qt::OpenHandCursor);
    event->accept();
    // Last: the list may show the new order, and this row with it, at once.
    if (actions_->dragEnd) actions_->dragEnd(event->globalPosition().toPoint());
}

CompBoulderRow::CompBoulderRow(CompBoulderRowActions actions, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions))
{
    namespace m = compBoulderRowMetrics;
    setObjectName(QStringLiteral("compBoulderRow"));
    setFocusPolicy(Qt::StrongFocus);

    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(m::padding);
    row->setSpacing(m::gap);

    handle_ = new CompBoulderDragHandle(&actions_);
    row->addWidget(handle_);
    badge_ = new TileNumberBadge(nullptr);
    row->addWidget(badge_, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    name_ = new StyledText(QString(), [](const AppTheme& t) {
        TextStyle style = t.text.bodyMedium.withColor(t.colors.textPrimary);
        style.weight = 600;
        return style;
    });
    name_->setMaxLines(1);
    column->addWidget(name_);
    unfinished_ = new StyledText(QString(), [](const AppTheme& t) {
        return t.text.labelMedium.withColor(brand::warningAmber);
    });
    column->addWidget(unfinished_);

    meta_ = new QWidget;
    auto* metaRow = new QHBoxLayout(meta_);
    metaRow->setContentsMargins(0, 2, 0, 0);
    metaRow->setSpacing(m::metaGap);
    grade_ = new TileFilledPill(nullptr);
    grade_->setObjectName(QStringLiteral("compBoulderGrade"));
    metaRow->addWidget(grade_, 0, Qt::AlignVCenter);
    photoIcon_ = new IconView(glyphIcon(Glyph::photoLibrary), m::metaIconSize,
                              [](const AppTheme& t) { return t.colors.textSecondary; });
    metaRow->addWidget(photoIcon_, 0, Qt::AlignVCenter);
    photoCount_ = new StyledText(QString(), [](const AppTheme& t) {
        return t.text.labelMedium.withColor(t.colors.textSecondary);
    });
    metaRow->addWidget(photoCount_, 0, Qt::AlignVCenter);
    place_ = new IconView(glyphIcon(Glyph::locationOn), m::metaIconSize,
                          [](const AppTheme& t) { return t.colors.accent; });
    place_->setObjectName(QStringLiteral("compBoulderPlace"));
    metaRow->addWidget(place_, 0, Qt::AlignVCenter);
    metaRow->addStretch(1);
    column->addWidget(meta_);
    row->addLayout(column, 1);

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

    watchTheme(this, [this](const AppTheme& t) { badge_->show(QString::number(position_ + 1), t.colors.accent); });
    watchL10n(this, [this](const l10n::AppLocalizations&) { showTexts(); });
    gradeScaleScope.watch(this, [this](const GradeScale&) { showTexts(); });
}

void CompBoulderRow::display(const CompetitionBoulder& boulder, int position)
{
    boulder_ = boulder;
    position_ = position;
    setProperty("boulderId", boulder.id);
    showTexts();
}

void CompBoulderRow::showTexts()
{
    const auto l = catalogueOrFallback(this);
    const AppTheme& theme = *themeOf(this);
    badge_->show(QString::number(position_ + 1), theme.colors.accent);
    name_->setText(boulder_.name);
    setAccessibleName(QString::number(position_ + 1) + QStringLiteral(". ") + boulder_.name);
    unfinished_->setText(l->compBoulderUnfinishedShort());
    unfinished_->setVisible(boulder_.incomplete);
    const bool graded = boulder_.grade.has_value() && !boulder_.grade->trimmed().isEmpty();
    if (graded) {
        grade_->show(GradeFormat::label(*boulder_.grade, gradeScaleScope.of(this)),
                     withOpacity(theme.colors.accent, 0.12), theme.colors.accent);
    }
    grade_->setVisible(graded);
    const auto photos = boulder_.photoUrls.size();
    photoIcon_->setVisible(photos > 0);
    photoCount_->setVisible(photos > 0);
    photoCount_->setText(QString::number(photos));
    place_->setVisible(boulder_.mapX.has_value());
    meta_->setVisible(graded || photos > 0 || boulder_.mapX.has_value());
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
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace vrex
