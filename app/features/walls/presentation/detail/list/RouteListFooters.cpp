/*
 * Builds a centred button row and a centred message whose texts come from the language callback
 * given to watchL10n. Both child widgets are therefore created with an empty string. The message
 * also depends on searching_, so its text is chosen both in that callback and in setSearching, and
 * the two choices have to stay the same.
 */
#include "features/walls/presentation/detail/list/RouteListFooters.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vrex {

namespace footerSize = routeListFooterMetrics;

RouteLoadMoreRow::RouteLoadMoreRow(std::function<void()> onLoadMore, QWidget* parent)
    : QWidget(parent),
      button_(new ActionButton(QString(), std::move(onLoadMore), [](const AppTheme& t) {
          // The style is changed on a local copy, so the accent applies to this button and the
          // theme's own textButton keeps its colours.
          ButtonStyle style = t.textButton;
          style.foreground = t.colors.accent;
          style.text = style.text.withColor(t.colors.accent);
          return style;
      }))
{
    setObjectName(QStringLiteral("routeLoadMore"));
    button_->setObjectName(QStringLiteral("loadMoreRoutes"));
    button_->setIcon(glyphIcon(Glyph::expandMore), footerSize::loadMoreIconSize);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, footerSize::loadMoreTop, 0, footerSize::loadMoreBottom);
    // Equal stretches on both sides keep the button in the middle at its own width.
    row->addStretch(1);
    row->addWidget(button_);
    row->addStretch(1);
    watchL10n(this, [this](const l10n::AppLocalizations& l) { button_->setLabel(l.load_more_routes()); });
}

RouteListEmptyText::RouteListEmptyText(bool searching, QWidget* parent)
    : QWidget(parent), searching_(searching), text_(new StyledText(QString(), [](const AppTheme& t) {
          return t.text.bodyMedium.withColor(t.colors.textSecondary);
      }))
{
    setObjectName(QStringLiteral("routeListEmpty"));
    text_->setAlignment(Qt::AlignHCenter);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(footerSize::emptyPadding, footerSize::emptyPadding, footerSize::emptyPadding,
                               footerSize::emptyPadding);
    column->addWidget(text_);
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        text_->setText(searching_ ? l.wallSearchNoResults() : l.wallNoRoutes());
    });
}

void RouteListEmptyText::setSearching(bool searching)
{
    if (searching == searching_) return;
    // Stored before the text is set, because the language callback reads searching_ again and must
    // arrive at the same message.
    searching_ = searching;
    const auto l = l10nOf(this);
    text_->setText(searching_ ? l->wallSearchNoResults() : l->wallNoRoutes());
}

}  // namespace vrex
