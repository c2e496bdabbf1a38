/*
 * Puts a bar with a title above a scrolling column that holds the caller's list. The title is kept
 * as a function of the localizations, not as text, and the l10n watch calls it to fill the bar.
 */
#include "features/home/presentation/common/HomeListPage.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/StyledText.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace vrex {

HomeListPage::HomeListPage(TitleOf title, QWidget* list, QWidget* parent) : QWidget(parent), list_(list)
{
    namespace m = homeListPageMetrics;
    setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    title_ = new StyledText(QString(), [](const AppTheme& t) { return t.appBar.title; });
    title_->setMaxLines(1);
    bar_ = new FrostedAppBar({.titleWidget = title_}, this);
    outer->addWidget(bar_);

    scroll_ = new PlainScrollArea(this);
    scroll_->setObjectName(QStringLiteral("homeListScroll"));
    auto* column = new QWidget;
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, m::listPadding, 0, m::listPadding);
    columnLayout->setSpacing(0);
    columnLayout->addWidget(list_);
    // Takes the spare height, so a short list stays at the top instead of being stretched down the
    // page.
    columnLayout->addStretch(1);
    // The scroll area takes ownership of the column, and with it of the list laid out inside.
    scroll_->setWidget(column);
    outer->addWidget(scroll_, 1);

    usePageBackground(this);
    watchL10n(this, [this, title = std::move(title)](const l10n::AppLocalizations& l) { title_->setText(title(l)); });
}

}  // namespace vrex
