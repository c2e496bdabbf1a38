/*
 * Builds the co-author sheet and carries one choice from a tap to the caller. showCoAuthorPicker
 * opens the sheet and waits; inside it, build watches the signed-in user and both follow lists and
 * hands the outcome to showState, which swaps loader, message and rows. Each row watches its own
 * profile and shows itself only when that profile's name matches the search. A tap runs choose,
 * which asks the repository about a refusal and, without one, closes the sheet with the person.
 * The answer may come after the sheet is gone, so choose checks alive_ before it touches the sheet
 * again.
 */
#include "core/routes/widgets/CoAuthorPicker.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/qr/scanner/QrScannerScreen.h"
#include "core/routes/CoAuthorCandidates.h"
#include "core/routes/RouteProviders.h"
#include "core/routes/RouteRepository.h"
#include "core/social/follows/FollowProviders.h"
#include "core/social/friends/FriendQrSheet.h"
#include "core/social/people/PersonPicker.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/AuthorNames.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/ClimberLoader.h"
#include "core/widgets/ErrorTexts.h"
#include "core/widgets/Icons.h"
#include "core/widgets/SoftButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/controls/SearchField.h"
#include "core/widgets/dialogs/OwnRoute.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"
#include "platform/router/Router.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vrex {

namespace {

// Shared by the sheet's frame and the options it is opened with, so that both use the same height
// share.
BottomSheetStyle coAuthorPickerStyle()
{
    BottomSheetStyle style;
    style.maxHeightShare = coAuthorPickerMetrics::heightShare;
    return style;
}

// An empty uid counts as nobody signed in, so build does not ask for the follow lists of an empty
// id.
std::optional<QString> coAuthorPickerSignedInUid(const std::optional<AppUser>& user)
{
    if (!user || user->uid.isEmpty()) return std::nullopt;
    return user->uid;
}

}  // namespace

// ---- one person ----

CoAuthorFriendRow::CoAuthorFriendRow(QString uid, std::function<void(const AuthorRef&)> onChoose, QWidget* parent)
    : QWidget(parent), uid_(std::move(uid)), onChoose_(std::move(onChoose))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Hidden before the watch starts, so a profile delivered at once is not hidden again.
    hide();
    providers::watch(this, userByIdProvider(uid_), [this](const providers::AsyncValue<std::optional<AppUser>>& user) {
        // Two kinds of absence end the same way: no value yet gives a null pointer, and a loaded
        // record may itself be empty.
        const std::optional<AppUser>* record = user.valueOrNull();
        showProfile(record ? *record : std::nullopt);
    });
}

void CoAuthorFriendRow::showProfile(const std::optional<AppUser>& profile)
{
    delete row_;
    row_ = nullptr;
    if (profile) {
        // The name as the profile stores it goes back, not the capitalised one the row shows.
        const AuthorRef person{uid_, profile->displayName};
        row_ = new PersonPickerRow(*profile, [this, person] {
            if (onChoose_) onChoose_(person);
        }, this);
        layout()->addWidget(row_);
    }
    sync();
}

void CoAuthorFriendRow::setQuery(const QString& query)
{
    // Kept, because a profile that arrives later is filtered by it in sync.
    query_ = query;
    sync();
}

void CoAuthorFriendRow::sync()
{
    setVisible(row_ && coAuthorNameMatches(row_->shownName(), query_));
}

bool CoAuthorFriendRow::listed() const
{
    // isHidden looks only at the row's own state, so the answer holds even while the sheet itself
    // is not on screen.
    return row_ && !isHidden();
}

// ---- the sheet ----

CoAuthorPickerSheet::CoAuthorPickerSheet(QString creatorId, QSet<QString> excludedIds, QWidget* parent)
    : BottomSheetFrame(coAuthorPickerStyle(), parent), creatorId_(std::move(creatorId)), excludedIds_(std::move(excludedIds))
{
    namespace m = coAuthorPickerMetrics;
    setObjectName(QStringLiteral("CoAuthorPickerSheet"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, m::bottom);
    column->setSpacing(0);

    auto* head = new QVBoxLayout;
    head->setContentsMargins(m::side, 0, m::side, 0);
    head->setSpacing(0);
    title_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = m::titleSize, .weight = m::titleWeight, .color = t.colors.textPrimary};
    });
    head->addWidget(title_);
    head->addSpacing(m::noteAbove);
    note_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = m::noteSize, .color = t.colors.textSecondary};
    });
    head->addWidget(note_);
    head->addSpacing(m::buttonsAbove);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(m::buttonGap);
    scan_ = new VrexSoftButton(QString(), [this] { leaveFor([](QWidget* context) { openQrScanner(context); }); },
                               glyphIcon(Glyph::qrCode));
    myQr_ = new VrexSoftButton(QString(), [this] {
        leaveFor([](QWidget* context) { runUnawaited(showFriendQrSheet(context)); });
    }, glyphIcon(Glyph::qrCode));
    buttons->addWidget(scan_, 1);
    buttons->addWidget(myQr_, 1);
    head->addLayout(buttons);
    head->addSpacing(m::fieldAbove);
    field_ = new VrexSearchField(QString());
    field_->setOnChanged([this](const QString& text) { queryChanged(text); });
    head->addWidget(field_);
    // The gap above the error belongs to this box, so hiding it removes gap and text together.
    errorBox_ = new QWidget;
    auto* errorLayout = new QVBoxLayout(errorBox_);
    errorLayout->setContentsMargins(0, m::errorAbove, 0, 0);
    error_ = new StyledText(QString(), TextStyle{.size = m::errorSize, .color = m::errorColour});
    errorLayout->addWidget(error_);
    errorBox_->hide();
    head->addWidget(errorBox_);
    head->addSpacing(m::listAbove);
    column->addLayout(head);

    loaderBox_ = new QWidget;
    auto* loaderLayout = new QVBoxLayout(loaderBox_);
    loaderLayout->setContentsMargins(m::messageRoom, m::messageRoom, m::messageRoom, m::messageRoom);
    loaderLayout->addWidget(new ClimberLoader(m::loaderSize), 0, Qt::AlignCenter);
    column->addWidget(loaderBox_);
    message_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = m::messageSize, .lineHeight = 1.4, .color = t.colors.textSecondary};
    });
    message_->setAlignment(Qt::AlignHCenter);
    message_->setContentsMargins(m::messageRoom, m::messageRoom, m::messageRoom, m::messageRoom);
    column->addWidget(message_);
    rowsBox_ = new QWidget;
    auto* rowsLayout = new QVBoxLayout(rowsBox_);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(0);
    column->addWidget(rowsBox_);
    setBody(body);

    // The texts above start empty and get their words here. Calling showState with the current
    // state renews the message in the new language; the ids are unchanged, so the rows stay.
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        title_->setText(l.coAuthorsPickTitle());
        note_->setText(l.coAuthorsFriendsOnly());
        scan_->setLabel(l.coAuthorsScanQr());
        myQr_->setLabel(l.coAuthorsShowQr());
        field_->setHint(l.coAuthorsSearch());
        showState(showing_, offered_);
    });
    // Comes last, since build goes through showState and touches the widgets made above.
    consumer_ = new providers::Consumer(this, [this](providers::WidgetRef& ref) { build(ref); });
}

// choose holds a copy of this shared pointer, so the flag can still be read after the sheet is
// destroyed.
CoAuthorPickerSheet::~CoAuthorPickerSheet()
{
    *alive_ = false;
}

void CoAuthorPickerSheet::build(providers::WidgetRef& ref)
{
    const std::optional<QString> me = ref.watch(currentUserProvider.select(coAuthorPickerSignedInUid));
    if (!me) {
        showState(Showing::nobody);
        return;
    }
    const providers::AsyncValue<QStringList> following = ref.watch(followingIdsProvider(*me));
    const providers::AsyncValue<QStringList> followers = ref.watch(followerIdsProvider(*me));
    // One failed list is enough for the error, even while the other still loads, but rows need
    // both. With following loaded and followers pending, the loader shows.
    if (following.hasError() || followers.hasError()) {
        showState(Showing::failed);
    } else if (following.hasValue() && followers.hasValue()) {
        QStringList offered = coAuthorCandidates(*following.valueOrNull(), *followers.valueOrNull(), *me, excludedIds_);
        const Showing showing = offered.isEmpty() ? Showing::nobody : Showing::people;
        showState(showing, std::move(offered));
    } else {
        showState(Showing::loading);
    }
}

// An outcome without ids leaves `offered` empty, which deletes the rows left from an earlier one.
void CoAuthorPickerSheet::showState(Showing showing, QStringList offered)
{
    showing_ = showing;
    const auto l = l10nOf(this);
    if (showing == Showing::failed) message_->setText(l->commonUnknownError());
    if (showing == Showing::nobody) message_->setText(l->coAuthorsNoFriends());
    loaderBox_->setVisible(showing == Showing::loading);
    message_->setVisible(showing == Showing::failed || showing == Showing::nobody);
    rowsBox_->setVisible(showing == Showing::people);
    // The same ids in the same order keep their rows, along with the profiles these already show.
    // Order counts in the comparison, so a, b turning into b, a builds the rows anew.
    if (offered == offered_ && rows_.size() == static_cast<size_t>(offered_.size())) return;
    offered_ = std::move(offered);
    for (CoAuthorFriendRow* row : rows_) delete row;
    rows_.clear();
    // New rows start with the text already in the field, so a rebuild does not undo the search.
    const QString query = coAuthorQueryOf(field_->text());
    for (const QString& uid : offered_) {
        auto* row = new CoAuthorFriendRow(uid, [this](const AuthorRef& person) { runUnawaited(choose(person)); }, rowsBox_);
        row->setQuery(query);
        rowsBox_->layout()->addWidget(row);
        rows_.push_back(row);
    }
    updateGeometry();
}

void CoAuthorPickerSheet::queryChanged(const QString& text)
{
    const QString query = coAuthorQueryOf(text);
    for (CoAuthorFriendRow* row : rows_) row->setQuery(query);
    updateGeometry();
}

void CoAuthorPickerSheet::showError(const QString& error)
{
    error_->setText(error);
    errorBox_->setVisible(!error.isEmpty());
    updateGeometry();
}

QString CoAuthorPickerSheet::errorText() const
{
    return errorBox_->isHidden() ? QString() : error_->text();
}

QString CoAuthorPickerSheet::messageText() const
{
    return message_->isHidden() ? QString() : message_->text();
}

// Takes the person by value: the tapped row may be deleted while the question is pending, and this
// copy lives in the coroutine.
QCoro::Task<> CoAuthorPickerSheet::choose(AuthorRef person)
{
    // One question at a time: further taps are dropped until the answer. After a success busy_
    // stays true, so a second choice cannot close the sheet again.
    if (busy_) co_return;
    busy_ = true;
    showError(QString());
    // What is needed across the wait is held in locals, since the sheet may be destroyed before
    // the answer comes.
    const std::shared_ptr<RouteRepository> repository = providers::read(this, routeRepositoryProvider);
    const std::shared_ptr<bool> alive = alive_;
    const QString creatorId = creatorId_;
    bool refused = false;
    std::exception_ptr failure;
    try {
        refused = co_await repository->refusesCoAuthorship(person.id, creatorId);
    } catch (...) {
        // Only stored here: turning it into text needs the sheet, whose existence has to be
        // checked first.
        failure = std::current_exception();
    }
    // The flag is tested first, because isMounted is given `this`, which may no longer exist.
    if (!*alive || !isMounted(this)) co_return;
    // A question that failed adds nobody: the person may have refused, and is asked again on the
    // next tap.
    if (failure || refused) {
        busy_ = false;
        showError(failure ? userErrorText(this, failure) : l10nOf(this)->coAuthorsRefused());
        co_return;
    }
    popOwnRoute(this, person);
}

void CoAuthorPickerSheet::leaveFor(std::function<void(QWidget*)> next)
{
    // What opens next goes on the root navigator, which outlives this sheet.
    QWidget* context = window();
    // Closes without a person, so whoever awaits showCoAuthorPicker gets none.
    popOwnRoute(this);
    next(context);
}

QCoro::Task<std::optional<AuthorRef>> showCoAuthorPicker(QWidget* context, QString creatorId, QSet<QString> excludedIds)
{
    Q_UNUSED(context);
    // The ids are captured by value, so the builder has its own copies whenever it runs.
    router::ModalBuilder builder = [creatorId, excludedIds] { return new CoAuthorPickerSheet(creatorId, excludedIds); };
    const router::SheetOptions options = BottomSheetFrame::sheetOptions(coAuthorPickerStyle());
    auto shown = router::showBottomSheet<AuthorRef>(std::move(builder), options);
    const std::optional<AuthorRef> chosen = co_await shown;
    co_return chosen;
}

}  // namespace vrex
