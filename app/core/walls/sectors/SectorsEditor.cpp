/*
 * Edits a list of sectors: a text field adds one, and a chip per sector removes it or asks for its
 * deletion. Taps start coroutines that turn away a second step through the busy flag, ask for
 * confirmation, and write to the database where needed. Adding and removing end in change(), which
 * stores the list, rebuilds the chips and then calls the callback; a request leaves the list as it
 * is. Which way a chip goes depends on the sector's removal window, on whether there is an area,
 * and on the user's privileges.
 */
#include "core/walls/sectors/SectorsEditor.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/network/WriteSoon.h"
#include "core/providers/AdminProviders.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/ServerClock.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/walls/sectors/SectorChip.h"
#include "core/walls/sectors/SectorListRules.h"
#include "core/walls/sectors/SectorRequests.h"
#include "core/walls/sectors/SectorsLogging.h"
#include "core/widgets/ErrorTexts.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/InputFieldBox.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexNote.h"
#include "core/widgets/controls/WrapRow.h"
#include "core/widgets/dialogs/VrexConfirm.h"
#include "platform/auth/Auth.h"
#include "platform/firestore/Firestore.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace vrex {

namespace {

namespace editorSize = sectorsEditorMetrics;

// Who is signed in, as the sector documents name them.
struct SectorsEditorUser {
    QString uid;
    QString name;
};

// The sign-in client decides the uid and the profile at most improves the name. Without a
// signed-in user the profile alone is used if it has a uid; otherwise the result is empty.
std::optional<SectorsEditorUser> sectorsEditorUser(const QWidget* editor)
{
    std::optional<AppUser> profile;
    try {
        profile = providers::read(editor, currentUserProvider);
    } catch (const std::exception&) {
        // No session container above the editor: the sign-in client alone tells who it is.
    }
    std::optional<auth::User> signedIn;
    if (auth::Auth::hasInstance()) signedIn = auth::Auth::instance().currentUser();
    if (signedIn) {
        // The database checks the writer against the sign-in client's uid.
        SectorsEditorUser user{signedIn->uid(), signedIn->displayName().value_or(QString())};
        // The uids must match, or the document would carry one account's uid with another's name.
        // A blank profile name does not replace the sign-in name.
        if (profile && profile->uid == user.uid && !profile->displayName.trimmed().isEmpty())
            user.name = profile->displayName;
        return user;
    }
    if (profile && !profile->uid.isEmpty()) return SectorsEditorUser{profile->uid, profile->displayName};
    return std::nullopt;
}

// Records a privileged removal of an older sector for the backend. Its failure does not stop the
// removal, and a slow or offline write goes on in the background rather than holding the form.
QCoro::Task<> recordSectorRemoval(QString areaId, QString sectorId, QString uid)
{
    // The try also covers the id check in recordRemoval(), so an id holding "/" ends as a log line
    // and the removal continues.
    try {
        const SectorRequests requests(firestore::Firestore::instance());
        co_await writeSoon(requests.recordRemoval(areaId, sectorId, uid));
    } catch (const std::exception& error) {
        qCWarning(lcSectors) << "the removal record of a sector was not written:" << error.what();
    }
}

}  // namespace

// Everything the editor keeps between events. The widget pointers do not own: the widgets belong
// to Qt's parent tree, and the chips and their row are replaced at each rebuild.
struct SectorsEditor::State {
    std::vector<WallSector> sectors;
    std::function<void(std::vector<WallSector>)> onChanged;
    // Empty while a new area is being made. Every sector is then removable outright, and there is
    // nothing to count, record or request.
    std::optional<WallEntity> area;
    bool ownerAccount = false;
    bool adminMode = false;
    // One add, remove or request at a time.
    bool busy = false;

    QLineEdit* field = nullptr;
    HitArea* addButton = nullptr;
    StyledText* label = nullptr;
    IconView* addIcon = nullptr;
    QWidget* chipsBox = nullptr;
    QVBoxLayout* chipsLayout = nullptr;
    // Null while the list is empty; rebuildChips() tests it to know whether an old row has to go.
    WrapRow* chipsRow = nullptr;
    std::vector<SectorChip*> chips;
};

// The editor's asynchronous steps: each ends with the editor, and a step after a dialog or a
// wait goes on only while the editor is on screen.
struct SectorsEditorActions {
    // The editor takes the new list before the callback runs, so a callback that hands back a list
    // of its own through setSectors() has the last word.
    static void change(SectorsEditor& editor, std::vector<WallSector> sectors)
    {
        editor.setSectors(sectors);
        if (editor.state_->onChanged) editor.state_->onChanged(std::move(sectors));
    }

    static QCoro::Task<> add(SectorsEditor* editor)
    {
        // The waits in this step go through whileAlive, so that this reference is not used once
        // the editor has gone.
        SectorsEditor::State& state = *editor->state_;
        if (state.busy) co_return;
        // The name is held here across the question, so the confirmed name is the one added even
        // if the field's text changes meanwhile.
        const QString name = state.field->text().trimmed();
        if (name.isEmpty()) co_return;
        const auto l = l10nOf(editor);
        if (sectorNameTaken(state.sectors, name)) {
            router::showNote(vrexNote(l->outdoorSectorExists(name), {.error = true}));
            co_return;
        }
        state.busy = true;
        VrexConfirmOptions options;
        if (state.area) options.body = l->outdoorSectorAddConfirmBody();
        options.icon = glyphIcon(Glyph::list);
        const bool confirmed = co_await whileAlive(
            editor, showVrexConfirm(editor, l->outdoorSectorAdd(), l->outdoorSectorAddConfirm(name), options));
        // Released before the checks below, so each later exit leaves the editor ready for the
        // next step.
        state.busy = false;
        if (!confirmed || !editor->isVisible()) co_return;
        // The list may have changed while the question was open.
        if (sectorNameTaken(state.sectors, name)) {
            router::showNote(vrexNote(l->outdoorSectorExists(name), {.error = true}));
            co_return;
        }
        WallSector sector;
        // Worked out after the wait, against the current list, so the id does not clash with a
        // sector that arrived while the question was open.
        sector.id = freeSectorId(state.sectors, name);
        sector.name = name;
        // The server's time, so a wrong computer clock neither opens nor closes the removal window.
        sector.createdAt = ServerClock::now();
        if (const auto user = sectorsEditorUser(editor)) sector.creatorId = user->uid;
        std::vector<WallSector> sectors = state.sectors;
        sectors.push_back(sector);
        // Cleared only now: after a duplicate or a declined question the name stays in the field
        // for correction.
        state.field->clear();
        change(*editor, std::move(sectors));
    }

    // The sector is a value because the chip whose handler passed it can be deleted by a rebuild
    // while this step waits.
    static QCoro::Task<> remove(SectorsEditor* editor, WallSector sector)
    {
        SectorsEditor::State& state = *editor->state_;
        if (state.busy) co_return;
        const std::optional<WallEntity> area = state.area;
        // Judged again at the tap, since the chip was built earlier. If the removal window has
        // closed since, a user without privileges is led to the request instead.
        const bool outright = sectorRemovableOutright(sector, area.has_value(), ServerClock::now());
        if (!outright && !editor->privileged()) {
            // busy must still be false here, because request() tests it itself and would return at
            // once.
            co_await request(editor, sector);
            co_return;
        }
        const auto l = l10nOf(editor);
        // Set before the count, so a second tap during the query does not open a second question.
        // From here on each exit has to release it.
        state.busy = true;
        std::int64_t problems = 0;
        if (area && firestore::Firestore::isInstalled()) {
            const SectorRequests requests(firestore::Firestore::instance());
            problems = co_await whileAlive(editor, requests.countProblems(area->id, sector.id));
        }
        if (!editor->isVisible()) {
            state.busy = false;
            co_return;
        }
        VrexConfirmOptions options;
        // A failed count also gives 0, so the question then appears without the line about
        // problems.
        if (problems >= 1) options.body = l->outdoorSectorRemoveRoutes(problems);
        options.destructive = true;
        options.icon = glyphIcon(Glyph::deleteOutline);
        const bool confirmed = co_await whileAlive(
            editor, showVrexConfirm(editor, l->outdoorSectorRemove(), l->outdoorSectorRemoveConfirm(sector.name), options));
        if (!confirmed || !editor->isVisible()) {
            state.busy = false;
            co_return;
        }
        // Only a privileged removal outside the window gets this far with outright false. If no
        // user is known or the database is not installed, the sector is still removed, without a
        // record.
        if (area && !outright) {
            const std::optional<SectorsEditorUser> user = sectorsEditorUser(editor);
            if (user && firestore::Firestore::isInstalled()) {
                co_await whileAlive(editor, recordSectorRemoval(area->id, sector.id, user->uid));
            }
            if (!editor->isVisible()) {
                state.busy = false;
                co_return;
            }
        }
        state.busy = false;
        // Filters the list as it is now, not one taken before the waits, so sectors that arrived
        // meanwhile are kept. Every entry with this id goes.
        change(*editor, withoutSector(state.sectors, sector.id));
    }

    static QCoro::Task<> request(SectorsEditor* editor, WallSector sector)
    {
        SectorsEditor::State& state = *editor->state_;
        if (state.busy) co_return;
        const std::optional<WallEntity> area = state.area;
        const std::optional<SectorsEditorUser> user = sectorsEditorUser(editor);
        // The document needs both an area and a user; without either the tap does nothing.
        if (!area || !user) co_return;
        const auto l = l10nOf(editor);
        state.busy = true;
        VrexConfirmOptions options;
        options.body = l->outdoorSectorRequestBody();
        options.icon = glyphIcon(Glyph::flag);
        const bool confirmed = co_await whileAlive(
            editor, showVrexConfirm(editor, l->outdoorSectorRequestButton(), l->outdoorSectorRequestTitle(sector.name),
                                    options));
        if (!confirmed || !editor->isVisible()) {
            state.busy = false;
            co_return;
        }
        // Built from copies before the write, so sending it needs nothing from the editor.
        SectorDeleteRequest document{.areaId = area->id,
                                     .areaName = area->name,
                                     .sectorId = sector.id,
                                     .sectorName = sector.name,
                                     .uid = user->uid,
                                     .userName = user->name};
        // The note belongs to the window, so it tells the outcome even when the form has gone:
        // this step goes on without the editor.
        const QPointer<SectorsEditor> self(editor);
        // Kept rather than handled in the catch, so busy is released in one place before either
        // note is shown.
        std::exception_ptr failure;
        try {
            const SectorRequests requests(firestore::Firestore::instance());
            co_await writeSoon(requests.sendDeleteRequest(document));
        } catch (...) {
            failure = std::current_exception();
        }
        // Reached through the guarded pointer, not the state reference above, which dangles if the
        // editor was destroyed during the write.
        if (self) self->state_->busy = false;
        if (failure) {
            // The texts were fetched before the waits, so no editor is needed to word the error.
            const ErrorTextsOf<l10n::AppLocalizations> texts(*l);
            router::showNote(vrexNote(userErrorText(texts, failure), {.error = true}));
        } else {
            router::showNote(vrexNote(l->outdoorSectorRequestSent()));
        }
    }
};

SectorsEditor::SectorsEditor(std::vector<WallSector> sectors, std::function<void(std::vector<WallSector>)> onChanged,
                             std::optional<WallEntity> area, QWidget* parent)
    : QWidget(parent), state_(std::make_unique<State>())
{
    setObjectName(QStringLiteral("sectorsEditor"));
    state_->onChanged = std::move(onChanged);
    state_->area = std::move(area);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The field: list icon, the label above the text, and the add button at its end.
    auto* field = new QLineEdit;
    field->setObjectName(QStringLiteral("sectorsEditorField"));
    field->setFrame(false);
    state_->field = field;
    auto* box = new InputFieldBox(field, this);
    box->setFixedHeight(editorSize::fieldHeight);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(14, 0, 6, 0);
    row->setSpacing(12);
    row->addWidget(new IconView(glyphIcon(Glyph::list), editorSize::iconSize,
                                [](const AppTheme& t) { return t.colors.textSecondary; }),
                   0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 8, 0, 6);
    texts->setSpacing(0);
    state_->label = new StyledText(QString(), [](const AppTheme& t) {
        return t.input.hint.withSize(editorSize::labelSize).withColor(t.colors.textSecondary);
    });
    state_->label->setObjectName(QStringLiteral("sectorsEditorLabel"));
    texts->addWidget(state_->label);
    texts->addWidget(field, 1);
    row->addLayout(texts, 1);
    state_->addIcon = new IconView(glyphIcon(Glyph::add), editorSize::addIconSize, [](const AppTheme&) { return brand::blue; });
    // The button and the Return key start the same step. If both fire, the busy flag drops the
    // second while the question is open.
    state_->addButton = new HitArea(state_->addIcon, [this] { runUnawaited(SectorsEditorActions::add(this)); },
                                    QString(), editorSize::addButtonSize);
    state_->addButton->setObjectName(QStringLiteral("sectorsEditorAdd"));
    row->addWidget(state_->addButton, 0, Qt::AlignVCenter);
    column->addWidget(box);
    connect(field, &QLineEdit::returnPressed, this, [this] { runUnawaited(SectorsEditorActions::add(this)); });

    // The chips, 8 below the field, only while there are sectors.
    state_->chipsBox = new QWidget(this);
    state_->chipsBox->setObjectName(QStringLiteral("sectorsEditorChips"));
    state_->chipsLayout = new QVBoxLayout(state_->chipsBox);
    state_->chipsLayout->setContentsMargins(0, editorSize::chipsGap, 0, 0);
    state_->chipsLayout->setSpacing(0);
    column->addWidget(state_->chipsBox);

    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        state_->label->setText(l.outdoorSectors());
        state_->field->setPlaceholderText(l.outdoorSectorAddHint());
        state_->field->setAccessibleName(l.outdoorSectors());
        state_->addButton->setToolTip(l.outdoorSectorAdd());
        state_->addButton->setAccessibleName(l.outdoorSectorAdd());
        // The chips receive their translated action text when they are built, so a change of
        // language needs new ones.
        rebuildChips();
    });
    // Whether the user may remove older sectors follows the account and the administrator mode.
    auto quiet = [](std::exception_ptr) {};
    providers::watch(this, isOwnerAccountProvider, [this](bool owner) {
        // An unchanged value is skipped to avoid replacing all chips for nothing.
        if (owner == state_->ownerAccount) return;
        state_->ownerAccount = owner;
        rebuildChips();
    }, quiet);
    providers::watch(this, adminModeEffectiveProvider, [this](bool admin) {
        if (admin == state_->adminMode) return;
        state_->adminMode = admin;
        rebuildChips();
    }, quiet);

    // Comes last because rebuildChips() needs the chips box and its layout. It goes through
    // setSectors() rather than change(), so the initial list is not reported as an edit.
    setSectors(std::move(sectors));
}

// Defined here because destroying the unique_ptr needs the complete State type.
SectorsEditor::~SectorsEditor() = default;

// Does not call the callback, so the form can hand its list back from within onChanged without
// starting a loop.
void SectorsEditor::setSectors(std::vector<WallSector> sectors)
{
    state_->sectors = std::move(sectors);
    rebuildChips();
}

const std::vector<WallSector>& SectorsEditor::sectors() const { return state_->sectors; }

QLineEdit* SectorsEditor::nameField() const { return state_->field; }

HitArea* SectorsEditor::addButton() const { return state_->addButton; }

std::vector<SectorChip*> SectorsEditor::chips() const { return state_->chips; }

bool SectorsEditor::privileged() const { return state_->ownerAccount || state_->adminMode; }

void SectorsEditor::rebuildChips()
{
    if (state_->chipsRow) {
        // A chip's own tap may have led here: the old row goes once that handler has returned.
        state_->chipsLayout->removeWidget(state_->chipsRow);
        state_->chipsRow->hide();
        state_->chipsRow->deleteLater();
        state_->chipsRow = nullptr;
    }
    // Dropped together with the old row, so chips() does not hand out widgets that are waiting for
    // deletion.
    state_->chips.clear();
    state_->chipsBox->setVisible(!state_->sectors.empty());
    if (state_->sectors.empty()) return;

    const auto l = l10nOf(this);
    // One time for the whole pass judges all chips at the same moment. A chip keeps its kind until
    // the next rebuild, which is why remove() checks the window again.
    const QDateTime now = ServerClock::now();
    const bool hasArea = state_->area.has_value();
    std::vector<QWidget*> items;
    for (const WallSector& sector : state_->sectors) {
        SectorChip* chip = nullptr;
        if (sectorShowsRemove(sector, hasArea, privileged(), now)) {
            // The handler copies the sector, because the loop variable refers into a list that
            // setSectors() can replace while the chip still exists.
            chip = new SectorChip(SectorChip::Kind::removable, sector.name, l->outdoorSectorRemove(),
                                  [this, sector] { runUnawaited(SectorsEditorActions::remove(this, sector)); });
        } else {
            chip = new SectorChip(SectorChip::Kind::request, sector.name, l->outdoorSectorRequestButton(),
                                  [this, sector] { runUnawaited(SectorsEditorActions::request(this, sector)); });
        }
        chip->setObjectName(QStringLiteral("sectorChip-") + sector.id);
        state_->chips.push_back(chip);
        items.push_back(chip);
    }
    state_->chipsRow = new WrapRow(std::move(items), editorSize::chipSpacing, editorSize::chipSpacing, state_->chipsBox);
    state_->chipsLayout->addWidget(state_->chipsRow);
}

}  // namespace vrex
