#include "features/routes/presentation/detail/RouteSendsScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/ascents/AscentProviders.h"
#include "core/localization/Localization.h"
#include "core/navigation/NavExtensions.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/AsyncPageStack.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/layout/Adaptive.h"
#include "features/routes/domain/detail/RouteSendRecords.h"
#include "features/routes/presentation/detail/RouteSendTile.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/RouteState.h"

#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

namespace vrex {

namespace {

// What keeps a row across lists: the climber, else the place in the list (a record without one).
QString sendRowKey(const RouteStat& record, int index, const QSet<QString>& taken)
{
    const QString uid = record.uid.trimmed();
    QString key = uid.isEmpty() ? QStringLiteral("#") + QString::number(index) : uid;
    while (taken.contains(key)) key += QStringLiteral("#") + QString::number(index);
    return key;
}

}  // namespace

RouteSendsScreen::RouteSendsScreen(QString wallId, QString routeId, QWidget* parent)
    : QWidget(parent), wallId_(std::move(wallId)), routeId_(std::move(routeId))
{
    namespace m = routeSendsScreenMetrics;
    setObjectName(QStringLiteral("routeSendsScreen"));
    setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* arrow = new IconView(glyphIcon(Glyph::arrowBack), m::backIconSize,
                               [](const AppTheme& t) { return t.appBar.foreground; });
    auto* back = new HitArea(arrow, [this] { SafeNavigation::popOrGo(this); }, QString(), FrostedAppBar::leadingSize);
    back->setObjectName(QStringLiteral("routeSendsBack"));
    back_ = back;
    title_ = new StyledText(QString(), [](const AppTheme& t) { return t.appBar.title; });
    title_->setObjectName(QStringLiteral("routeSendsTitle"));
    title_->setMaxLines(1);
    bar_ = new FrostedAppBar({.titleWidget = title_, .leading = back}, this);
    outer->addWidget(bar_);

    emptyPage_ = new QWidget;
    auto* emptyLayout = new QVBoxLayout(emptyPage_);
    emptyLayout->setContentsMargins(m::emptyPadding, m::emptyPadding, m::emptyPadding, m::emptyPadding);
    emptyLayout->setSpacing(m::emptyGap);
    auto* flag = new IconView(glyphIcon(Glyph::flag), m::emptyIconSize, [](const AppTheme& t) { return t.colors.textMuted; },
                              emptyPage_);
    flag->setObjectName(QStringLiteral("routeSendsEmptyIcon"));
    empty_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = routeSendsScreenMetrics::emptyTextSize, .color = t.colors.textSecondary};
    }, emptyPage_);
    empty_->setObjectName(QStringLiteral("routeSendsEmpty"));
    empty_->setAlignment(Qt::AlignHCenter);
    emptyLayout->addStretch(1);
    emptyLayout->addWidget(flag, 0, Qt::AlignHCenter);
    emptyLayout->addWidget(empty_);
    emptyLayout->addStretch(1);

    scroll_ = new QScrollArea;
    scroll_->setObjectName(QStringLiteral("routeSendsScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setAutoFillBackground(false);
    scroll_->viewport()->setAutoFillBackground(false);
    listColumn_ = new QWidget;
    listColumn_->setAutoFillBackground(false);
    auto* columnLayout = new QVBoxLayout(listColumn_);
    columnLayout->setContentsMargins(0, m::listPadding, 0, m::listPadding);
    columnLayout->setSpacing(0);
    rows_ = new QVBoxLayout;
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    columnLayout->addLayout(rows_);
    columnLayout->addStretch(1);
    scroll_->setWidget(listColumn_);
    pages_ = new AsyncPageStack({.content = scroll_, .empty = emptyPage_, .loaderSize = m::loaderSize}, this);
    outer->addWidget(pages_, 1);

    usePageBackground(this);
    Adaptive::watchViewWidth(this, [this](double) { updateMargins(); });
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        title_->setText(l.profileSends());
        back_->setToolTip(l.commonBack());
        back_->setAccessibleName(l.commonBack());
        empty_->setText(l.no_climbs_yet());
    });

    // A list that cannot be read shows what an empty one does: this page offers no retry.
    providers::watch(
        this, routeSendsProvider(wallId_, routeId_),
        [this](const providers::AsyncValue<std::vector<RouteStat>>& sends) {
            if (sends.hasError()) {
                showSends({});
            } else if (const std::vector<RouteStat>* records = sends.valueOrNull()) {
                showSends(*records);
            } else {
                showLoading();
            }
        },
        [this](std::exception_ptr) { showSends({}); });
}

RouteSendsScreen::~RouteSendsScreen() = default;

void RouteSendsScreen::showLoading()
{
    state_ = State::loading;
    pages_->showLoading();
}

void RouteSendsScreen::showSends(const std::vector<RouteStat>& records)
{
    const std::vector<RouteStat> ordered = sendsNewestFirst(records);
    // Rows of climbers still listed stay (and keep the focus); the others go, new ones come.
    QHash<QString, RouteSendTile*> kept;
    std::vector<RouteSendTile*> tiles;
    QSet<QString> taken;
    for (int index = 0; index < static_cast<int>(ordered.size()); ++index) {
        const QString key = sendRowKey(ordered[index], index, taken);
        taken.insert(key);
        RouteSendTile* tile = tilesByKey_.take(key);
        if (tile) {
            tile->setRecord(ordered[index]);
        } else {
            tile = new RouteSendTile(ordered[index], listColumn_);
        }
        kept.insert(key, tile);
        tiles.push_back(tile);
    }
    for (RouteSendTile* gone : std::as_const(tilesByKey_)) delete gone;
    tilesByKey_ = std::move(kept);
    tiles_ = std::move(tiles);
    for (int index = 0; index < static_cast<int>(tiles_.size()); ++index) {
        RouteSendTile* tile = tiles_[index];
        rows_->removeWidget(tile);
        rows_->insertWidget(index, tile);
        tile->setDividerAbove(index > 0);
    }
    // The keyboard goes through the rows in the order they are shown.
    for (size_t i = 1; i < tiles_.size(); ++i) QWidget::setTabOrder(tiles_[i - 1], tiles_[i]);
    state_ = tiles_.empty() ? State::empty : State::list;
    if (tiles_.empty()) {
        pages_->showEmpty();
    } else {
        pages_->showContent();
    }
}

void RouteSendsScreen::updateMargins()
{
    const int side =
        std::max(0, static_cast<int>(contentSidePadding(this)) - routeSendsScreenMetrics::sideInset);
    QMargins margins = listColumn_->layout()->contentsMargins();
    margins.setLeft(side);
    margins.setRight(side);
    listColumn_->layout()->setContentsMargins(margins);
}

void RouteSendsScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateMargins();
}

QWidget* makeRouteSendsScreen(const router::RouteState& state)
{
    return new RouteSendsScreen(state.param(QStringLiteral("wallId")), state.param(QStringLiteral("routeId")));
}

}  // namespace vrex
