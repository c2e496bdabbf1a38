/*
 * Shows the account's sign-in providers as rows in a bottom sheet and links a provider when its
 * row is tapped. The constructor makes a hidden row for each provider kind; build() then sets
 * which rows show and which is busy, from the repository and running_. link() sets running_,
 * awaits the repository, reports the outcome as a note and calls build() again. The sheet can be
 * closed and deleted during that wait, so what follows it works through a QPointer and local
 * copies instead of members.
 */
#include "features/accounts/presentation/LinkedAccountsSheet.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexNote.h"
#include "features/accounts/data/AccountsProviders.h"
#include "features/accounts/domain/AuthFailureMessage.h"
#include "features/accounts/presentation/ProviderTile.h"
#include "core/utils/UncaughtErrors.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"
#include "platform/router/Router.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace vrex {

namespace {

// The kit's sheet with a narrower handle; its content lays itself out below the handle.
BottomSheetStyle linkedAccountsSheetStyle()
{
    BottomSheetStyle style;
    style.handleSize = QSize(linkedSheetMetrics::handleWidth, bottomSheetMetrics::handleSize.height());
    return style;
}

}  // namespace

QCoro::Task<> LinkedAccountsSheet::show(QWidget* context)
{
    Q_UNUSED(context);
    router::ModalBuilder builder = [] { return new LinkedAccountsSheet; };
    const router::SheetOptions options = BottomSheetFrame::sheetOptions(linkedAccountsSheetStyle());
    auto shown = router::showBottomSheet<bool>(std::move(builder), options);
    // The sheet's result is not used; awaiting it is what makes this task end when the sheet
    // closes.
    co_await shown;
}

LinkedAccountsSheet::LinkedAccountsSheet(QWidget* parent) : BottomSheetFrame(linkedAccountsSheetStyle(), parent)
{
    using namespace linkedSheetMetrics;
    setObjectName(QStringLiteral("LinkedAccountsSheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(bottomSheetMetrics::paddingH, sheetStyle().contentTop(), bottomSheetMetrics::paddingH,
                               paddingBottom + bottomSafeInset);
    column->setSpacing(0);

    title_ = new StyledText(QString(), [](const AppTheme& t) {
        return t.text.headlineSmall.withSize(titleSize).withWeight(700);
    }, this);
    column->addWidget(title_);
    column->addSpacing(titleGap);
    hint_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = hintSize, .weight = 400, .lineHeight = 1.4, .color = t.colors.textSecondary};
    }, this);
    column->addWidget(hint_);
    column->addSpacing(hintGap);

    // Hidden rows take no room and no spacing, so the shown ones stand 10 apart.
    auto* rows = new QVBoxLayout;
    rows->setSpacing(tileGap);
    for (const AuthProviderKind kind : kAuthProviderKinds) {
        // The tap handler cannot wait for the task, so runUnawaited starts it.
        auto* tile = new ProviderTile(kind, [this, kind] { runUnawaited(link(kind)); }, this);
        tile->hide();
        tiles_[kind] = tile;
        rows->addWidget(tile);
    }
    column->addLayout(rows);

    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        title_->setText(l.linkedAccountsTitle());
        hint_->setText(l.linkedAccountsHint());
    });
    watchTheme(this, [this](const AppTheme&) { update(); });
    providers::watch(this, authRepositoryProvider, [this](const std::shared_ptr<AuthRepository>& repository) {
        repository_ = repository;
        build();
    });
}

// Safe to repeat, as it changes only the state and visibility of existing rows. Without a
// repository the linked set is empty, which leaves the Google row alone on view, as not linked.
void LinkedAccountsSheet::build()
{
    const std::set<AuthProviderKind> linked = repository_ ? repository_->linkedProviders() : std::set<AuthProviderKind>{};
    for (const auto& [kind, tile] : tiles_) {
        const bool isLinked = linked.count(kind) > 0;
        // Apple can only be shown, not linked, on the desktop.
        tile->setState(isLinked, running_ == kind);
        tile->setVisible(kind == AuthProviderKind::google || isLinked);
    }
}

std::vector<ProviderTile*> LinkedAccountsSheet::shownTiles() const
{
    std::vector<ProviderTile*> shown;
    for (const auto& [kind, tile] : tiles_) {
        // Asks whether the row itself was hidden, not whether it is on screen, so the answer is
        // also right before the sheet is shown. The order is that of the map's keys.
        if (!tile->isHidden()) shown.push_back(tile);
    }
    return shown;
}

ProviderTile* LinkedAccountsSheet::tile(AuthProviderKind kind) const
{
    const auto it = tiles_.find(kind);
    return it == tiles_.end() ? nullptr : it->second;
}

// Runs in two parts, before and after the await. In the second, a member may be touched only after
// stillOpen() has confirmed that the sheet is there.
QCoro::Task<> LinkedAccountsSheet::link(AuthProviderKind kind)
{
    if (running_ || !repository_) co_return;
    const QPointer<LinkedAccountsSheet> self(this);
    // The local copy keeps the repository alive through the await even if the sheet goes or its
    // provider hands over another one.
    const std::shared_ptr<AuthRepository> repository = repository_;
    // Set before the await, so a second tap during the wait returns at the check above.
    running_ = kind;
    build();
    // The window's notes, taken now: the messenger outlives the sheet.
    std::shared_ptr<router::NoteMessenger> notes;
    if (router::Router* router = router::Router::maybeOf(this)) notes = router->notesPtr();
    const auto showNote = [notes](router::Note note) {
        if (notes) notes->show(std::move(note));
        else router::showNote(std::move(note));
    };

    // Open while the sheet exists and its route has not left (a closed sheet is hidden at once and
    // deleted a little later).
    const auto stillOpen = [self] { return self && self->isVisibleTo(self->window()); };

    std::exception_ptr other;
    try {
        // False means nothing was linked and is no error: no note appears, and the row just stops
        // being busy.
        const bool linked = co_await repository->link(kind);
        if (stillOpen() && linked) showNote(vrexNote(l10nOf(self)->linkedAccountSuccess()));
    } catch (const AuthFailure& failure) {
        if (stillOpen()) showNote(vrexNote(authFailureMessage(*l10nOf(self), failure), {.error = true}));
    } catch (...) {
        // Kept for later so that the row can be freed first; rethrowing here would leave running_
        // set and block further links.
        other = std::current_exception();
    }
    if (stillOpen()) {
        self->running_.reset();
        self->build();
    }
    // Rethrown even when the sheet has closed, so the error still reaches whoever awaits the task.
    if (other) std::rethrow_exception(other);
}

}  // namespace vrex
