/*
 * Fills two cards with the shared people editor, one for the co-organisers and one for the guests.
 * Each card holds its own copy of the competition; new data, a language change and, for the
 * co-organisers, a change of user or admin role all end in rebuild, which replaces the editor only
 * when the text joined from its inputs differs from the last one. An edit runs the other way: the
 * editor's callback starts save, which passes the whole lists to saveCompPeople. A failed write
 * clears shown_ and rebuilds, so the editor returns to the lists still held in competition_.
 */
#include "features/competitions/presentation/screens/CompPeopleCards.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/routes/widgets/CoAuthorsEditor.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/ErrorTexts.h"
#include "core/widgets/Icons.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/VrexNote.h"
#include "core/widgets/dialogs/VrexConfirm.h"
#include "features/competitions/presentation/providers/CompetitionProviders.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"
#include "platform/router/PageHost.h"
#include "platform/router/Router.h"

#include <QPointer>
#include <QVBoxLayout>

namespace vrex {

namespace {

// The card's inner column inside the kit's card.
QVBoxLayout* peopleCardColumn(QWidget* host)
{
    // Two layouts are nested: the outer one only stretches the card over the host, and the
    // returned one lies inside the card's padding, so callers add their widgets there.
    auto* outer = new QVBoxLayout(host);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* card = new VrexCard(inner, {.padding = QMargins(compPeopleCardMetrics::padding, compPeopleCardMetrics::padding, compPeopleCardMetrics::padding, compPeopleCardMetrics::padding)}, host);
    outer->addWidget(card);
    return column;
}

// The routed page the card stands on (the card itself outside a router's page).
QWidget* compPeopleCardPageOf(QWidget* card)
{
    // The climb stops at the widget whose parent is the PageHost. With no PageHost above, it ends
    // at the topmost ancestor, which is the card itself only when the card has no parent.
    QWidget* page = card;
    while (page->parentWidget() && !qobject_cast<router::PageHost*>(page->parentWidget())) page = page->parentWidget();
    return page;
}

// What an editor was made from; it is made again only when any of it changes.
QString compPeopleShown(const QStringList& parts)
{
    // The separator keeps neighbouring parts apart: "ab" and "c" give another text than "a" and
    // "bc". Lists inside a part are joined with QChar(1), so their item borders count as well.
    return parts.join(QChar(2));
}

// Saves the lists; a failure is told while `card` is shown, and the stored lists are shown again.
QCoro::Task<> saveCompPeople(QWidget* card, std::function<void()> showStored,
                         std::function<QCoro::Task<>(std::shared_ptr<CompetitionRepository>)> write)
{
    // The card can be deleted while the write is awaited, so it is looked at afterwards only
    // through this pointer.
    const QPointer<QWidget> alive(card);
    // Held here while the write runs.
    const std::shared_ptr<CompetitionRepository> repository = providers::read(card, competitionRepositoryProvider);
    // The failure comes back as a value here, so a write that throws still reaches the note and
    // the reset below.
    const TaskFailure failure = co_await failureOf(write(repository));
    // showStored captures the bare card, so it must not run once alive is null. After a success
    // nothing is rebuilt here; competition_ changes only through setCompetition.
    if (!failure || !alive) co_return;
    router::showNote(vrexNote(userErrorText(alive.data(), failure.error), {.error = true}));
    showStored();
}

}  // namespace

CompCoAuthorsCard::CompCoAuthorsCard(CompetitionEntity competition, QWidget* parent)
    : QWidget(parent), competition_(std::move(competition))
{
    setObjectName(QStringLiteral("compCoAuthorsCard"));
    column_ = peopleCardColumn(this);
    // rebuild uses both column_ and leave_, so they have to exist before the first watcher below
    // is registered.
    leave_ = new ActionButton(QString(), [this] { runUnawaited(leave()); }, [](const AppTheme& t) { return t.textButton; });
    leave_->setObjectName(QStringLiteral("compLeaveCoAuthor"));
    leave_->setIcon(glyphIcon(Glyph::logout), compPeopleCardMetrics::leaveIconSize);
    // The gap and the button go in first; rebuild later inserts the editor at index 0, which puts
    // it above both.
    column_->addSpacing(compPeopleCardMetrics::leaveGap);
    column_->addWidget(leave_, 0, Qt::AlignLeft);
    leave_->hide();
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        leave_->setLabel(l.compLeaveCoAuthor());
        // The compared text contains the title but not the hint, so it is cleared to make sure
        // that a new language brings a new editor.
        shown_.clear();
        rebuild();
    });
    // Without a signed-in user uid_ is empty, and rebuild works out the rights again from that.
    providers::watch(this, currentUserProvider, [this](const std::optional<AppUser>& user) {
        uid_ = user ? std::optional<QString>(user->uid) : std::nullopt;
        rebuild();
    });
    providers::watch(this, isAdminProvider, [this](bool admin) {
        admin_ = admin;
        rebuild();
    });
}

CompCoAuthorsCard::~CompCoAuthorsCard() = default;

void CompCoAuthorsCard::setCompetition(CompetitionEntity competition)
{
    competition_ = std::move(competition);
    rebuild();
}

void CompCoAuthorsCard::rebuild()
{
    // The rights and the leave button are refreshed before the comparison, so they stay current
    // even when the editor is kept.
    rights_ = compCoAuthorRights(competition_, uid_, admin_);
    leave_->setVisible(rights_.leave);
    const auto l = l10nOf(this);
    // Both rights are part of the text, as "a" and "m", because they decide whether the editor
    // lets people be added or removed.
    const QString shown = compPeopleShown({competition_.creatorId, competition_.creatorName, competition_.coAuthorIds.join(QChar(1)),
                                       competition_.coAuthorNames.join(QChar(1)), rights_.add ? QStringLiteral("a") : QString(),
                                       rights_.manage ? QStringLiteral("m") : QString(), l->compCoAuthorsTitle()});
    // A cleared shown_ can never match: seven joined parts contain at least six separators, so the
    // new text is not empty. The check of editor_ covers the first call.
    if (editor_ && shown == shown_) return;
    shown_ = shown;
    // Deleting the old editor also takes it out of the column, so the new one can take index 0
    // again.
    delete editor_;
    CoAuthorsEditorOptions options;
    options.creatorId = competition_.creatorId;
    options.creatorName = competition_.creatorName;
    options.coAuthorIds = competition_.coAuthorIds;
    options.coAuthorNames = competition_.coAuthorNames;
    options.onChanged = [this](const QStringList& ids, const QStringList& names) { runUnawaited(save(ids, names)); };
    // Adding and removing are separate rights: with add but not manage, the editor takes new
    // people and lets nobody be removed.
    options.editable = rights_.add;
    options.removable = rights_.manage;
    options.usePersonPicker = true;
    options.maxCount = compDetailLimits::maxCoOrganizers;
    options.title = l->compCoAuthorsTitle();
    options.info = l->compCoAuthorsHint();
    editor_ = new CoAuthorsEditor(std::move(options));
    editor_->setObjectName(QStringLiteral("compCoAuthorsEditor"));
    column_->insertWidget(0, editor_);
}

QCoro::Task<> CompCoAuthorsCard::save(QStringList ids, QStringList names)
{
    // The write works on copies of the id and the lists, so it needs nothing from the card while
    // it runs.
    const QString id = competition_.id;
    std::function<void()> showStored = [this] {
        // competition_ has not changed after a failed save, so without clearing shown_ the
        // comparison would keep the editor with the rejected edit.
        shown_.clear();
        rebuild();
    };
    std::function<QCoro::Task<>(std::shared_ptr<CompetitionRepository>)> write =
        [id, ids, names](std::shared_ptr<CompetitionRepository> repository) { return repository->setCoAuthors(id, ids, names); };
    co_await saveCompPeople(this, std::move(showStored), std::move(write));
}

QCoro::Task<> CompCoAuthorsCard::leave()
{
    // This method is public and can be called without the button, so the right to leave is checked
    // here as well.
    if (!uid_ || !rights_.leave) co_return;
    const auto l = l10nOf(this);
    VrexConfirmOptions options;
    options.body = l->compLeaveCoAuthorMessage();
    options.destructive = true;
    const bool yes = co_await whileAlive(this, showVrexConfirm(this, l->compLeaveCoAuthor(), l->compLeaveCoAuthorTitle(), options));
    if (!yes) co_return;
    // The lists are taken after the answer, so a competition set while the question was open is
    // the one that gets saved.
    const CompPeopleLists lists = compListsWithout(competition_.coAuthorIds, competition_.coAuthorNames, *uid_);
    // The page, not the card: once the saved list no longer names the user the page no longer
    // shows the card, and the user still leaves it.
    const QPointer<QWidget> page(compPeopleCardPageOf(this));
    // Whatever the save brings (its failure is told), the user leaves the page.
    co_await save(lists.ids, lists.names);
    // From here on only the local page pointer is used, since the card may have gone during the
    // save.
    if (!page) co_return;
    if (router::Router* router = router::Router::maybeOf(page)) router->go(QStringLiteral("/profile"));
}

CompSpectatorsCard::CompSpectatorsCard(CompetitionEntity competition, QWidget* parent)
    : QWidget(parent), competition_(std::move(competition))
{
    setObjectName(QStringLiteral("compSpectatorsCard"));
    column_ = peopleCardColumn(this);
    // No user or role is watched here: the editing rights are constant, so only new data or a new
    // language leads to a rebuild.
    watchL10n(this, [this](const l10n::AppLocalizations&) {
        shown_.clear();
        rebuild();
    });
}

CompSpectatorsCard::~CompSpectatorsCard() = default;

void CompSpectatorsCard::setCompetition(CompetitionEntity competition)
{
    competition_ = std::move(competition);
    rebuild();
}

void CompSpectatorsCard::rebuild()
{
    const auto l = l10nOf(this);
    // Five parts are enough here, with no marks for rights as on the other card. The hint and the
    // add label are left out, which is why the language watcher clears shown_.
    const QString shown = compPeopleShown({competition_.creatorId, competition_.creatorName, competition_.spectatorIds.join(QChar(1)),
                                       competition_.spectatorNames.join(QChar(1)), l->compSpectatorsTitle()});
    if (editor_ && shown == shown_) return;
    shown_ = shown;
    delete editor_;
    CoAuthorsEditorOptions options;
    // The creator only stays out of the picker.
    options.creatorId = competition_.creatorId;
    options.creatorName = competition_.creatorName;
    options.showCreator = false;
    options.coAuthorIds = competition_.spectatorIds;
    options.coAuthorNames = competition_.spectatorNames;
    options.onChanged = [this](const QStringList& ids, const QStringList& names) { runUnawaited(save(ids, names)); };
    // Both rights are fixed to true, so whoever is shown this card can change the whole list.
    options.editable = true;
    options.removable = true;
    options.usePersonPicker = true;
    options.maxCount = compDetailLimits::maxSpectators;
    options.title = l->compSpectatorsTitle();
    options.info = l->compSpectatorsHint();
    options.addLabel = l->compSpectatorsAdd();
    editor_ = new CoAuthorsEditor(std::move(options));
    editor_->setObjectName(QStringLiteral("compSpectatorsEditor"));
    column_->insertWidget(0, editor_);
}

QCoro::Task<> CompSpectatorsCard::save(QStringList ids, QStringList names)
{
    const QString id = competition_.id;
    // As on the co-organisers' card, shown_ is cleared first, because the stored lists alone would
    // look unchanged to rebuild.
    std::function<void()> showStored = [this] {
        shown_.clear();
        rebuild();
    };
    std::function<QCoro::Task<>(std::shared_ptr<CompetitionRepository>)> write =
        [id, ids, names](std::shared_ptr<CompetitionRepository> repository) { return repository->setSpectators(id, ids, names); };
    co_await saveCompPeople(this, std::move(showStored), std::move(write));
}

}  // namespace vrex
