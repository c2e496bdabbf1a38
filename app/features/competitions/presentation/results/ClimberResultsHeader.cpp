/*
 * Builds the header once with empty texts and then fills it from two sides: the localization
 * callback sets the fixed labels, and show() sets what depends on the climber. It keeps no copy of
 * the view, so each show() sets every changing part again. Taps on the chips and the switch go out
 * through the optional callbacks in actions_, and only the switch changes its own look before the
 * owner answers.
 */
#include "features/competitions/presentation/results/ClimberResultsHeader.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/IconView.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/controls/SegmentedControl.h"
#include "core/widgets/controls/ToggleSwitch.h"
#include "features/competitions/presentation/board/CompRankChips.h"
#include "features/competitions/presentation/results/ClimberResultParts.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vrex {

namespace crhm = climberResultsHeaderMetrics;

namespace {

// A hairline in the theme's divider colour.
class ClimberResultsDivider final : public QWidget {
public:
    explicit ClimberResultsDivider(QWidget* parent) : QWidget(parent)
    {
        setFixedHeight(1);
        // The colour is read from the theme at paint time, so a theme change needs a repaint and
        // nothing else.
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), themeOf(this)->divider.color);
    }
};

}  // namespace

ClimberResultsHeader::ClimberResultsHeader(ClimberResultsHeaderActions actions, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions))
{
    setObjectName(QStringLiteral("climberResultsHeader"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The style is given as a function of the theme rather than as a fixed value, so it can be
    // worked out anew for another theme.
    name_ = new StyledText(QString(), [](const AppTheme& t) {
        return t.text.titleLarge.withSize(crhm::nameSize).withWeight(crhm::nameWeight).withColor(t.colors.textPrimary);
    }, this);
    name_->setObjectName(QStringLiteral("climberResultsName"));
    column->addWidget(name_);
    column->addSpacing(crhm::totalsGap);
    totals_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.bodyMedium.withColor(t.colors.textSecondary); }, this);
    totals_->setObjectName(QStringLiteral("climberResultsTotals"));
    column->addWidget(totals_);
    column->addSpacing(crhm::sectionGap);

    categoryRow_ = new QWidget(this);
    categoryRow_->setObjectName(QStringLiteral("climberResultsCategory"));
    auto* categoryLine = new QHBoxLayout(categoryRow_);
    // The gap below the categories is the row's own bottom margin, not a spacing in the column, so
    // hiding the row removes the gap with it.
    categoryLine->setContentsMargins(0, 0, 0, crhm::sectionGap);
    categoryLine->setSpacing(crhm::categoryGap);
    auto* categoryTitle = new StyledText(QString(), [](const AppTheme& t) {
        return t.text.bodyMedium.withWeight(700).withColor(t.colors.textPrimary);
    }, categoryRow_);
    categoryLine->addWidget(categoryTitle, 0, Qt::AlignVCenter);
    std::vector<SegmentedItem> items;
    // Chips are addressed by position from here on. The order of kCompCategories has to agree with
    // the labels set below (0 men, 1 women) and with the index picked in show(); a new category
    // needs all three extended.
    for (CompCategory category : kCompCategories)
        items.push_back({.objectName = QStringLiteral("comp-climber-category-") + compCategoryCode(category)});
    chips_ = new SegmentedControl(std::move(items), compRankChipStyle(), categoryRow_);
    chips_->setOnChoose([this](int index) {
        // The chip index is used directly as an index into kCompCategories, which works because
        // the items were made from that same list in the same order.
        if (actions_.chooseCategory) actions_.chooseCategory(kCompCategories[index]);
    });
    categoryLine->addWidget(chips_, 1, Qt::AlignVCenter);
    column->addWidget(categoryRow_);

    auto* lockLine = new QHBoxLayout;
    lockLine->setSpacing(crhm::lockGap);
    auto* lockLabel = new StyledText(QString(), [](const AppTheme& t) { return t.text.bodyLarge.withColor(t.colors.textPrimary); }, this);
    lockLabel->setObjectName(QStringLiteral("climberResultsLockLabel"));
    lockLine->addWidget(lockLabel, 1, Qt::AlignVCenter);
    lockPending_ = makeClimberPendingMark(this);
    lockPending_->setObjectName(QStringLiteral("climberResultsLockPending"));
    // Hidden until show() reports a pending lock.
    lockPending_->hide();
    lockLine->addWidget(lockPending_, 0, Qt::AlignVCenter);
    // The callback reads lock_ through this when the switch is used, by which time the assignment
    // here is done.
    lock_ = new ToggleSwitch(false, [this](bool locked) {
        // Answers at once; the stored value (or the failure) sets it again.
        lock_->setValue(locked);
        // The owner is told after the switch has been set, so a showLocked() made while this call
        // runs has the last word.
        if (actions_.setLocked) actions_.setLocked(locked);
    }, this);
    lock_->setObjectName(QStringLiteral("climberResultsLock"));
    lockLine->addWidget(lock_, 0, Qt::AlignVCenter);
    column->addLayout(lockLine);
    column->addSpacing(crhm::dividerGap);
    column->addWidget(new ClimberResultsDivider(this));

    // The title and the lock label are captured as pointers because no member holds them. Both are
    // children inside this header and are not replaced after construction.
    watchL10n(this, [this, categoryTitle, lockLabel](const l10n::AppLocalizations& l) {
        categoryTitle->setText(l.compCategoryTitle() + QLatin1Char(':'));
        chips_->setLabel(0, l.compCategoryMen());
        chips_->setLabel(1, l.compCategoryWomen());
        lockLabel->setText(l.compLockClimber());
        // The switch carries no text of its own, so it takes the label's words as its accessible
        // name.
        lock_->setAccessibleName(l.compLockClimber());
    });
}

void ClimberResultsHeader::show(const ClimberResultsSheetView& view)
{
    name_->setText(view.scorecard.climberName);
    totals_->setText(climberTotalsLine(view.totals));
    categoryRow_->setVisible(view.categoriesInUse);
    std::optional<int> selected;
    // With no category known, selected stays empty and no chip is marked, rather than falling back
    // to the first one.
    if (view.category) selected = *view.category == CompCategory::Men ? 0 : 1;
    chips_->setSelected(selected);
    // This also overrides the value the switch took on a tap, so the view must already count a
    // pending lock in `locked`.
    showLocked(view.locked);
    lockPending_->setVisible(view.lockPending);
}

void ClimberResultsHeader::showLocked(bool locked)
{
    lock_->setValue(locked);
}

}  // namespace vrex
