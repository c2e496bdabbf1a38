/*
 * Fills a list page with a route's sends and keeps it in step with the provider that delivers
 * them. The constructor builds the page, then watches the localization for its texts and the
 * provider for its records. Each provider update goes to either showLoading or showSends, and
 * these two keep state_ and the visible page in agreement. showSends sorts the records, gives each
 * a unique key and lets the page match those keys to the rows it already has.
 */
#include "features/routes/presentation/detail/RouteSendsScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/ascents/AscentProviders.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/Icons.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/layout/ListPage.h"
#include "features/routes/domain/detail/RouteSendRecords.h"
#include "features/routes/presentation/detail/RouteSendTile.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/RouteState.h"

#include <QSet>

namespace vrex {

namespace {

// What keeps a row across lists: the climber, else the place in the list (a record without one).
QString sendRowKey(const RouteStat& record, int index, const QSet<QString>& taken)
{
    // Keys must be unique within one list, so a climber's second send gets its place added. With
    // "ab" already taken, the record at index 3 becomes "ab#3"; a record at index 2 without a
    // climber becomes "#2". The loop keeps adding until nothing taken matches.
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
    page_ = ListPage::filling(this, {.name = QStringLiteral("routeSends"),
                          .spacing = {.sideInset = m::sideInset, .top = m::listPadding, .bottom = m::listPadding},
                          .empty = ListMessageLook{.icon = glyphIcon(Glyph::flag),
                                                   .iconSize = m::emptyIconSize,
                                                   .gap = m::emptyGap,
                                                   .textSize = m::emptyTextSize,
                                                   .padding = m::emptyPadding}});

    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        page_->setTitle(l.profileSends());
        page_->setEmptyText(l.no_climbs_yet());
    });

    // A list that cannot be read shows what an empty one does: this page offers no retry.
    providers::watch(
        this, routeSendsProvider(wallId_, routeId_),
        [this](const providers::AsyncValue<std::vector<RouteStat>>& sends) {
            // The error is tested before the value, so a failed read ends on the empty page even
            // if records are still at hand. Loading is shown only when there is neither an error
            // nor a value.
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

FrostedAppBar* RouteSendsScreen::appBar() const { return page_->appBar(); }
QWidget* RouteSendsScreen::backButton() const { return page_->backButton(); }
StyledText* RouteSendsScreen::titleText() const { return page_->titleText(); }
StyledText* RouteSendsScreen::emptyText() const { return page_->emptyText(); }
QWidget* RouteSendsScreen::emptyPage() const { return page_->emptyPage(); }
QScrollArea* RouteSendsScreen::scrollArea() const { return page_->scrollArea(); }

void RouteSendsScreen::showLoading()
{
    state_ = State::loading;
    page_->showLoading();
}

void RouteSendsScreen::showSends(const std::vector<RouteStat>& records)
{
    const std::vector<RouteStat> ordered = sendsNewestFirst(records);
    // Rows of climbers still listed stay (and keep the focus); the others go, new ones come.
    QStringList keys;
    QSet<QString> taken;
    // The index is the place after sorting, so a key built from it can stand for another record in
    // the next list; refresh then gives the row its new record.
    for (int index = 0; index < static_cast<int>(ordered.size()); ++index) {
        keys.append(sendRowKey(ordered[index], index, taken));
        taken.insert(keys.back());
    }
    // make and refresh hold the local ordered list by reference, so they are valid only during
    // this call. The casts below rely on make creating nothing but RouteSendTile.
    page_->setRows(keys, {.make = [this, &ordered](int index) -> QWidget* {
                              return new RouteSendTile(ordered[std::size_t(index)], page_->rowsColumn());
                          },
                          .refresh = [&ordered](QWidget* row, int index) {
                              static_cast<RouteSendTile*>(row)->setRecord(ordered[std::size_t(index)]);
                          },
                          .placed = [](QWidget* row, int index) {
                              static_cast<RouteSendTile*>(row)->setDividerAbove(index > 0);
                          }});
    // Read the tiles again after setRows, since rows may have come, gone or moved; the state
    // follows from what is really there.
    tiles_ = page_->rowsAs<RouteSendTile>();
    state_ = tiles_.empty() ? State::empty : State::list;
    page_->showRowsOrEmpty();
}

QWidget* makeRouteSendsScreen(const router::RouteState& state)
{
    return new RouteSendsScreen(state.param(QStringLiteral("wallId")), state.param(QStringLiteral("routeId")));
}

}  // namespace vrex
