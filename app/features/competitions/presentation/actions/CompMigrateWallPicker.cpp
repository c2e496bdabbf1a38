/*
 * Keeps a sheet's rows in step with two inputs, the watched wall list and the typed query. Either
 * change is stored in a member and ends in showMatching(), which throws the old rows away and
 * builds new ones from both. A row's callback pops the navigator with its wall, which is how the
 * choice reaches the coroutine waiting in showMigrateWallPicker().
 */
#include "features/competitions/presentation/actions/CompMigrateWallPicker.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/walls/WallProviders.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/controls/SearchField.h"
#include "features/competitions/presentation/wizard/CompWallPickerSheet.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"
#include "platform/router/Navigator.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vrex {

namespace mpm = compMigratePickerMetrics;

// Static, because the frame needs the style before this object exists and showMigrateWallPicker()
// derives its sheet options from the same values.
BottomSheetStyle CompMigrateWallPicker::style()
{
    BottomSheetStyle style;
    style.maxHeightShare = mpm::heightShare;
    return style;
}

CompMigrateWallPicker::CompMigrateWallPicker(QWidget* parent) : BottomSheetFrame(style(), parent)
{
    setObjectName(QStringLiteral("compMigrateWallPicker"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 16);
    column->setSpacing(8);
    title_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.titleMedium.withColor(t.colors.textPrimary); }, body);
    title_->setObjectName(QStringLiteral("compMigratePickerTitle"));
    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(mpm::titleSide, 0, mpm::titleSide, mpm::titleBottom);
    titleRow->addWidget(title_);
    column->addLayout(titleRow);
    search_ = new VrexSearchField(QString(), body);
    search_->setObjectName(QStringLiteral("compMigrateWallSearch"));
    search_->setOnChanged([this](const QString& query) {
        query_ = query;
        showMatching();
    });
    auto* fieldRow = new QHBoxLayout;
    fieldRow->setContentsMargins(mpm::fieldSide, 0, mpm::fieldSide, 0);
    fieldRow->addWidget(search_);
    column->addLayout(fieldRow);
    list_ = new QVBoxLayout;
    list_->setSpacing(0);
    column->addLayout(list_);
    empty_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.bodyMedium.withColor(t.colors.textSecondary); }, body);
    empty_->setObjectName(QStringLiteral("compMigrateNoWalls"));
    empty_->setAlignment(Qt::AlignHCenter);
    column->addSpacing(mpm::emptyTop);
    column->addWidget(empty_);
    column->addStretch(1);
    setBody(body);
    setFocusPolicy(Qt::StrongFocus);
    // Focus given to the sheet as a whole lands in the text input, so typing filters at once.
    setFocusProxy(search_->input());
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        title_->setText(l.compPickTargetWall());
        search_->setHint(l.compSearchWall());
        empty_->setText(l.compNoWalls());
    });
    providers::watch(this, myWallsProvider, [this](const providers::AsyncValue<std::vector<WallEntity>>& walls) {
        // Null stands for no value at hand; the stored walls are then emptied, so rows from an
        // earlier value do not stay clickable.
        const std::vector<WallEntity>* known = walls.valueOrNull();
        walls_ = known ? *known : std::vector<WallEntity>();
        showMatching();
    });
    // Settles the rows and the empty text from the members as they stand, without relying on when
    // the watch first delivers.
    showMatching();
}

void CompMigrateWallPicker::showEvent(QShowEvent* event)
{
    BottomSheetFrame::showEvent(event);
    search_->input()->setFocus(Qt::OtherFocusReason);
}

void CompMigrateWallPicker::showMatching()
{
    // Deleting a row also takes it out of list_; rows_ is cleared next because its pointers are
    // dangling from here on.
    for (CompWallRow* row : rows_) delete row;
    rows_.clear();
    for (const WallEntity& wall : compWallsMatching(walls_, query_)) {
        // The wall is captured by value: the callback runs long after this loop, when walls_ may
        // have been replaced.
        auto* row = new CompWallRow(wall, [this, wall] { router::Navigator::of(this).pop(wall); });
        list_->addWidget(row);
        rows_.push_back(row);
    }
    empty_->setVisible(rows_.empty());
}

QCoro::Task<std::optional<WallEntity>> showMigrateWallPicker()
{
    router::ModalBuilder builder = []() -> QWidget* { return new CompMigrateWallPicker; };
    router::SheetOptions options = BottomSheetFrame::sheetOptions(CompMigrateWallPicker::style());
    // The route gets the same share as the frame's style, so both limit the sheet to one height.
    options.heightFactor = mpm::heightShare;
    auto shown = router::showBottomSheet<WallEntity>(std::move(builder), options);
    co_return co_await shown;
}

}  // namespace vrex
