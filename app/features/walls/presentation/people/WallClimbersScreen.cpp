#include "features/walls/presentation/people/WallClimbersScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/data/WallSpace.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/AsyncPageStack.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/layout/Adaptive.h"
#include "core/widgets/layout/VirtualizedList.h"
#include "features/walls/data/people/WallClimberIds.h"
#include "features/walls/presentation/people/ClimberRow.h"
#include "features/walls/presentation/people/ClimberTile.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/RouteState.h"
#include "platform/router/SafeNavigation.h"

#include <QEvent>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace vrex {

WallClimbersScreen::WallClimbersScreen(QString wallId, QWidget* parent) : QWidget(parent), wallId_(std::move(wallId))
{
    namespace m = wallClimbersMetrics;
    setObjectName(QStringLiteral("wallClimbersScreen"));
    setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* arrow = new IconView(glyphIcon(Glyph::arrowBack), m::backIconSize,
                               [](const AppTheme& t) { return t.appBar.foreground; });
    back_ = new HitArea(arrow, [this] { router::popOrGo(this); }, QString(), FrostedAppBar::leadingSize);
    back_->setObjectName(QStringLiteral("wallClimbersBack"));
    title_ = new StyledText(QString(), [](const AppTheme& t) { return t.appBar.title; });
    title_->setObjectName(QStringLiteral("wallClimbersTitle"));
    title_->setMaxLines(1);
    bar_ = new FrostedAppBar({.titleWidget = title_, .leading = back_}, this);
    outer->addWidget(bar_);

    messagePage_ = new QWidget;
    messagePage_->setObjectName(QStringLiteral("wallClimbersMessage"));
    auto* messageLayout = new QVBoxLayout(messagePage_);
    messageLayout->setContentsMargins(m::emptyPadding, m::emptyPadding, m::emptyPadding, m::emptyPadding);
    messageLayout->setSpacing(m::emptyGap);
    messageLayout->addStretch(1);
    emptyIcon_ = new IconView(glyphIcon(Glyph::groups), m::emptyIconSize,
                              [](const AppTheme& t) { return t.colors.textMuted; }, messagePage_);
    messageLayout->addWidget(emptyIcon_, 0, Qt::AlignHCenter);
    message_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = wallClimbersMetrics::emptyTextSize, .color = t.colors.textSecondary};
    }, messagePage_);
    message_->setObjectName(QStringLiteral("wallClimbersMessageText"));
    message_->setAlignment(Qt::AlignHCenter);
    messageLayout->addWidget(message_);
    messageLayout->addStretch(1);

    list_ = new VirtualizedList;
    list_->setObjectName(QStringLiteral("wallClimbersList"));
    list_->setDelegate({.make =
                            [this](int index, QWidget*) -> QWidget* {
                                auto* tile = new ClimberTile(uids_.at(index), index > 0, list_->content());
                                const QPointer<ClimberTile> guarded = tile;
                                connect(tile, &ClimberTile::stateChanged, this, [this, guarded] {
                                    if (guarded) tileChanged(guarded);
                                });
                                // The record may already be known (a profile read before).
                                tileChanged(tile);
                                return tile;
                            },
                        .refresh =
                            [](QWidget* widget, int index) {
                                static_cast<ClimberTile*>(widget)->setDividerAbove(index > 0);
                            }});
    list_->viewport()->installEventFilter(this);
    // One message page says the list is empty or could not be read (the icon only when empty).
    pages_ = new AsyncPageStack({.content = list_, .empty = messagePage_, .loaderSize = m::loaderSize}, this);
    outer->addWidget(pages_, 1);

    usePageBackground(this);
    Adaptive::watchViewWidth(this, [this](double) { layItems(); });
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        title_->setText(isOutdoorId(wallId_) ? l.climbersInArea() : l.climbersOnThisWall());
        back_->setToolTip(l.commonBack());
        back_->setAccessibleName(l.commonBack());
        message_->setText(l.climbersOnThisWallEmpty());
    });

    providers::watch(
        this, wallClimberIdsProvider(wallId_),
        [this](const providers::AsyncValue<QStringList>& ids) {
            ids.when([this](const QStringList& list) { showList(list); },
                     [this](std::exception_ptr) { showMessage(false); }, [this] { showLoading(); });
        },
        [this](std::exception_ptr) { showMessage(false); });
}

WallClimbersScreen::~WallClimbersScreen() = default;

ClimberLoader* WallClimbersScreen::loader() const
{
    return pages_->loader();
}

std::vector<ClimberTile*> WallClimbersScreen::tiles() const
{
    std::vector<ClimberTile*> out;
    for (QWidget* widget : list_->itemWidgets()) out.push_back(static_cast<ClimberTile*>(widget));
    return out;
}

void WallClimbersScreen::showLoading()
{
    state_ = State::loading;
    list_->setActive(false);
    pages_->showLoading();
}

void WallClimbersScreen::showMessage(bool empty)
{
    state_ = empty ? State::empty : State::error;
    emptyIcon_->setVisible(empty);
    list_->setActive(false);
    pages_->showEmpty();
}

void WallClimbersScreen::showList(QStringList uids)
{
    // In uid order, not by name: the names arrive row by row.
    std::sort(uids.begin(), uids.end());
    if (uids.isEmpty()) {
        uids_.clear();
        showMessage(true);
        return;
    }
    const QSet<QString> listed(uids.cbegin(), uids.cend());
    absent_.intersect(listed);
    uids_ = std::move(uids);
    state_ = State::list;
    pages_->showContent();
    list_->setActive(true);
    layItems();
}

void WallClimbersScreen::tileChanged(ClimberTile* tile)
{
    const bool wasAbsent = absent_.contains(tile->uid());
    const bool isAbsent = tile->state() == ClimberTile::State::absent;
    if (wasAbsent == isAbsent) return;
    if (isAbsent) {
        absent_.insert(tile->uid());
    } else {
        absent_.remove(tile->uid());
    }
    layItemsSoon();
}

// A tile tells of its record while the list places it: lay the items out again after that.
void WallClimbersScreen::layItemsSoon()
{
    if (layingSoon_) return;
    layingSoon_ = true;
    QMetaObject::invokeMethod(this, [this] {
        layingSoon_ = false;
        layItems();
    }, Qt::QueuedConnection);
}

void WallClimbersScreen::layItems()
{
    namespace m = wallClimbersMetrics;
    if (state_ != State::list) return;
    const int side = std::max(0, int(contentSidePadding(this)) - m::sideInset);
    const int width = std::max(0, list_->viewport()->width() - 2 * side);
    std::vector<VirtualizedItem> items;
    items.reserve(std::size_t(uids_.size()));
    int y = m::listPadding;
    for (qsizetype i = 0; i < uids_.size(); ++i) {
        const QString& uid = uids_.at(i);
        const ClimberTile::State shown = absent_.contains(uid) ? ClimberTile::State::absent : ClimberTile::State::shown;
        const int height = ClimberTile::heightFor(shown, i > 0);
        items.push_back(VirtualizedItem{.key = uid, .rect = QRect(side, y, width, height)});
        y += height;
    }
    list_->setItems(std::move(items), y + m::listPadding, m::preparedMargin);
}

bool WallClimbersScreen::eventFilter(QObject* watched, QEvent* event)
{
    // The rows follow the list's own width.
    if (watched == list_->viewport() && event->type() == QEvent::Resize) layItems();
    return QWidget::eventFilter(watched, event);
}

QWidget* makeWallClimbersScreen(const router::RouteState& state)
{
    return new WallClimbersScreen(state.param(QStringLiteral("wallId")));
}

}  // namespace vrex
