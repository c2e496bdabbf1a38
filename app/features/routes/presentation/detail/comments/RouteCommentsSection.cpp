/*
 * Builds the comments card of a route and keeps it in step with its providers. The constructor
 * lays out the widgets, then registers watchers; those for the viewer, the administrator mode, the
 * shield and the comments store what they get in fields and end in showList, which works out the
 * tiles from these fields alone. The composer follows the viewer's uid through showComposer.
 * Posting and deleting run as coroutines that write through the repository and never touch the
 * stored list, so a change shows up only when the comments provider reports it.
 */
#include "features/routes/presentation/detail/comments/RouteCommentsSection.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/analytics/Analytics.h"
#include "core/ascents/AscentProviders.h"
#include "core/localization/Localization.h"
#include "core/network/WriteSoon.h"
#include "core/providers/AdminProviders.h"
#include "core/services/RateLimits.h"
#include "core/social/shield/ShieldProviders.h"
#include "core/theme/ProgressRing.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/VrexNote.h"
#include "core/widgets/dialogs/DialogFrame.h"
#include "features/routes/data/comments/RouteCommentsProviders.h"
#include "features/routes/domain/comments/RouteCommentTexts.h"
#include "features/routes/presentation/detail/comments/CommentComposer.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"

#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace vrex {

namespace commentsSize = routeCommentsMetrics;

namespace {

// The line between the list and the composer, in the theme's divider look.
class RouteCommentsDivider final : public QWidget {
public:
    explicit RouteCommentsDivider(QWidget* parent = nullptr) : QWidget(parent)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        watchTheme(this, [this](const AppTheme& theme) {
            // The cast cuts fractions off, so a thickness of 0.5 would become 0 and the line would
            // vanish; the maximum keeps it at 1 pixel.
            setFixedHeight(std::max(1, int(theme.divider.thickness)));
            update();
        });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), themeOf(this)->divider.color);
    }
};

// Reduces the user to the one value the composer depends on. An empty uid counts as signed out,
// the same rule submit applies before it posts.
std::optional<QString> routeCommentsUidOf(const std::optional<AppUser>& user)
{
    if (!user || user->uid.isEmpty()) return std::nullopt;
    return user->uid;
}

// The post after its checks: it goes on to its end (the cooldown and the event recorded) even
// when the card is closed meanwhile. A write the database has not answered within the write wait
// counts as done: it goes on in the background.
QCoro::Task<> routeCommentsPost(std::shared_ptr<RouteCommentsRepository> repository, QString wallId, QString routeId,
                                RouteCommentAuthor author, QString text)
{
    // The parameters are taken by value because this coroutine can outlast the section that
    // started it; references to the section's fields would dangle.
    co_await writeSoon(repository->post(wallId, routeId, author, text));
    // Reached only when the write did not throw, so a refused post neither starts the cooldown nor
    // records the event, and the climber can try again at once.
    RateLimits::markPerformed(RateLimitedAction::comment);
    Analytics::instance().track(QStringLiteral("comment_add"));
}

}  // namespace

// The widgets are made before the watchers are registered, because the watchers' callbacks use the
// title, the ring, the empty text, the composer area and the list layout without checking them for
// null.
RouteCommentsSection::RouteCommentsSection(QString wallId, QString routeId, QWidget* parent)
    : QWidget(parent), wallId_(std::move(wallId)), routeId_(std::move(routeId))
{
    setObjectName(QStringLiteral("routeComments"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    const int padding = commentsSize::padding;
    const VrexCardOptions card{.padding = QMargins(padding, padding, padding, padding)};
    outer->addWidget(new VrexCard(content, card, this));

    title_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = commentsSize::titleSize, .weight = commentsSize::titleWeight,
                         .color = t.colors.textPrimary};
    }, content);
    title_->setObjectName(QStringLiteral("routeCommentsTitle"));
    column->addWidget(title_);
    column->addSpacing(commentsSize::titleGap);

    progress_ = new ProgressRing(commentsSize::ringSize, commentsSize::ringStroke, std::nullopt, content);
    auto* ringRow = new QHBoxLayout;
    ringRow->setContentsMargins(0, commentsSize::ringPadding, 0, commentsSize::ringPadding);
    ringRow->addWidget(progress_, 0, Qt::AlignHCenter);
    column->addLayout(ringRow);
    empty_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = commentsSize::emptySize, .color = t.colors.textMuted};
    }, content);
    empty_->setObjectName(QStringLiteral("routeCommentsEmpty"));
    column->addWidget(empty_);
    // The tiles get a widget of their own so that showList can hide the whole list through the
    // layout's parent widget.
    auto* list = new QWidget(content);
    list->setAttribute(Qt::WA_TranslucentBackground);
    listLayout_ = new QVBoxLayout(list);
    listLayout_->setContentsMargins(0, 0, 0, 0);
    listLayout_->setSpacing(commentsSize::tileGap);
    column->addWidget(list);

    // The divider and the composer share this area, so one call in showComposer shows or hides
    // both.
    composerArea_ = new QWidget(content);
    composerArea_->setAttribute(Qt::WA_TranslucentBackground);
    auto* composerColumn = new QVBoxLayout(composerArea_);
    composerColumn->setContentsMargins(0, commentsSize::dividerGap, 0, 0);
    composerColumn->setSpacing(commentsSize::dividerGap);
    composerColumn->addWidget(new RouteCommentsDivider(composerArea_));
    column->addWidget(composerArea_);

    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        title_->setText(l.dojmy());
        empty_->setText(l.dojmyEmpty());
    });
    // The uid decides whether there is a composer, and it is also part of the viewer each tile was
    // made for, so both have to be brought up to date.
    providers::watch(this, currentUserProvider.select(&routeCommentsUidOf), [this](const std::optional<QString>& uid) {
        viewer_.uid = uid;
        showComposer();
        showList();
    });
    providers::watch(
        this, adminModeEffectiveProvider,
        [this](bool admin) {
            viewer_.adminMode = admin;
            showList();
        },
        [this](std::exception_ptr) {
            // Without the session's administrator inputs nothing is granted.
            viewer_.adminMode = false;
            showList();
        });
    providers::watch(this, contentShieldProvider, [this](const ContentShield& shield) {
        shield_ = shield;
        showList();
    });
    providers::watch(
        this, routeCommentsProvider(wallId_, routeId_),
        [this](const providers::AsyncValue<std::vector<RouteComment>>& value) {
            // An error wins over a value that may still be held: the list is dropped and the ring
            // shows instead of comments that are no longer kept live.
            const std::vector<RouteComment>* arrived = value.hasError() ? nullptr : value.valueOrNull();
            comments_ = arrived ? std::optional<std::vector<RouteComment>>(*arrived) : std::nullopt;
            showList();
        },
        [this](std::exception_ptr) {
            comments_.reset();
            showList();
        });
    // The viewer's own record of the route is taken when posting; listened to here so that it has
    // its value by then.
    providers::watch(this, routeStatProvider(routeId_), [](const providers::AsyncValue<std::optional<RouteStat>>&) {},
                     [](std::exception_ptr) {});
    // Gives the card a defined first state from the fields as they are now. Repeating both calls
    // is cheap: showComposer leaves a matching composer alone and showList reuses the tiles that
    // still fit.
    showComposer();
    showList();
}

CommentTile* RouteCommentsSection::tileOf(const QString& commentId) const
{
    // Searches the tiles on show, not the stored comments, so a comment held back by the shield
    // gives null just like an unknown id.
    const auto found = std::find_if(shown_.begin(), shown_.end(),
                                    [&commentId](const CommentTile* tile) { return tile->comment().id == commentId; });
    return found == shown_.end() ? nullptr : *found;
}

bool RouteCommentsSection::showsProgress() const
{
    // Asks for the widget's own hidden flag; isVisible would also be false whenever the card or
    // its page is not on screen.
    return !progress_->isHidden();
}

bool RouteCommentsSection::showsEmptyText() const
{
    return !empty_->isHidden();
}

void RouteCommentsSection::showComposer()
{
    composerArea_->setVisible(viewer_.uid.has_value());
    // For the same climber the composer stays, and with it the text being typed. While signed out
    // there is no composer, so the code goes on, deletes nothing and stops at the uid check below.
    if (composer_ && composerUid_ == viewer_.uid) return;
    delete composer_.data();
    composerUid_ = viewer_.uid;
    if (!viewer_.uid) return;
    composer_ = new CommentComposer(*viewer_.uid, composerArea_);
    // A composer made while a post is still running has to start in the sending state, since
    // setSending reached only the one before it.
    composer_->setSending(sending_);
    composer_->setOnSubmit([this] { runUnawaited(submit()); });
    composerArea_->layout()->addWidget(composer_);
}

void RouteCommentsSection::showList()
{
    // A missing list and an empty one differ: without a value the ring shows, with a value of 0
    // comments the empty text does.
    progress_->setVisible(!comments_.has_value());
    empty_->setVisible(comments_ && comments_->empty());

    std::vector<CommentTile*> next;
    if (comments_) {
        for (const RouteComment& comment : *comments_) {
            // The shield works on two levels: it can hide everything by one author, or a single
            // comment by its path.
            if (shield_.hidesUser(comment.uid) || shield_.hidesPath(comment.path)) continue;
            // A comment never changes, so its tile stays while the viewer stays the same.
            const auto kept = std::find_if(shown_.begin(), shown_.end(), [&](const CommentTile* tile) {
                return tile->comment() == comment && tile->viewer() == viewer_;
            });
            if (kept != shown_.end()) {
                next.push_back(*kept);
                continue;
            }
            // The handler gets its own copy of the id, because the comment belongs to a list that
            // the next arrival replaces.
            const QString id = comment.id;
            const auto onDelete = [this, id](bool ask) { runUnawaited(onDeletePressed(id, ask)); };
            next.push_back(new CommentTile(comment, viewer_, onDelete));
        }
    }
    // Tiles that did not make it into the new list go. With A, B, C on show and D, A, B arriving,
    // D is made, A and B are kept, and C is removed here.
    for (CommentTile* tile : shown_) {
        if (std::find(next.begin(), next.end(), tile) != next.end()) continue;
        // Later: this may run inside one of the tile's own handlers.
        listLayout_->removeWidget(tile);
        tile->hide();
        tile->deleteLater();
    }
    // Kept tiles leave the layout first, so that adding them all again puts them in the new order;
    // otherwise D from a list D, A, B would end up below A and B. For a tile that is not in the
    // layout yet this does nothing.
    for (CommentTile* tile : next) listLayout_->removeWidget(tile);
    for (CommentTile* tile : next) {
        listLayout_->addWidget(tile);
        tile->show();
    }
    listLayout_->parentWidget()->setVisible(!next.empty());
    shown_ = std::move(next);
}

// The flag is kept in the section as well as in the composer, because the composer can be missing
// or be replaced while a post runs.
void RouteCommentsSection::setSending(bool sending)
{
    sending_ = sending;
    if (composer_) composer_->setSending(sending);
}

QCoro::Task<> RouteCommentsSection::submit()
{
    // There is no suspension between this check and setSending(true) below, so a second press
    // cannot slip through and post the text twice.
    if (sending_ || !composer_) co_return;
    const std::optional<QString> text = routeCommentTextToPost(composer_->text());
    if (!text) co_return;
    std::optional<AppUser> me;
    std::optional<RouteStat> record;
    std::shared_ptr<RouteCommentsRepository> repository;
    try {
        me = providers::read(this, currentUserProvider);
        // Taken once: a record still loading counts as none.
        const providers::AsyncValue<std::optional<RouteStat>> stat = providers::read(this, routeStatProvider(routeId_));
        // Two levels of absence: a null pointer means the record has no value yet, an empty
        // optional inside means there is no record. Both leave the author with sent false and 0
        // attempts.
        if (const std::optional<RouteStat>* value = stat.valueOrNull()) record = *value;
        repository = providers::read(this, routeCommentsRepositoryProvider);
    } catch (...) {
        co_return;
    }
    if (!me || me->uid.isEmpty() || !repository) co_return;
    // Checked before setSending, so a climber who is too early gets the note while the composer
    // stays usable and keeps its text.
    if (RateLimits::remaining(RateLimitedAction::comment) > std::chrono::milliseconds(0)) {
        router::showNote(router::Note{.message = l10nOf(this)->errorTooManyRequests()});
        co_return;
    }

    setSending(true);
    RouteCommentAuthor author{.uid = me->uid,
                              .name = me->displayName,
                              .photoUrl = me->photoUrl,
                              .sent = record && record->sent,
                              .attempts = record ? record->attempts : 0};
    // The failure comes back as a value instead of an exception, so the line that ends the sending
    // state runs after a refused post too.
    const TaskFailure failure =
        co_await whileAlive(this, failureOf(routeCommentsPost(repository, wallId_, routeId_, author, *text)));
    setSending(false);
    if (failure) {
        // The composer keeps the text, to be sent again.
        router::showNote(vrexNote(commentPostFailureText(*l10nOf(this), failure.error), {.error = true}));
        co_return;
    }
    // Signing out during the wait deletes the composer, which sets the QPointer to null, hence the
    // check.
    if (composer_) composer_->clearAndLeave();
}

// The id is taken by value: the tile whose button started this can be deleted while the question
// is open.
QCoro::Task<> RouteCommentsSection::onDeletePressed(QString commentId, bool ask)
{
    if (ask) {
        const std::shared_ptr<const l10n::AppLocalizations> l = l10nOf(this);
        const VrexAlert alert{.title = l->delete_comment_confirmation(),
                              .body = l->confirm_delete_comment(),
                              .actions = {VrexAlertAction{.label = l->commonCancel()},
                                          VrexAlertAction{.label = l->delete_button(),
                                                          .look = VrexAlertAction::Look::destructive}}};
        const std::optional<int> chosen = co_await whileAlive(this, showVrexAlert(alert));
        // The answer is the position in the actions above: 0 is cancel, 1 is delete. Closing the
        // question without an answer gives none, which differs from 1 as well. Reordering the
        // actions means changing this number.
        if (chosen != std::optional<int>(1)) co_return;
    }
    co_await deleteComment(commentId);
}

QCoro::Task<> RouteCommentsSection::deleteComment(QString commentId)
{
    std::shared_ptr<RouteCommentsRepository> repository;
    try {
        repository = providers::read(this, routeCommentsRepositoryProvider);
    } catch (...) {
        co_return;
    }
    // The list drops the comment as soon as the local database has; a refusal brings it back.
    const TaskFailure failure = co_await whileAlive(this, failureOf(repository->remove(wallId_, routeId_, commentId)));
    if (failure) router::showNote(vrexNote(commentDeleteFailureText(*l10nOf(this), failure.error), {.error = true}));
}

}  // namespace vrex
