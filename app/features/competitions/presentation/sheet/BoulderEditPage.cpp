/*
 * Builds the edit form of one boulder and keeps it in step with a BoulderSaveCycle, which holds
 * the values and does the saving. A control's callback writes into the cycle through update(), and
 * the cycle's stateChanged signal runs refresh(), which sets controls from the stored fields.
 * Texts come separately through retranslate(), which also makes the co-authors editor. The cycle
 * is shared and can outlive the page, so the destructor detaches from it and hands it the last
 * catalogue. guarded() wraps the page in a leave guard and can take up a kept cycle; done() saves
 * and closes.
 */
#include "features/competitions/presentation/sheet/BoulderEditPage.h"

#include "app/l10n/AppLocalizations.h"
#include "core/holds/scan_ui/HoldModuleChip.h"
#include "core/holds/tools/StickyHoldTools.h"
#include "core/localization/Localization.h"
#include "core/routes/widgets/CoAuthorsEditor.h"
#include "core/routes/widgets/RandomNameButton.h"
#include "core/routes/widgets/RouteTagChip.h"
#include "core/utils/RouteTagUtils.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/FormTextField.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/GradientButton.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TextRoot.h"
#include "core/widgets/controls/RuleSwitchCard.h"
#include "core/widgets/controls/WrapRow.h"
#include "core/widgets/dialogs/LeaveGuard.h"
#include "core/widgets/dialogs/OwnRoute.h"
#include "core/widgets/layout/Adaptive.h"
#include "features/competitions/presentation/grade/CompetitionGradeSelector.h"
#include "features/competitions/presentation/sheet/BoulderPhotosSection.h"
#include "features/competitions/presentation/sheet/BoulderSaveCycle.h"
#include "features/competitions/presentation/sheet/BoulderSheetParts.h"

#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <cmath>

namespace vrex {

namespace {

// A label over its field, as the page's sections are laid out.
QWidget* boulderLabelled(QWidget* label, QWidget* body)
{
    // The layout makes both widgets children of the section, so whoever places the section takes
    // them over with it.
    auto* section = new QWidget;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(boulderEditPageMetrics::labelGap);
    column->addWidget(label);
    column->addWidget(body);
    return section;
}

}  // namespace

QWidget* BoulderEditPage::guarded(BoulderSheetInputs inputs, std::shared_ptr<BoulderSheetDrafts> drafts)
{
    // A draft whose save failed after its page closed comes back with its work.
    std::shared_ptr<BoulderSaveCycle> kept = drafts ? drafts->take(inputs) : nullptr;
    auto* page = kept ? new BoulderEditPage(std::move(kept)) : new BoulderEditPage(std::move(inputs));
    page->cycle()->setDrafts(drafts);
    const QPointer<BoulderEditPage> shown(page);
    // The guard's callbacks hold the cycle weakly, so the guard does not keep it alive by itself.
    // Once the cycle has gone there is nothing to lose: isDirty answers false and onSave answers
    // true.
    const std::weak_ptr<BoulderSaveCycle> cycle = page->cycle();
    LeaveGuardOptions options;
    // Leaving after a failed save, or while a save runs (one that repeats a failed one, or any that
    // may yet fail), would put work the page holds at risk: ask first.
    options.isDirty = [cycle] {
        const auto state = cycle.lock();
        return state && state->unsavedWork();
    };
    options.onSave = [cycle]() -> QCoro::Task<bool> {
        const auto state = cycle.lock();
        if (!state) co_return true;
        // The locked pointer stays in the coroutine's frame, so the cycle lives at least until
        // this save has finished and failed() has been read.
        co_await state->saveNow();
        co_return !state->failed();
    };
    auto* guard = new LeaveGuard(page, std::move(options));
    guard->setObjectName(QStringLiteral("boulderEditGuard"));
    return guard;
}

BoulderEditPage::BoulderEditPage(BoulderSheetInputs inputs, QWidget* parent)
    : BoulderEditPage(std::make_shared<BoulderSaveCycle>(std::move(inputs)), parent)
{
}

// inputs_ has to be declared before cycle_ in the class: members are initialised in declaration
// order, and cycle->inputs() must be read before the pointer is moved away.
BoulderEditPage::BoulderEditPage(std::shared_ptr<BoulderSaveCycle> cycle, QWidget* parent)
    : QWidget(parent), inputs_(cycle->inputs()), cycle_(std::move(cycle))
{
    namespace m = boulderEditPageMetrics;
    setObjectName(QStringLiteral("boulderEditSheet"));
    setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    title_ = new StyledText(QString(), [](const AppTheme& t) { return t.appBar.title; });
    title_->setMaxLines(1);
    auto* module = new HoldModuleChip;
    outer->addWidget(new FrostedAppBar({.titleWidget = title_, .actions = {module}}, this));

    scroll_ = new PlainScrollArea(this);
    scroll_->setObjectName(QStringLiteral("boulderEditScroll"));
    outer->addWidget(scroll_, 1);
    auto* body = new QWidget;
    column_ = new QVBoxLayout(body);
    column_->setContentsMargins(0, m::paddingTop, 0, m::paddingBottom);
    column_->setSpacing(m::fieldGap);
    scroll_->setWidget(body);

    photos_ = new BoulderPhotosSection(cycle_);
    column_->addWidget(photos_);
    column_->addWidget(buildName());
    column_->addWidget(buildGrade());
    description_ = new FormTextField({.lines = 3, .objectName = QStringLiteral("boulderDescriptionField")});
    description_->setText(cycle_->fields().description);
    description_->setOnChanged([this] {
        const QString text = description_->text();
        // The edit captures the text by reference, as several others here do, which holds only as
        // long as update() runs it before returning. An edit kept for later would need its own
        // copy.
        cycle_->update([&text](BoulderSheetFields& f, BoulderSheetPhotos&) { f.description = text; });
    });
    column_->addWidget(description_);
    // Only the slot is placed now, to hold the position between description and tags. The editor
    // itself needs a translated hint and is put in by buildCoAuthors(). The slot is hidden under
    // the same blank-creator test that makes buildCoAuthors() return early, so the two tests must
    // stay alike.
    coAuthorsSlot_ = new QWidget;
    auto* coColumn = new QVBoxLayout(coAuthorsSlot_);
    coColumn->setContentsMargins(0, 0, 0, 0);
    coAuthorsSlot_->setVisible(!inputs_.creatorId.trimmed().isEmpty());
    column_->addWidget(coAuthorsSlot_);
    column_->addWidget(buildTags());
    column_->addWidget(buildRules());
    if (QWidget* map = buildMap()) column_->addWidget(map);
    status_ = new BoulderSaveStatusLine;
    column_->addWidget(status_);
    done_ = new GradientButton(QString(), [this] { runUnawaited(done()); });
    done_->setObjectName(QStringLiteral("boulderDoneButton"));
    done_->setMinimumHeight(m::doneHeight);
    column_->addWidget(done_);
    column_->addStretch(1);

    sticky_ = photos_->addStickyTools(scroll_, this, FrostedAppBar::defaultHeight, m::stickyInset);
    Adaptive::watchViewWidth(this, [this](double width) {
        namespace pm = boulderEditPageMetrics;
        // The padding is worked out anew for each reported width. The sticky tools lie outside the
        // column's layout and get the same side value plus their inset, so they keep their place
        // relative to the content.
        const int side = static_cast<int>(std::lround(contentSidePaddingFor(width, pm::maxContentWidth)));
        column_->setContentsMargins(side, pm::paddingTop, side, pm::paddingBottom);
        if (sticky_) sticky_->setSidePadding(side + pm::stickyInset);
    });

    connect(cycle_.get(), &BoulderSaveCycle::stateChanged, this, [this] { refresh(); });
    watchL10n(this, [this](const l10n::AppLocalizations& l) { retranslate(l); });
    // A cycle taken from the drafts may already carry a failed state, so the status line and the
    // controls are set once here without waiting for a signal.
    refresh();
}

BoulderEditPage::~BoulderEditPage()
{
    // The save outlives the page: it redraws nothing more here. A pending autosave runs now, and a
    // save still running reports a failure on the window.
    disconnect(cycle_.get(), nullptr, this, nullptr);
    // This comes after the disconnect: a stateChanged emitted during the call would otherwise run
    // refresh() in a page that is being destroyed. The catalogue goes along because the page can
    // no longer be asked for texts afterwards.
    cycle_->pageClosed(catalogue_);
}

QWidget* BoulderEditPage::buildName()
{
    name_ = new FormTextField({.lines = 1,
                               .leadingIcon = [](QPainter& painter, const QRectF& rect,
                                                 const QColor& colour) { paintGlyph(painter, rect, Glyph::route, colour); },
                               .objectName = QStringLiteral("boulderNameField")});
    name_->setText(cycle_->fields().name);
    // The button works on the field's line edit and its callback stores the resulting text itself,
    // so a random name reaches the cycle without relying on the field's own change callback.
    auto* random = new RandomNameButton(name_->lineEdit(), [this] {
        const QString text = name_->text();
        cycle_->update([&text](BoulderSheetFields& f, BoulderSheetPhotos&) { f.name = text; });
    });
    random->setObjectName(QStringLiteral("boulderRandomName"));
    name_->addTrailing(random);
    name_->setOnChanged([this] {
        const QString text = name_->text();
        cycle_->update([&text](BoulderSheetFields& f, BoulderSheetPhotos&) { f.name = text; });
    });
    return name_;
}

QWidget* BoulderEditPage::buildGrade()
{
    grade_ = new CompetitionGradeSelector(cycle_->fields().grade);
    // An empty grade is dropped before update(), so the cycle keeps the last one chosen.
    connect(grade_, &CompetitionGradeSelector::gradeChanged, this, [this](const QString& grade) {
        // The page's grade is never empty.
        if (grade.isEmpty()) return;
        cycle_->update([&grade](BoulderSheetFields& f, BoulderSheetPhotos&) { f.grade = grade; });
    });
    return grade_;
}

QWidget* BoulderEditPage::buildTags()
{
    namespace m = boulderEditPageMetrics;
    tagsLabel_ = new StyledText(QString(), [](const AppTheme& t) { return fieldLabelStyle(t); });
    std::vector<QWidget*> chips;
    // The tag serves as key and as first label; retranslate() replaces only the label, so the
    // stored value does not depend on the language. A stored tag that is not canonical gets no
    // chip and stays in the list untouched.
    for (const QString& tag : RouteTagUtils::canonicalTags()) {
        auto* chip = new RouteTagChip(tag, tag, cycle_->fields().tags.contains(tag), [this, tag](bool selected) {
            cycle_->update([&tag, selected](BoulderSheetFields& f, BoulderSheetPhotos&) {
                // Removing first keeps a tag from being listed twice, and a chosen tag goes to the
                // end: with [a, b], selecting a gives [b, a], and deselecting it then gives [b].
                f.tags.removeAll(tag);
                if (selected) f.tags.append(tag);
            });
        });
        chip->setObjectName(QStringLiteral("boulderTagChip"));
        tagChips_.push_back(chip);
        chips.push_back(chip);
    }
    return boulderLabelled(tagsLabel_, new WrapRow(std::move(chips), m::chipGap, m::chipRunGap));
}

QWidget* BoulderEditPage::buildRules()
{
    namespace m = boulderEditPageMetrics;
    auto* rules = new QWidget;
    auto* column = new QVBoxLayout(rules);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(m::ruleGap);
    const BoulderSheetFields& f = cycle_->fields();
    noMatching_ = noMatchingRuleCard(this, f.noMatching, [this](bool on) {
        cycle_->update([on](BoulderSheetFields& fields, BoulderSheetPhotos&) { fields.noMatching = on; });
    });
    noMatching_->setObjectName(QStringLiteral("boulderNoMatching"));
    // All feet and campus exclude each other, and each callback clears the other field in the same
    // update. With campus on, switching all feet on stores allFeet true and campus false, and the
    // campus card shows it at the next refresh(). Switching one off leaves the other alone, so
    // both may be off.
    allFeet_ = allFeetRuleCard(this, f.allFeet, [this](bool on) {
        cycle_->update([on](BoulderSheetFields& fields, BoulderSheetPhotos&) {
            fields.allFeet = on;
            if (on) fields.campus = false;
        });
    });
    allFeet_->setObjectName(QStringLiteral("boulderAllFeet"));
    campus_ = new CampusSwitchCard(f.campus, [this](bool on) {
        cycle_->update([on](BoulderSheetFields& fields, BoulderSheetPhotos&) {
            fields.campus = on;
            if (on) fields.allFeet = false;
        });
    });
    campus_->setObjectName(QStringLiteral("boulderCampus"));
    column->addWidget(noMatching_);
    column->addWidget(allFeet_);
    column->addWidget(campus_);
    return rules;
}

QWidget* BoulderEditPage::buildMap()
{
    // Without a map the title, info and pin widgets are not made, which is why retranslate() and
    // refresh() test for them. The dereference of mapImageUrl below also relies on this check.
    if (!cycle_->hasMap()) return nullptr;
    auto* section = new QWidget;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(boulderEditPageMetrics::labelGap);
    mapTitle_ = new StyledText(QString(), [](const AppTheme& t) { return fieldLabelStyle(t); });
    column->addWidget(mapTitle_);
    mapInfo_ = new StyledText(QString(), [](const AppTheme& t) {
        return t.text.bodySmall.withColor(t.colors.textSecondary);
    });
    column->addWidget(mapInfo_);
    mapPin_ = new BoulderMapPinPicker(*inputs_.mapImageUrl, cycle_->fields().mapX, cycle_->fields().mapY,
                                      [this](double x, double y) {
                                          // Both coordinates go into one update, so the cycle does
                                          // not hold a pin with a new x and an old y between two
                                          // edits.
                                          cycle_->update([x, y](BoulderSheetFields& f, BoulderSheetPhotos&) {
                                              f.mapX = x;
                                              f.mapY = y;
                                          });
                                      });
    column->addWidget(mapPin_);
    return section;
}

void BoulderEditPage::buildCoAuthors()
{
    if (inputs_.creatorId.trimmed().isEmpty()) return;
    // deleteLater() leaves the old editor valid until control is back in the event loop. The new
    // one starts from the cycle's lists, not from the old widget, so names already added survive
    // the change.
    if (coAuthors_) coAuthors_->deleteLater();
    CoAuthorsEditorOptions editor;
    editor.creatorId = inputs_.creatorId;
    editor.creatorName = inputs_.creatorName;
    editor.coAuthorIds = cycle_->fields().coIds;
    editor.coAuthorNames = cycle_->fields().coNames;
    editor.onChanged = [this](const QStringList& ids, const QStringList& names) {
        cycle_->update([&ids, &names](BoulderSheetFields& f, BoulderSheetPhotos&) {
            f.coIds = ids;
            f.coNames = names;
        });
    };
    editor.editable = true;
    editor.removable = true;
    editor.showCreator = true;
    editor.usePersonPicker = true;
    editor.maxCount = 3;
    if (catalogue_) editor.info = catalogue_->compBoulderCoAuthorsHint();
    // Copied before the options are moved into the editor. They record what the editor shows, so
    // the next refresh() does not set the same lists again.
    shownCoIds_ = editor.coAuthorIds;
    shownCoNames_ = editor.coAuthorNames;
    coAuthors_ = new CoAuthorsEditor(std::move(editor));
    coAuthors_->setObjectName(QStringLiteral("boulderCoAuthors"));
    coAuthorsSlot_->layout()->addWidget(coAuthors_);
}

void BoulderEditPage::retranslate(const l10n::AppLocalizations& l)
{
    // Catalogues are compared by pointer at the end of this method: another object means another
    // language and a new co-authors editor, the same object leaves the present editor in place.
    const auto before = catalogue_;
    catalogue_ = l10nOf(this);
    const QPointer<BoulderEditPage> self(this);
    // The cycle may ask this after the page has been destroyed; the QPointer is null by then and
    // the answer is false. It is set again on each language change so that the cycle also has the
    // current catalogue.
    cycle_->setPageShown([self] { return self && isMounted(self); }, catalogue_);
    title_->setText(l.compAddBoulder());
    name_->setLabel(l.routeName());
    name_->setHint(l.routeNameHint());
    description_->setLabel(l.routeDescription());
    description_->setHint(l.routeDescriptionHint());
    tagsLabel_->setText(l.routeTags());
    const RouteTagStringsOf<l10n::AppLocalizations> tagStrings(l);
    for (RouteTagChip* chip : tagChips_) chip->setLabel(RouteTagUtils::localizedLabel(tagStrings, chip->tag()));
    if (mapTitle_) {
        mapTitle_->setText(l.route_start_position_on_wall());
        mapInfo_->setText(l.route_start_position_description() + QStringLiteral("\n\n") + l.route_start_position_tap_hint());
    }
    done_->setLabel(l.compBoulderSaveAction());
    // The co-authors' hint is fixed when the editor is made: made again for another language.
    if (!coAuthors_ || before != catalogue_) buildCoAuthors();
}

void BoulderEditPage::refresh()
{
    // Name and description are not set here: they take the stored text only when the page is
    // built, so a change made to them in the cycle by other code would not appear in an open page.
    const BoulderSheetFields& f = cycle_->fields();
    photos_->refresh();
    for (RouteTagChip* chip : tagChips_) chip->setValue(f.tags.contains(chip->tag()));
    noMatching_->setValue(f.noMatching);
    allFeet_->setValue(f.allFeet);
    campus_->setValue(f.campus);
    if (mapPin_) mapPin_->setPin(f.mapX, f.mapY);
    // The editor rebuilds its chips on every call: only when the lists changed.
    if (coAuthors_ && (f.coIds != shownCoIds_ || f.coNames != shownCoNames_)) {
        shownCoIds_ = f.coIds;
        shownCoNames_ = f.coNames;
        coAuthors_->setLists(inputs_.creatorId, inputs_.creatorName, f.coIds, f.coNames);
    }
    grade_->setGrade(f.grade);
    status_->show(cycle_->state());
    // Busy needs both conditions: a save that runs while the organiser is still editing leaves the
    // button as it is.
    done_->setBusy(closing_ && cycle_->saving());
}

QCoro::Task<> BoulderEditPage::done()
{
    // closing_ makes a second press do nothing while the first one is still saving.
    if (closing_) co_return;
    closing_ = true;
    refresh();
    // What follows uses members of the page, so it relies on whileAlive() not resuming here once
    // the page has gone.
    co_await whileAlive(this, cycle_->saveNow());
    // A failed save keeps the page open with its work; the status line says "Not saved".
    if (cycle_->failed() || !isTopRoute(this) || !popOwnRoute(this)) {
        // The checks run from left to right, and popOwnRoute() closes the page as part of the
        // condition, so it is tried only after a save that did not fail and with this page on top.
        // If one of them refuses, the button works again; after a successful pop closing_ stays
        // true and further presses are ignored.
        closing_ = false;
        refresh();
    }
}

}  // namespace vrex
