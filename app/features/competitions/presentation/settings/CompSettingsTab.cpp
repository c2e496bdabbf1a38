/*
 * Lays out the settings tab of one competition and joins its parts to one shared writer. Edits
 * travel from the fields, switches and image rows as field maps into writes_; the new state
 * returns through setCompetition, which passes it to the child cards and refreshes the rest. A
 * provider consumer supplies what the competition itself lacks: the user, the roles, the wall's
 * images and the map URL. The lifecycle buttons all exist from the start and are only shown or
 * hidden. Image picking is a coroutine that may outlast the tab, so it works on its own copies.
 */
#include "features/competitions/presentation/settings/CompSettingsTab.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/io/picker/ImagePicker.h"
#include "core/localization/Localization.h"
#include "core/theme/SharedColors.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/walls/WallProviders.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/FormTextField.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TextRoot.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/layout/Adaptive.h"
#include "features/competitions/presentation/actions/CompActions.h"
#include "features/competitions/presentation/drafts/CompVisibilityBar.h"
#include "features/competitions/presentation/host/CompScheduleCard.h"
#include "features/competitions/presentation/providers/CompetitionProviders.h"
#include "features/competitions/presentation/settings/CompSettingsImageRow.h"
#include "features/competitions/presentation/settings/CompSettingsPassword.h"
#include "features/competitions/presentation/settings/CompSettingsSwitches.h"
#include "features/competitions/presentation/settings/CompSettingsTexts.h"
#include "features/competitions/presentation/settings/CompSettingsWrites.h"
#include "features/competitions/presentation/wizard/CompWizardState.h"
#include "platform/providers/WidgetRef.h"

#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace vrex {

namespace stm = compSettingsTabMetrics;

namespace {

// Start and resume share the timer glyph. The return after the switch serves only values outside
// the enumerators.
Glyph compRunGlyph(CompAction action)
{
    switch (action) {
    case CompAction::continueDraft: return Glyph::editNote;
    case CompAction::start: return Glyph::timer;
    case CompAction::pause: return Glyph::hourglass;
    case CompAction::resume: return Glyph::timer;
    case CompAction::stop: return Glyph::flag;
    case CompAction::reopen: return Glyph::repeat;
    case CompAction::reset: return Glyph::restartAlt;
    case CompAction::migrate: return Glyph::wall;
    case CompAction::duplicate: return Glyph::contentCopy;
    case CompAction::remove: return Glyph::deleteOutline;
    }
    return Glyph::info;
}

// The button's look from its row of the table: filled (in its colour when it has one) or outlined.
ActionButton::StyleOf compRunStyle(bool primary, std::optional<QColor> colour)
{
    // The choice is captured by value because the function runs later, whenever the button needs
    // its style for a theme. The result starts from the theme's own button style and overrides
    // only what differs.
    return [primary, colour](const AppTheme& t) {
        ButtonStyle style = primary ? t.filledButton : t.outlinedButton;
        // A colour counts only for a filled button; an outlined one ignores it. White goes to both
        // the foreground and the text style so that they agree on the coloured background.
        if (primary && colour) {
            style.background = *colour;
            style.foreground = brand::white;
            style.text.color = brand::white;
        }
        style.minHeight = stm::buttonHeight;
        return style;
    };
}

}  // namespace

// The writer takes its id from competition_, not from the parameter, which has been moved from by
// then. Members are initialised in the order of their declaration, so competition_ has to be
// declared before writes_.
CompSettingsTab::CompSettingsTab(CompetitionEntity competition, QWidget* parent)
    : QWidget(parent), competition_(std::move(competition)),
      writes_(std::make_shared<CompSettingsWrites>(this, competition_.id))
{
    setObjectName(QStringLiteral("compSettingsTab"));
    // The callback holds its own share of the writer and not the tab, so it stays usable for a
    // text save made while the tab is being destroyed.
    texts_ = std::make_unique<CompSettingsTexts>(competition_, [writes = writes_](firestore::ValueMap fields) {
        writes->patch(std::move(fields));
    });

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new PlainScrollArea(this);
    scroll_->setObjectName(QStringLiteral("compSettingsScroll"));
    outer->addWidget(scroll_);
    column_ = new QWidget;
    column_->setObjectName(QStringLiteral("compSettingsContent"));
    columnLayout_ = new QVBoxLayout(column_);
    columnLayout_->setSpacing(0);
    scroll_->setWidget(column_);
    QVBoxLayout* column = columnLayout_;

    // Basics.
    basicsHeading_ = section();
    auto* basics = new QWidget;
    auto* basicsColumn = new QVBoxLayout(basics);
    basicsColumn->setContentsMargins(0, 0, 0, 0);
    basicsColumn->setSpacing(stm::fieldGap);
    name_ = new FormTextField({.objectName = QStringLiteral("compSettingsName")});
    name_->lineEdit()->setMaxLength(stm::maxTextLength);
    name_->setText(competition_.name);
    // textEdited fires for the user's typing but not for setText, so values filled in from the
    // competition are never taken for typed ones.
    connect(name_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) { texts_->typed(CompTextField::name, text); });
    basicsColumn->addWidget(name_);
    location_ = new FormTextField({.objectName = QStringLiteral("compSettingsLocation")});
    location_->lineEdit()->setMaxLength(stm::maxTextLength);
    location_->setText(competition_.location);
    connect(location_->lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString& text) { texts_->typed(CompTextField::location, text); });
    basicsColumn->addWidget(location_);
    // Clicks cannot wait for a coroutine, so the task is started and left to run; pickImage
    // reports upload and write errors itself.
    cover_ = new CompSettingsImageRow([this] { runUnawaited(pickImage(CompetitionImageKind::cover)); },
                                      [this] { useWallImage(CompetitionImageKind::cover); });
    cover_->setObjectName(QStringLiteral("compSettingsCover"));
    basicsColumn->addWidget(cover_);
    map_ = new CompSettingsImageRow([this] { runUnawaited(pickImage(CompetitionImageKind::map)); },
                                    [this] { useWallImage(CompetitionImageKind::map); });
    map_->setObjectName(QStringLiteral("compSettingsMap"));
    basicsColumn->addWidget(map_);
    column->addWidget(card(basics));

    // For climbers.
    climbersHeading_ = section();
    visibility_ = new CompVisibilityBar(competition_);
    column->addWidget(visibility_);
    column->addSpacing(stm::cardGap);
    // Holds the writer directly, like the text callback, so a switch's patch does not go through
    // the tab.
    switches_ = new CompSettingsSwitches(competition_, [writes = writes_](firestore::ValueMap fields) {
        writes->patch(std::move(fields));
    });
    column->addWidget(switches_);
    column->addSpacing(stm::cardGap);
    password_ = new CompSettingsPassword(competition_.id, writes_);
    column->addWidget(password_);

    // Running.
    runHeading_ = section();
    schedule_ = new CompScheduleCard(competition_);
    column->addWidget(schedule_);
    column->addSpacing(stm::cardGap);
    auto* run = new QWidget;
    runLayout_ = new QVBoxLayout(run);
    runLayout_->setContentsMargins(0, 0, 0, 0);
    runLayout_->setSpacing(stm::buttonGap);
    status_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = stm::statusSize, .weight = 700, .color = t.colors.textPrimary};
    });
    status_->setObjectName(QStringLiteral("compSettingsStatus"));
    runLayout_->addWidget(status_);
    // Every button once, in the table's order; the competition decides which show.
    for (const CompActionPlan& plan : compActionTable()) {
        // Remove has its own button in the delete section below, with a different look and its own
        // rule for who sees it.
        if (plan.action == CompAction::remove) continue;
        const CompRunButton look = compRunButtonFor(plan.action);
        const QString id = look.id;
        const bool primary = look.primary;
        const std::optional<QColor> colour = look.colour;
        // The id is fixed when the button is made, but competition_ is read at the click, so the
        // action gets the latest value and not the one the tab was built with.
        auto* button = new ActionButton(QString(), [this, id] {
            runUnawaited(runCompAction(this, competition_, id));
        }, compRunStyle(primary, colour));
        button->setObjectName(QStringLiteral("comp-run-") + id);
        button->setIcon(glyphIcon(compRunGlyph(plan.action)), stm::buttonIcon);
        button->setFullWidth(true);
        runLayout_->addWidget(button);
        // Kept by action so that setTexts can label the buttons, refresh can show or hide them,
        // and runButton can find them.
        runButtons_[plan.action] = button;
    }
    column->addWidget(card(run));

    // Delete, for the creator or an administrator.
    deleteSection_ = new QWidget;
    deleteSection_->setObjectName(QStringLiteral("compSettingsDelete"));
    auto* danger = new QVBoxLayout(deleteSection_);
    danger->setContentsMargins(0, 0, 0, 0);
    danger->setSpacing(0);
    // The space above and the heading lie inside the section's widget, so hiding it for those who
    // may not delete removes them too and leaves no gap.
    danger->addSpacing(stm::sectionAbove);
    dangerHeading_ = new StyledText(QString(), [](const AppTheme& t) {
        return sectionTitleStyle(t).withColor(t.colors.textSecondary);
    });
    danger->addWidget(dangerHeading_);
    danger->addSpacing(stm::sectionBelow);
    auto* deleteBody = new QWidget;
    auto* deleteColumn = new QVBoxLayout(deleteBody);
    deleteColumn->setContentsMargins(0, 0, 0, 0);
    delete_ = new ActionButton(QString(), [this] { runUnawaited(runCompAction(this, competition_, QStringLiteral("delete"))); },
                               [](const AppTheme& t) {
                                   ButtonStyle style = t.outlinedButton;
                                   style.foreground = compSettingsColours::danger;
                                   style.text.color = compSettingsColours::danger;
                                   QColor side = compSettingsColours::danger;
                                   side.setAlphaF(stm::dangerBorderOpacity);
                                   style.side = side;
                                   // Ensures a visible red border of at least 1 even when the
                                   // theme's outlined style has a thinner one or none.
                                   style.sideWidth = std::max(1.0, style.sideWidth);
                                   style.minHeight = stm::buttonHeight;
                                   return style;
                               });
    delete_->setObjectName(QStringLiteral("comp-run-delete"));
    delete_->setIcon(glyphIcon(Glyph::deleteOutline), stm::buttonIcon);
    delete_->setFullWidth(true);
    deleteColumn->addWidget(delete_);
    danger->addWidget(card(deleteBody));
    column->addWidget(deleteSection_);
    column->addStretch(1);

    // The side padding depends on the view's width, so the margins are set from this callback and
    // not once during layout. The value is rounded because layout margins are whole pixels.
    Adaptive::watchViewWidth(this, [this](double width) {
        const int side = static_cast<int>(std::lround(contentSidePaddingFor(width, stm::maxContentWidth)));
        columnLayout_->setContentsMargins(side, 0, side, stm::bottomRoom);
    });

    // Runs again when a watched provider changes, and when setCompetition asks for it. It stores
    // the results in members and leaves the showing to refresh, so the other callers of refresh
    // work from the same values.
    consumer_ = new providers::Consumer(this, [this](providers::WidgetRef& ref) {
        const std::optional<AppUser> user = ref.watch(currentUserProvider);
        uid_ = user ? std::optional<QString>(user->uid) : std::nullopt;
        admin_ = ref.watch(isAdminProvider);
        organizerRole_ = ref.watch(isOrganizerProvider);
        // Cleared on each run, so that a wall that is gone, still loading or replaced by another
        // does not leave its old pictures on offer.
        wallCover_.reset();
        wallMap_.reset();
        if (const std::optional<QString> wallId = compSettingsWallId(competition_)) {
            const auto wall = ref.watch(wallByIdProvider(*wallId));
            // A wall that cannot be loaded offers nothing to take.
            if (const std::optional<WallEntity>* found = wall.valueOrNull(); found && found->has_value()) {
                // Two levels are checked before this: the pointer is null while there is no value,
                // and the optional it points to is empty when the provider has no wall for the id.
                wallCover_ = (*found)->coverPhotoUrl();
                wallMap_ = (*found)->mapImageUrl;
            }
        }
        // The map's picture comes from its own provider, whereas the cover is read straight from
        // the competition's photoUrl in refreshImages.
        mapUrl_ = ref.watch(compMapUrlProvider(competition_.id));
        refresh();
    });
    watchL10n(this, [this](const l10n::AppLocalizations&) { setTexts(); });
    refresh();
}

CompSettingsTab::~CompSettingsTab()
{
    // Called in the destructor's body because the members, texts_ and writes_ among them, still
    // exist here.
    texts_->leave();
}

void CompSettingsTab::showEvent(QShowEvent* event)
{
    writes_->repository();
    QWidget::showEvent(event);
}

QWidget* CompSettingsTab::card(QWidget* body)
{
    return new VrexCard(body, {.padding = QMargins(stm::cardPadding, stm::cardPadding, stm::cardPadding, stm::cardPadding)});
}

// Appends to the column at the moment of the call, so calls must stand where the section begins in
// the constructor. The heading is blank until setTexts fills it.
StyledText* CompSettingsTab::section()
{
    auto* heading = new StyledText(QString(), [](const AppTheme& t) { return sectionTitleStyle(t).withColor(t.colors.textSecondary); });
    columnLayout_->addSpacing(stm::sectionAbove);
    columnLayout_->addWidget(heading);
    columnLayout_->addSpacing(stm::sectionBelow);
    return heading;
}

void CompSettingsTab::setCompetition(const CompetitionEntity& competition)
{
    // Compared before competition_ is overwritten; afterwards both sides would be the same and a
    // new wall would go unnoticed.
    const bool wallChanged = compSettingsWallId(competition) != compSettingsWallId(competition_);
    competition_ = competition;
    // Has to come before the two fields are updated, since they take their text from texts_ and
    // not from the competition.
    texts_->setCompetition(competition_);
    // A field waiting for its save keeps what was typed.
    if (!texts_->isTyped(CompTextField::name) && name_->text() != texts_->name()) name_->setText(texts_->name());
    // The comparison skips setText when nothing differs, because setting a line edit's text moves
    // the cursor to the end even if the text is the same.
    if (!texts_->isTyped(CompTextField::location) && location_->text() != texts_->location())
        location_->setText(texts_->location());
    visibility_->setCompetition(competition_);
    switches_->setCompetition(competition_);
    schedule_->setCompetition(competition_);
    // The consumer watches the wall whose id it saw on its last run. Without a rebuild it would
    // stay on the old wall; when the id is unchanged, the refresh below is enough.
    if (wallChanged) consumer_->markNeedsBuild();
    refresh();
}

bool CompSettingsTab::textSavePending() const
{
    return texts_->savePending();
}

QString CompSettingsTab::statusText() const
{
    return status_->text();
}

// Worked out from the competition and the role on each call, not read from the widgets, so it
// answers correctly even while the tab itself is hidden.
std::vector<CompAction> CompSettingsTab::shownRunButtons() const
{
    std::vector<CompAction> shown;
    for (const CompRunButton& b : compRunButtons(competition_, organizerRole_)) shown.push_back(b.action);
    return shown;
}

ActionButton* CompSettingsTab::runButton(CompAction action) const
{
    const auto found = runButtons_.find(action);
    // Null for an action without a button in the running card, which includes remove.
    return found == runButtons_.end() ? nullptr : found->second;
}

void CompSettingsTab::setTexts()
{
    const auto l = l10nOf(this);
    if (!l) return;
    basicsHeading_->setText(l->compSettingsBasics());
    climbersHeading_->setText(l->compSettingsClimbers());
    runHeading_->setText(l->compSettingsRun());
    dangerHeading_->setText(l->compSettingsDanger());
    name_->setLabel(l->compNameLabel());
    name_->lineEdit()->setAccessibleName(l->compNameLabel());
    location_->setLabel(l->compLocationLabel());
    location_->lineEdit()->setAccessibleName(l->compLocationLabel());
    for (const auto& [action, button] : runButtons_) button->setLabel(compRunButtonLabel(*l, action));
    delete_->setLabel(l->compDeleteTitle());
    // The status line and the image rows carry translated text as well, but are filled by refresh,
    // so a language change has to run it too.
    refresh();
}

// Brings everything that depends on the competition, the user or the wall up to date. It can be
// called repeatedly, as it only sets values and visibility and writes nothing.
void CompSettingsTab::refresh()
{
    refreshImages();
    const std::vector<CompAction> shown = shownRunButtons();
    for (const auto& [action, button] : runButtons_)
        button->setVisible(std::find(shown.begin(), shown.end(), action) != shown.end());
    deleteSection_->setVisible(compMayDelete(competition_, uid_, admin_));
    // Without localizations the status keeps its former text; visibility above is set regardless,
    // because it needs no words.
    if (const auto l = l10nOf(this)) status_->setText(compRunStatusText(*l, compRunStatus(competition_)));
}

void CompSettingsTab::refreshImages()
{
    const auto l = l10nOf(this);
    if (!l) return;
    // Both rows get the same busy flag, so an upload of either picture marks the cover and the map
    // alike. An absent hint or wall label tells the row that there is nothing to show for it.
    cover_->set({.label = l->compCoverLabel(),
                 .url = competition_.photoUrl,
                 .busy = uploading_,
                 .hint = competition_.coverFromWall ? std::optional<QString>(l->compCoverFromWallHint()) : std::nullopt,
                 .pickLabel = l->compImageAction(),
                 .wallLabel = compOffersWallCover(competition_, wallCover_) ? std::optional<QString>(l->compUseWallCover())
                                                                              : std::nullopt});
    map_->set({.label = l->compMapLabel(),
               .url = mapUrl_,
               .busy = uploading_,
               .hint = competition_.mapFromWall ? std::optional<QString>(l->compMapFromWallHint()) : std::nullopt,
               .pickLabel = l->compImageAction(),
               .wallLabel = compOffersWallMap(competition_, wallMap_) ? std::optional<QString>(l->compUseWallMap()) : std::nullopt});
}

// The offer is tested again at the click instead of relying on the button having been shown. That
// test also guarantees that the optional URL holds a value before it is dereferenced. During an
// upload the click does nothing, so the two cannot write the same fields at once.
void CompSettingsTab::useWallImage(CompetitionImageKind kind)
{
    if (uploading_) return;
    if (kind == CompetitionImageKind::cover) {
        if (compOffersWallCover(competition_, wallCover_)) writes_->patch(compWallCoverFields(*wallCover_));
    } else if (compOffersWallMap(competition_, wallMap_)) {
        writes_->patch(compWallMapFields(*wallMap_));
    }
}

// Picks a file, uploads it, then writes its URL with the origin flag set to false. The tab can be
// destroyed at each co_await, so after one of them its members are reached only through self, once
// that has been checked.
QCoro::Task<> CompSettingsTab::pickImage(CompetitionImageKind kind)
{
    if (uploading_) co_return;
    // Only the frame's own copies are used once the picker has answered: the tab may have gone.
    const QPointer<CompSettingsTab> self(this);
    const std::shared_ptr<CompSettingsWrites> writes = writes_;
    const QString competitionId = competition_.id;
    // Fetched before the first wait, while the tab certainly exists, and held for the whole run.
    std::shared_ptr<CompetitionRepository> repository = writes->repository();
    QCoro::Task<std::optional<QString>> picking = ImagePicker::instance().pickImage(this, CompWizardState::pickOptions(kind));
    const std::optional<QString> file = co_await picking;
    // No file means that nothing was picked. If the tab went away in the meantime, the upload is
    // not started.
    if (!file || !self || !repository) co_return;
    // Set only now, so the rows do not look busy while the picker is open.
    self->uploading_ = true;
    self->refreshImages();
    try {
        const QString url = co_await repository->uploadImage(competitionId, *file, kind);
        // Awaited, so the rows stay busy until the write is done and not just the upload. If the
        // upload throws, this line is skipped and the stored picture stays as it was.
        co_await writes->patchNow(compUploadedImageFields(kind, url));
    } catch (...) {
        // Catching here keeps the error inside the coroutine and lets it go on to clear the busy
        // flag. The local share of the writer makes the report possible even when the tab is gone.
        writes->fail(std::current_exception());
    }
    // Checked a second time because the upload and the write are further waits during which the
    // tab may have been closed.
    if (!self) co_return;
    self->uploading_ = false;
    self->refreshImages();
}

}  // namespace vrex
