/*
 * Shows the searchable directory of users, from provider data down to cards placed by hand. Two
 * paths meet in refresh(): a keystroke changes query_ and filters at once, while build() stores
 * what the providers gave, including the search for the settled text. refresh() derives the state
 * and the rows from these members, placeChildren() then sizes the page, and placeTiles() makes and
 * moves the cards near the viewport. Cards are cached by uid in tiles_ and outlive filtering and
 * scrolling; shown_ alone decides which are listed and in what order.
 */
#include "features/social/presentation/UsersScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/analytics/Analytics.h"
#include "core/social/people/DirectoryFilter.h"
#include "core/social/people/PeopleProviders.h"
#include "core/social/people/PersonAvatar.h"
#include "core/social/shield/ShieldProviders.h"
#include "core/support/SupportTiers.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/AsyncErrorView.h"
#include "core/widgets/ClimberLoader.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TextFit.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/badges/SupportTierBadge.h"
#include "core/widgets/controls/SearchField.h"
#include "core/widgets/layout/Adaptive.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Location.h"
#include "platform/router/Router.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vrex {

namespace {

// "January 2025" in the language's own month name (the form that stands alone, not "of January").
QString usersJoinedMonthYear(const l10n::Locale& locale, const QDateTime& time)
{
    // The month is taken in local time: an account made on 31 January at 23:30 UTC reads as
    // February one hour further east. The month name follows the app's language, not the system's.
    const QLocale format(locale.toString());
    const QDate date = time.toLocalTime().date();
    return format.standaloneMonthName(date.month(), QLocale::LongFormat) + u' ' + QString::number(date.year());
}

// A chevron pointing to the right, the size of its widget, in the muted text colour.
class UsersTileChevron final : public QWidget {
public:
    explicit UsersTileChevron(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setFixedSize(usersScreenMetrics::chevronSize, usersScreenMetrics::chevronSize);
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The down chevron turned a quarter to the left.
        painter.translate(width() / 2.0, height() / 2.0);
        // The two translations put the centre of the widget at the origin for the turn and back
        // again. Rotating without them would swing the glyph round the top left corner, out of the
        // widget.
        painter.rotate(-90);
        painter.translate(-width() / 2.0, -height() / 2.0);
        paintGlyph(painter, QRectF(rect()), Glyph::expandMore, colorsOf(this).textMuted);
    }
};

// Keeps the order of the remaining users. One without a uid cannot be matched to a hidden id, so
// it stays in the list.
std::vector<AppUser> usersWithoutHidden(std::vector<AppUser> users, const QSet<QString>& hidden)
{
    if (hidden.isEmpty()) return users;
    users.erase(std::remove_if(users.begin(), users.end(),
                               [&hidden](const AppUser& user) { return !user.uid.isEmpty() && hidden.contains(user.uid); }),
                users.end());
    return users;
}

}  // namespace

// ---- a user's card ----

UsersScreenTile::UsersScreenTile(const AppUser& user, QWidget* parent) : QWidget(parent), user_(user)
{
    namespace m = usersScreenMetrics;
    setObjectName(QStringLiteral("usersTile"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedHeight(m::tileHeight);

    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    avatar_ = new PersonAvatar(PersonAvatar::Look{.radius = m::avatarRadius,
                                                  .tintOpacity = m::avatarTint,
                                                  .initialSize = m::initialSize,
                                                  .initialWeight = m::initialWeight,
                                                  .badgeSize = m::badgeSize,
                                                  .badgeOutside = m::badgeOutside},
                               content);
    row->addWidget(avatar_, 0, Qt::AlignVCenter);
    // The avatar keeps room for its badge; the gap to the text is counted from the circle.
    row->addSpacing(m::avatarGap - static_cast<int>(m::badgeOutside));

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(m::subtitleGap);
    texts->addStretch(1);
    titleRow_ = new QWidget(content);
    auto* titleLayout = new QHBoxLayout(titleRow_);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(m::titleBadgeGap);
    name_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.titleMedium.withWeight(m::titleWeight); },
                           titleRow_);
    name_->setObjectName(QStringLiteral("usersTileName"));
    name_->setMaxLines(1);
    allowElide(name_);  // a long name in its tile ends in "…"
    // showUser() inserts the badge at index 1, between this name and the stretch, so these two
    // items must stay first and second. The stretch keeps name and badge together on the left.
    titleLayout->addWidget(name_, 0, Qt::AlignVCenter);
    titleLayout->addStretch(1);
    texts->addWidget(titleRow_);
    joined_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = m::subtitleSize, .color = t.colors.textMuted};
    }, content);
    joined_->setObjectName(QStringLiteral("usersTileJoined"));
    joined_->setMaxLines(1);
    allowElide(joined_);  // so does a long "member since" line
    texts->addWidget(joined_);
    texts->addStretch(1);
    row->addLayout(texts, 1);
    row->addSpacing(m::chevronGap);
    row->addWidget(new UsersTileChevron(content), 0, Qt::AlignVCenter);

    VrexCard::Options look;
    look.padding = QMargins(m::tilePaddingH, m::tilePaddingV, m::tilePaddingH, m::tilePaddingV);
    look.radius = m::tileRadius;
    look.shadow = false;
    look.onTap = [this] { openProfile(); };
    card_ = new VrexCard(content, look, this);
    card_->setRingRadius(m::tileRadius);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card_);
    // Focus given to the tile lands on the card, the widget whose key presses the page filters.
    setFocusProxy(card_);

    // Nothing else in the constructor fills in the user, and setUser() skips an equal one, so the
    // first fill depends on this callback as much as a change of language does.
    watchL10n(this, [this](const l10n::AppLocalizations&) { showUser(user_); });
}

void UsersScreenTile::setUser(const AppUser& user)
{
    // placeTiles() calls this for the cards it places on every scroll step, so an unchanged user
    // must cost no more than the comparison.
    if (user == user_) return;
    user_ = user;
    showUser(user_);
}

void UsersScreenTile::showUser(const AppUser& user)
{
    namespace m = usersScreenMetrics;
    const SupportTier* tier = supportTierForUser(user.supportTierCents, user.supportTierId);
    avatar_->setPerson(user.photoUrl, personInitialOf(user.firstName()), tier);
    name_->setText(user.displayName);
    const auto l = l10nOf(this);
    joined_->setText(l->profileJoined() + u' ' + usersJoinedMonthYear(localeOf(this), user.createdAt));
    card_->setAccessibleName(user.displayName);
    const bool hasBadge = titleBadge_ != nullptr;
    // A badge is removed when the user has no tier or a different one, and made anew below if
    // there is a tier. Tiers are compared by address, so both sides must refer to the same tier
    // object; an equal copy would count as a change.
    if (hasBadge && (!tier || &titleBadge_->tier() != tier)) {
        delete titleBadge_;
        titleBadge_ = nullptr;
    }
    if (tier && !titleBadge_) {
        titleBadge_ = new SupportTierBadge(*tier, m::badgeSize, titleRow_);
        auto* layout = static_cast<QHBoxLayout*>(titleRow_->layout());
        layout->insertWidget(1, titleBadge_, 0, Qt::AlignVCenter);
    }
}

void UsersScreenTile::openProfile()
{
    router::Router* router = router::Router::maybeOf(this);
    // Without a uid the path would be the bare "/users/", so the tap does nothing, as it does
    // outside a router.
    if (!router || user_.uid.isEmpty()) return;
    // The id is one path segment: no character of it can lead elsewhere.
    router->push(QStringLiteral("/users/") + router::encodePathSegment(user_.uid));
}

// ---- the page ----

UsersScreen::UsersScreen(Options options, QWidget* parent)
    : QWidget(parent), options_(options), settle_([this](const QString&) {
          // Once the text has settled, build() has to run again to watch the search for the new
          // text. The check is for the time before the consumer exists, as the constructor makes
          // it near its end.
          if (consumer_) consumer_->markNeedsBuild();
      })
{
    namespace m = usersScreenMetrics;
    setObjectName(QStringLiteral("UsersScreen"));

    list_ = new PlainScrollArea(this);
    list_->setObjectName(QStringLiteral("usersList"));
    // The tiles are placed by hand in content as high as all of them.
    list_->setWidgetResizable(false);
    // The arrow keys work through the search input and the cards, so the scroll area itself takes
    // no focus.
    list_->setFocusPolicy(Qt::NoFocus);
    listContent_ = new QWidget;
    list_->setWidget(listContent_);
    connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeTiles(); });

    loader_ = new QWidget(this);
    auto* loaderLayout = new QVBoxLayout(loader_);
    loaderLayout->addWidget(new ClimberLoader(m::loaderSize, std::nullopt, loader_), 0, Qt::AlignCenter);

    empty_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = m::emptyTextSize, .lineHeight = 1.4, .color = t.colors.textSecondary};
    }, this);
    empty_->setObjectName(QStringLiteral("usersEmpty"));
    empty_->setAlignment(Qt::AlignHCenter);

    // The bar comes last, so it lies above the list that scrolls under it.
    auto* searchArea = new QWidget;
    searchArea->setAttribute(Qt::WA_TranslucentBackground);
    auto* searchLayout = new QVBoxLayout(searchArea);
    searchLayout->setContentsMargins(0, m::searchAreaTop, 0, m::searchAreaBottom);
    field_ = new VrexSearchField(QString(), searchArea);
    field_->setObjectName(QStringLiteral("usersSearchField"));
    field_->setOnChanged([this](const QString& text) { fieldChanged(text); });
    // Lets eventFilter() see the Down key that leads from the field to the first card.
    field_->input()->installEventFilter(this);
    searchLayout->addWidget(field_);
    title_ = new StyledText(QString(), [](const AppTheme& t) { return t.appBar.title; });
    title_->setObjectName(QStringLiteral("usersTitle"));
    title_->setMaxLines(1);
    // The title starts where the field below it does.
    auto* titleBox = new QWidget;
    titleBox->setAttribute(Qt::WA_TranslucentBackground);
    auto* titleLayout = new QHBoxLayout(titleBox);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->addWidget(title_, 1, Qt::AlignVCenter);
    FrostedAppBar::Options bar;
    bar.titleWidget = titleBox;
    bar.barHeight = m::barHeight;
    bar.bottom = searchArea;
    bar.bottomHeight = m::searchAreaHeight;
    appBar_ = new FrostedAppBar(bar, this);

    // refresh() writes the empty text, which depends on the language too. It touches the list, the
    // loader, the empty text and the bar, so the callbacks that lead to it are set up after all of
    // these are made.
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        title_->setText(l.usersTitle());
        field_->setHint(l.usersSearch());
        refresh();
    });
    watchTheme(this, [this](const AppTheme&) { update(); });
    consumer_ = new providers::Consumer(this, [this](providers::WidgetRef& ref) { build(ref); });
    // With no error and nothing loaded yet this shows the loader, so the page has a proper state
    // even before the providers deliver.
    refresh();
}

UsersScreen::~UsersScreen() = default;

// query_ still holds the text from before the change, which tells a new search from a longer one:
// "a" and then "an" record one event, and "b" after clearing records a second. That is why
// setQuery() comes last.
void UsersScreen::fieldChanged(const QString& text)
{
    // Once per search that starts from an empty field; clearing records nothing.
    if (query_.isEmpty() && !text.isEmpty()) {
        EventDetails details;
        details.key = QStringLiteral("users");
        Analytics& analytics = options_.analytics ? *options_.analytics : Analytics::instance();
        analytics.track(QStringLiteral("search"), details);
    }
    setQuery(text);
}

void UsersScreen::setQuery(const QString& text)
{
    query_ = text;
    // Only the server search waits for the text to settle. refresh() filters by the new text
    // straight away, with results_ still as the last build() left it.
    settle_.textChanged(text);
    refresh();
}

std::vector<AppUser> UsersScreen::filter(const std::vector<AppUser>& loaded, const std::vector<AppUser>& results) const
{
    return filterDirectory(loaded, results, query_);
}

// Copies what the providers give into members, so that refresh() can run again on a keystroke or a
// change of language without a WidgetRef.
void UsersScreen::build(providers::WidgetRef& ref)
{
    const providers::AsyncValue<std::vector<AppUser>> all = ref.watch(allUsersProvider);
    // The server search only helps: while it loads or when it failed the list works without it.
    const providers::AsyncValue<std::vector<AppUser>> found = ref.watch(usersSearchProvider(settle_.settled()));
    const ContentShield shield = ref.watch(contentShieldProvider);
    loadError_ = all.hasError() ? all.error() : nullptr;
    // A value counts only once loading is over. During a reload an older value is dropped, and
    // refresh() goes back to the loader.
    loaded_ = !all.isLoading() && all.hasValue() ? std::optional<std::vector<AppUser>>(*all.valueOrNull()) : std::nullopt;
    if (all.hasError()) loaded_.reset();
    const std::vector<AppUser>* results = found.valueOrNull();
    results_ = results && !found.isLoading() && !found.hasError() ? *results : std::vector<AppUser>();
    hiddenUsers_ = shield.hiddenUsers();
    refresh();
}

// Decides the state in a fixed order: an error wins, then missing data means loading, and only
// then do the filtered rows choose between rows and empty. The first two clear shown_, so no card
// counts as listed and the loop below hides them all.
void UsersScreen::refresh()
{
    if (loadError_) {
        showing_ = Showing::failed;
        shown_.clear();
    } else if (!loaded_) {
        showing_ = Showing::loading;
        shown_.clear();
    } else {
        // Hidden users are taken out after the filter, so the rule covers the server's matches as
        // well as the loaded users.
        shown_ = usersWithoutHidden(filter(*loaded_, results_), hiddenUsers_);
        showing_ = shown_.empty() ? Showing::empty : Showing::rows;
    }

    if (showing_ == Showing::failed) {
        if (!errorView_) {
            errorView_ = new AsyncErrorView(loadError_, {}, this);
            // A child made while its parent is already on screen stays hidden until it is shown
            // explicitly.
            errorView_->show();
        }
    } else if (errorView_) {
        delete errorView_;
        errorView_ = nullptr;
    }
    loader_->setVisible(showing_ == Showing::loading);
    list_->setVisible(showing_ == Showing::rows);
    empty_->setVisible(showing_ == Showing::empty);
    if (showing_ == Showing::empty) {
        const auto l = l10nOf(this);
        empty_->setText(query_.isEmpty() ? l->usersNone() : l->usersNoResult(query_));
    }
    // Cards of users no longer listed are put away (kept for when they come back).
    QSet<QString> listed;
    for (const AppUser& user : shown_) listed.insert(user.uid);
    for (auto it = tiles_.begin(); it != tiles_.end(); ++it) {
        if (!listed.contains(it.key())) it.value()->hide();
    }
    // Must follow the choice of state and rows: the content height comes from the number of rows,
    // and placeTiles() does nothing outside the rows state.
    placeChildren();
    // A newly made error view lies on top of its siblings, so the bar is lifted above it again.
    appBar_->raise();
}

QString UsersScreen::emptyText() const
{
    // Asks whether the text would show along with the page, so the answer is right even before the
    // page itself is on screen.
    return empty_->isVisibleTo(this) ? empty_->text() : QString();
}

UsersScreenTile* UsersScreen::tileOf(const QString& uid) const
{
    UsersScreenTile* tile = tiles_.value(uid);
    // A kept card whose user is filtered out is hidden and gives null; one merely scrolled out of
    // view still counts.
    return tile && tile->isVisibleTo(listContent_) ? tile : nullptr;
}

int UsersScreen::listTop() const
{
    namespace m = usersScreenMetrics;
    // No safe-area inset on the desktop: the bar, the search area and a gap.
    return m::barHeight + m::searchAreaHeight + m::listTopGap;
}

void UsersScreen::placeChildren()
{
    namespace m = usersScreenMetrics;
    const int side = static_cast<int>(std::round(contentSidePadding(this)));
    appBar_->setGeometry(0, 0, width(), appBar_->preferredHeight());
    if (auto* titleBox = title_->parentWidget(); titleBox && titleBox->layout()) {
        // The bar's own inset before its title is kept; the rest lines the title up with the field.
        const int barInset = std::max(0, titleBox->mapTo(appBar_, QPoint(0, 0)).x() - titleBox->layout()->contentsMargins().left());
        titleBox->layout()->setContentsMargins(std::max(0, side - barInset), 0, 0, 0);
    }
    if (auto* area = field_->parentWidget()) {
        if (auto* layout = area->layout()) layout->setContentsMargins(side, m::searchAreaTop, side, m::searchAreaBottom);
    }
    // The list fills the whole page, behind the bar as well; its first row clears the bar because
    // listTop() is part of the content.
    list_->setGeometry(rect());
    loader_->setGeometry(rect());
    if (errorView_) errorView_->setGeometry(rect());
    const int textWidth = std::max(0, width() - 2 * side);
    const int textHeight = empty_->heightForWidth(textWidth);
    empty_->setGeometry(side, (height() - textHeight) / 2, textWidth, textHeight);

    const int count = static_cast<int>(shown_.size());
    // Three users give 116 + 3 * 72 + 2 * 10 + 100 = 452. The max keeps an empty list from
    // subtracting a gap.
    const int contentHeight = listTop() + count * m::tileHeight + std::max(0, count - 1) * m::tileGap + m::listBottom;
    listContent_->resize(list_->viewport()->width(), contentHeight);
    // The width or the rows can change while the scroll position stays the same, and then the
    // scroll bar's signal would not place the cards.
    placeTiles();
}

void UsersScreen::placeTiles()
{
    namespace m = usersScreenMetrics;
    if (showing_ != Showing::rows) return;
    const int side = static_cast<int>(std::round(contentSidePadding(this)));
    const int tileWidth = std::max(0, listContent_->width() - 2 * side);
    const int viewTop = list_->verticalScrollBar()->value();
    const int viewHeight = list_->viewport()->height();
    const int margin = static_cast<int>(viewHeight * m::preparedScreens);
    const int stride = m::tileHeight + m::tileGap;
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        const int y = listTop() + static_cast<int>(i) * stride;
        // With a viewport 800 high at scroll position 0, the margin is 800 and cards are made down
        // to y = 1600: rows 0 to 18, as row 18 starts at 116 + 18 * 82 = 1592.
        const bool near = y + m::tileHeight >= viewTop - margin && y <= viewTop + viewHeight + margin;
        UsersScreenTile* tile = tiles_.value(shown_[i].uid);
        // Far rows get no new card, but an existing one is still moved: filtering changes row
        // numbers, and a card left at its old place could cover another row.
        if (!near && !tile) continue;
        if (!tile) tile = ensureTile(i);
        tile->setUser(shown_[i]);
        tile->setGeometry(side, y, tileWidth, m::tileHeight);
        // Needed for new cards and for those refresh() hid while their user was not listed.
        tile->show();
    }
}

// Returns the cached card or makes one, owned by the list content. A new card has no position and
// is not shown yet, so placeTiles() has to follow. The uid is the key: rows sharing one would
// share a single card.
UsersScreenTile* UsersScreen::ensureTile(std::size_t index)
{
    const AppUser& user = shown_[index];
    UsersScreenTile* tile = tiles_.value(user.uid);
    if (tile) return tile;
    tile = new UsersScreenTile(user, listContent_);
    // Up and Down on a focused card reach the page through this filter.
    tile->card()->installEventFilter(this);
    tiles_.insert(user.uid, tile);
    return tile;
}

// Looks the row up in shown_ each time instead of storing it, as filtering can move the focused
// card to another row. Gives -1 when the focus is on no listed card, for instance in the search
// field.
int UsersScreen::rowOfFocus() const
{
    const QWidget* focused = focusWidget();
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        const UsersScreenTile* tile = tiles_.value(shown_[i].uid);
        if (tile && focused && (focused == tile->card() || tile->isAncestorOf(focused))) return static_cast<int>(i);
    }
    return -1;
}

// A negative index means the search field, reached by going up from row 0, and scrolls back to the
// top; an index past the end is ignored.
void UsersScreen::focusRow(int index)
{
    if (index < 0) {
        field_->setFocus(Qt::ShortcutFocusReason);
        list_->verticalScrollBar()->setValue(0);
        return;
    }
    if (index >= static_cast<int>(shown_.size())) return;
    // The row may lie far outside the prepared range. Making its card first lets placeTiles()
    // position it, and only then can the list scroll to it.
    UsersScreenTile* tile = ensureTile(static_cast<std::size_t>(index));
    placeTiles();
    // The vertical margin of 116 keeps the card from stopping under the bar, which covers the top
    // of the list.
    list_->ensureWidgetVisible(tile, 0, listTop());
    placeTiles();
    tile->card()->setFocus(Qt::TabFocusReason);
}

bool UsersScreen::eventFilter(QObject* watched, QEvent* event)
{
    // In the other states there are no rows to move through, so the keys go on to their widget.
    if (event->type() == QEvent::KeyPress && showing_ == Showing::rows) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == field_->input() && key == Qt::Key_Down) {
            focusRow(0);
            return true;
        }
        if (watched != field_->input() && (key == Qt::Key_Down || key == Qt::Key_Up)) {
            const int row = rowOfFocus();
            if (row >= 0) {
                // Down stops at the last row: with five rows, row 4 gives min(5, 4) = 4. Up from
                // row 0 gives -1, which focusRow() takes as the search field. Returning true keeps
                // the key from being handled a second time.
                focusRow(key == Qt::Key_Down ? std::min(row + 1, static_cast<int>(shown_.size()) - 1) : row - 1);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void UsersScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The children are in no layout of the page, so a new size reaches them only through this
    // call.
    placeChildren();
}

void UsersScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), colorsOf(this).background);
}

QWidget* makeUsersScreen(const router::RouteState&)
{
    // The page takes nothing from the route. It is made without a parent, so the caller has to
    // take ownership.
    return new UsersScreen;
}

}  // namespace vrex
