/*
 * Turns the live list of upcoming invites into a scrolling column of day headings and cards. Each
 * answer from upcomingInvitesProvider lands in all_ or error_, and showValue picks between them:
 * an error goes to the page's error view, a list is narrowed by category_ into shown_ and drawn by
 * rebuildList. A tap on the filter joins the same path at showValue, so no new query is made.
 * Drawing starts from an empty column, and makeMoreCards then fills it in pages, with made_
 * marking how far into shown_ it has come.
 */
#include "features/invites/presentation/MeetupsScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/invites/InviteLists.h"
#include "core/invites/InvitesProviders.h"
#include "core/invites/widgets/MeetupCard.h"
#include "core/invites/widgets/MeetupLabels.h"
#include "core/invites/widgets/OpenNewMeetup.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/AsyncErrorView.h"
#include "core/widgets/EmptyState.h"
#include "core/widgets/ErrorTexts.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexNote.h"
#include "core/widgets/controls/InfoDot.h"
#include "core/widgets/layout/Adaptive.h"
#include "core/widgets/layout/ListPage.h"
#include "features/invites/presentation/MeetupAddCard.h"
#include "features/invites/presentation/MeetupCategoryFilter.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"
#include "platform/scopes/Haptics.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace vrex {

MeetupsScreen::MeetupsScreen(QWidget* parent) : QWidget(parent)
{
    namespace m = meetupsScreenMetrics;
    setObjectName(QStringLiteral("meetupsScreen"));
    auto* titleRow = new QWidget;
    titleRow->setAttribute(Qt::WA_TranslucentBackground);
    auto* titleLayout = new QHBoxLayout(titleRow);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(6);
    title_ = new StyledText(QString(), [](const AppTheme& t) { return t.appBar.title; });
    title_->setMaxLines(1);
    titleLayout->addWidget(title_);
    infoSlot_ = new QWidget;
    infoSlot_->setAttribute(Qt::WA_TranslucentBackground);
    auto* infoLayout = new QHBoxLayout(infoSlot_);
    infoLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->addWidget(infoSlot_);
    titleLayout->addStretch(1);
    auto* plus = new IconView(glyphIcon(Glyph::add), m::addIconSize, [](const AppTheme& t) { return t.appBar.foreground; });
    add_ = new HitArea(plus, [this] { add(); }, QString(), FrostedAppBar::leadingSize);
    add_->setObjectName(QStringLiteral("meetupsAddButton"));
    // The filter only reports the choice; the list in all_ stays whole, so going back to all
    // categories needs no reload.
    filter_ = new MeetupCategoryFilter([this](std::optional<InviteCategory> category) {
        category_ = category;
        showValue();
    });

    scroll_ = new PlainScrollArea;
    scroll_->setObjectName(QStringLiteral("meetupsScroll"));
    column_ = new QWidget;
    rows_ = new QVBoxLayout(column_);
    rows_->setSpacing(0);
    addCard_ = new MeetupAddCard([this] { add(); }, column_);
    // The column's fixed frame is the add card at index 0, its gap at 1 and the stretch last.
    // clearList and rebuildList count on these places (first free index 2, three items when bare),
    // so an item added here means changing both.
    rows_->addWidget(addCard_);
    rows_->addSpacing(m::cardGap);
    rows_->addStretch(1);
    scroll_->setWidget(column_);
    // A tab: the shell's backdrop shows through.
    page_ = ListPage::filling(this, {.name = QStringLiteral("meetups"),
                          .back = ListPage::Back::automatic,
                          .titleWidget = titleRow,
                          .actions = {add_},
                          .barBottom = filter_,
                          .barBottomHeight = meetupCategoryFilterMetrics::height,
                          .body = ListPage::Body::own,
                          .content = scroll_,
                          .loaderSize = m::loaderSize,
                          .fillsBackground = false});
    // Scrolling alone would not be enough: when the first page is too short to scroll, the value
    // never moves. The range change that follows its layout asks again, until the end is far
    // enough away or all cards are made.
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { makeMoreCards(); });
    connect(scroll_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { makeMoreCards(); });

    usePageBackground(this);
    Adaptive::watchViewWidth(this, [this](double) {
        const int side = int(contentSidePadding(this));
        rows_->setContentsMargins(side, meetupsScreenMetrics::topGap, side, meetupsScreenMetrics::bottomGap);
    });
    // Day headings and the empty text are written in the language of the moment they are made, so
    // a change of language has to build them again.
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        title_->setText(l.navMeetups());
        add_->setToolTip(l.meetupsAdd());
        add_->setAccessibleName(l.meetupsAdd());
        // The note takes its texts when made: a new one per language.
        while (QLayoutItem* item = infoSlot_->layout()->takeAt(0)) {
            // takeAt hands over the layout item alone; its widget is still a child of infoSlot_
            // and would stay visible under the new note if it were not deleted as well.
            if (QWidget* old = item->widget()) old->deleteLater();
            delete item;
        }
        infoSlot_->layout()->addWidget(new InfoDot(l.inviteSafetyBody(), l.inviteSafetyTitle(), infoSlot_));
        // While loading or in error there is nothing to translate in the column, and rebuildList
        // would replace that view with the content.
        if (state_ == State::empty || state_ == State::list) rebuildList();
    });

    providers::watch(this, ownActiveInviteCountProvider, [this](int count) { addCard_->setActiveCount(count); });
    providers::watch(
        this, upcomingInvitesProvider,
        [this](const providers::AsyncValue<std::vector<Invite>>& value) {
            // A list is used even if the value also carries an error. An equal list is skipped
            // only when it is already on screen: after loading or an error the same list must
            // still be drawn, to take that view away.
            if (const auto* list = value.valueOrNull()) {
                // The list is recomputed whenever one of its sources answers; the same meetups keep their cards.
                if (*list == all_ && !error_ && (state_ == State::list || state_ == State::empty)) return;
                all_ = *list;
                error_ = nullptr;
                showValue();
            } else if (value.hasError()) {
                error_ = value.error();
                showValue();
            } else {
                // Reached with neither a list nor an error. all_ and error_ keep their old
                // contents; the state alone makes the next equal list count as new.
                setState(State::loading);
            }
        },
        [this](std::exception_ptr error) {
            error_ = error;
            showValue();
        });
}

MeetupsScreen::~MeetupsScreen() = default;

QWidget* MeetupsScreen::errorView() const
{
    return page_->errorView();
}

// Records the state and switches the page's view to match; empty and list share one view because
// the empty text sits in the same column as the cards.
void MeetupsScreen::setState(State state)
{
    state_ = state;
    switch (state) {
    case State::loading: page_->showLoading(); break;
    case State::error: break;  // shown with its error in showValue
    case State::empty:
    case State::list: page_->showContent(); break;
    }
}

void MeetupsScreen::showValue()
{
    if (error_) {
        // Set directly rather than through setState, since showing the error needs the exception
        // and the retry action. all_ is left alone, but the error goes first until a list arrives
        // and clears it.
        state_ = State::error;
        page_->showError(error_, [this] { retryUpcomingInvites(providers::containerOf(this)); })
            ->setObjectName(QStringLiteral("meetupsError"));
        return;
    }
    shown_ = invitesOfCategory(all_, category_);
    rebuildList();
}

// Brings the column back to its three fixed items. With two cards on one day it holds seven: add
// card, gap, heading, card, gap, card, stretch. Taking out the heading and both cards leaves four,
// and the loop at the end removes the one remaining gap at index 2.
void MeetupsScreen::clearList()
{
    for (MeetupCard* card : cards_) {
        rows_->removeWidget(card);
        delete card;
    }
    for (StyledText* heading : headings_) {
        rows_->removeWidget(heading);
        delete heading;
    }
    cards_.clear();
    headings_.clear();
    if (empty_) {
        rows_->removeWidget(empty_);
        delete empty_;
        empty_ = nullptr;
    }
    // Both belong to the paging in makeMoreCards: the next run starts at the first meetup and must
    // write a heading for it.
    made_ = 0;
    lastDay_ = QDate();
    // Gaps between cards: everything after the add card, its gap and before the closing stretch.
    while (rows_->count() > 3) delete rows_->takeAt(2);
}

// Starts over from shown_, so existing cards are destroyed and only the first page is made here.
void MeetupsScreen::rebuildList()
{
    clearList();
    if (shown_.empty()) {
        const auto l = l10nOf(this);
        emptyText_ = category_ ? l->meetupsEmptyFiltered() : l->meetupsEmpty();
        empty_ = new VrexEmptyState(glyphIcon(Glyph::event), emptyText_, std::nullopt, {}, VrexEmptyState::defaultPadding, column_);
        empty_->setObjectName(QStringLiteral("meetupsEmpty"));
        rows_->insertWidget(2, empty_);
        setState(State::empty);
        return;
    }
    emptyText_.clear();
    // The state must be set before the call below, because makeMoreCards does nothing in any other
    // state.
    setState(State::list);
    makeMoreCards();
}

// Appends the next page of cards if the end of the column is near. Called on every scroll and
// range change, so it must return cheaply when there is nothing to do. With 45 meetups made_ goes
// 20, 40, 45.
void MeetupsScreen::makeMoreCards()
{
    namespace m = meetupsScreenMetrics;
    if (state_ != State::list || made_ >= shown_.size()) return;
    const QScrollBar* bar = scroll_->verticalScrollBar();
    // The first page is made whatever the scroll bar says, as its range still describes the old
    // content. Later, with a maximum of 2000, the next page comes once the value passes 1200.
    const bool nearEnd = made_ == 0 || bar->maximum() - bar->value() < m::prepareMargin;
    if (!nearEnd) return;
    const size_t end = std::min(shown_.size(), made_ + m::pageSize);
    for (; made_ < end; ++made_) {
        const Invite& invite = shown_[made_];
        // Days are split by the local calendar: a meetup at 23:30 UTC goes under the next day for
        // a user two hours ahead. Only the previous day is compared, so shown_ has to be in day
        // order for a day to get a single heading; lastDay_ outlives the call, so a day running
        // over two pages is not headed twice.
        const QDate day = invite.day.toLocalTime().date();
        const int at = rows_->count() - 1;  // before the closing stretch
        if (made_ > 0) rows_->insertSpacing(at, m::cardGap);
        if (made_ == 0 || day != lastDay_) {
            auto* heading = new StyledText(meetupDayLabel(this, invite.day).toUpper(), [](const AppTheme& t) {
                return TextStyle{.size = meetupsScreenMetrics::headerSize, .weight = 800, .letterSpacing = 0.8,
                                 .color = t.colors.textSecondary};
            }, column_);
            heading->setObjectName(QStringLiteral("meetupDayHeading"));
            // The card gap was already inserted above a later heading, so it is taken off the
            // margin: 10 + 4 gives the full 14. The first heading has no such gap before it.
            heading->setContentsMargins(4, made_ == 0 ? 4 : m::headerTop - m::cardGap, 4, m::headerBottom);
            rows_->insertWidget(rows_->count() - 1, heading);
            headings_.push_back(heading);
            lastDay_ = day;
        }
        auto* card = new MeetupCard(invite, true, column_);
        rows_->insertWidget(rows_->count() - 1, card);
        cards_.push_back(card);
    }
}

QStringList MeetupsScreen::dayHeadings() const
{
    QStringList texts;
    for (const StyledText* heading : headings_) texts.push_back(heading->text());
    return texts;
}

// emptyText_ can outlast the empty view when loading or an error follows, hence the check of the
// state.
QString MeetupsScreen::emptyText() const
{
    return state_ == State::empty ? emptyText_ : QString();
}

void MeetupsScreen::add()
{
    // Both the bar button and the add card lead here; the flag keeps a second tap from opening
    // another form while the first is pending.
    if (busy_) return;
    scopes::Haptics::selectionClick();
    busy_ = true;
    addCard_->setBusy(true);
    // The lambda captures nothing and takes self as a parameter: parameters are copied into the
    // coroutine's frame, while captures would be gone with the lambda at the first suspension.
    runUnawaited([](MeetupsScreen* self) -> QCoro::Task<> {
        std::exception_ptr failure;
        try {
            co_await whileAlive(self, openNewMeetup(self));
        } catch (const OwnerGone&) {
            // The screen no longer exists, so the coroutine has to leave before the lines below
            // touch self.
            throw;
        } catch (...) {
            failure = std::current_exception();
        }
        // Success and failure both come through here, so the busy state is lifted in either case
        // and the user can try again.
        if (failure) router::showNote(vrexNote(friendlyErrorMessage(self, failure), {.error = true}));
        self->busy_ = false;
        self->addCard_->setBusy(false);
    }(this));
}

QWidget* makeMeetupsScreen(const router::RouteState&)
{
    return new MeetupsScreen;
}

}  // namespace vrex
