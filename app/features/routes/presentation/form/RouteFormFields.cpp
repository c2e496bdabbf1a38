/*
 * Builds the route form's sections into one column and keeps their widgets in step with values_,
 * the single copy of what the form holds. A user's edit is written to values_ first, then shown
 * again where one choice can affect other widgets, and then reported through changed(). Values
 * from the host run the other way: setValues replaces values_ and showValues pushes it into the
 * widgets, with showing_ set so that the text fields' callbacks do not take it for typing. The
 * authors and the plan sit in slots made once, so they can be rebuilt or removed later without
 * losing their place in the column.
 */
#include "features/routes/presentation/form/RouteFormFields.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/routes/widgets/CoAuthorsEditor.h"
#include "core/routes/widgets/MapPositionSection.h"
#include "core/routes/widgets/RandomNameButton.h"
#include "core/utils/RouteTagUtils.h"
#include "core/walls/sectors/SectorDropdown.h"
#include "core/widgets/FormTextField.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TextRoot.h"
#include "core/widgets/controls/RuleSwitchCard.h"
#include "core/widgets/controls/WrapRow.h"
#include "features/routes/presentation/form/RouteDateTile.h"
#include "features/routes/presentation/form/RouteGradeField.h"
#include "core/routes/widgets/RouteTagChip.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace vrex {

namespace {

// The id the drop-down selects by; no chosen sector gives no id, which shows as no selection.
std::optional<QString> sectorIdOf(const RouteFormValues& values)
{
    return values.sector ? std::optional<QString>(values.sector->id) : std::nullopt;
}

// An empty list gives false. The test goes through isGeneratorTag rather than a comparison with
// one literal, so what counts as the generator's tag is decided in RouteTagUtils.
bool holdsGeneratorTag(const QStringList& tags)
{
    return std::any_of(tags.begin(), tags.end(), [](const QString& tag) { return RouteTagUtils::isGeneratorTag(tag); });
}

// A section's label over its content.
QWidget* labelledSection(StyledText* label, QWidget* content)
{
    auto* section = new QWidget;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(routeFormFieldsMetrics::labelGap);
    column->addWidget(label);
    column->addWidget(content);
    return section;
}

// An empty place in the column that a section fills later (the authors, the plan).
QWidget* emptyFormSlot()
{
    // The zero margins and spacing leave the gaps to whoever fills the slot, so that a hidden slot
    // takes its gap away with it.
    auto* slot = new QWidget;
    auto* column = new QVBoxLayout(slot);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return slot;
}

}  // namespace

// options_ is declared before values_ in the class, so it is already filled when values_ copies
// from it. From then on values_ is the live state, while options_.values stays at what the form
// opened with.
RouteFormFields::RouteFormFields(RouteFormFieldsOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), values_(options_.values)
{
    namespace m = routeFormFieldsMetrics;
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);

    // Made in the order they are shown, so Tab walks them top to bottom.
    column_->addWidget(buildName());
    column_->addSpacing(m::fieldGap);
    // The drop-down keeps its own room below, and takes none without sectors.
    sector_ = new SectorDropdown(options_.sectors, sectorIdOf(values_), [this](std::optional<WallSector> sector) {
        // Stored before the id is read back, since sectorIdOf looks at values_ and not at the
        // moved-from argument.
        values_.sector = std::move(sector);
        sector_->setSelectedId(sectorIdOf(values_));
        changed();
    });
    column_->addWidget(sector_);
    grade_ = new RouteGradeField(values_.grade,
                                 options_.kind == RouteFormKind::create ? RouteScaleToggle::SelectedFill::surface
                                                                        : RouteScaleToggle::SelectedFill::accentTint,
                                 [this](const RouteFormGrade& grade) {
                                     values_.grade = grade;
                                     changed();
                                 });
    column_->addWidget(grade_);
    column_->addSpacing(m::fieldGap);
    // The description is built in exactly one of two places, here or after the date, and setTexts
    // and showValues use description_ without a null check. A new form kind must build it too.
    if (options_.kind == RouteFormKind::create) {
        column_->addWidget(buildDescription());
        column_->addSpacing(m::fieldGap);
    }
    // The slot has to exist before buildCoAuthors runs, which works on its layout.
    coAuthorsSlot_ = emptyFormSlot();
    column_->addWidget(coAuthorsSlot_);
    buildCoAuthors();
    column_->addWidget(buildTags());
    column_->addSpacing(m::fieldGap);
    column_->addWidget(buildRules());
    column_->addSpacing(m::fieldGap);
    column_->addWidget(buildDate());
    if (options_.kind == RouteFormKind::edit) {
        column_->addSpacing(m::fieldGap);
        column_->addWidget(buildDescription());
    }
    // The section keeps its own room below; without a plan the fields end at the date (or the
    // edit form's description).
    mapSlot_ = emptyFormSlot();
    // The gap of 16 above the plan belongs to the slot, not to the column, so a form without a
    // plan does not end in an empty gap.
    mapSlot_->layout()->setContentsMargins(0, m::fieldGap, 0, 0);
    column_->addWidget(mapSlot_);
    // More height than the fields need stays below them, never inside a section.
    column_->addStretch(1);
    // Needs mapSlot_. It also runs without a plan, because that call is what hides the empty slot.
    setPlanUrl(options_.planUrl);

    // Registered after the sections are built: setTexts reaches into the name, description, tags,
    // rules and date widgets without checking for null.
    watchL10n(this, [this](const l10n::AppLocalizations&) { setTexts(); });
    // The text fields and tag chips were made blank or unselected; this gives them the opening
    // values without telling the callbacks.
    showValues();
}

RouteFormFields::~RouteFormFields() = default;

QWidget* RouteFormFields::buildName()
{
    // Label and hint are left out here, as setTexts supplies them in the current language.
    name_ = new FormTextField({.lines = 1, .objectName = QStringLiteral("routeName")});
    // Sentence capitalisation is the input method's default; nothing turns it off here.
    random_ = new RandomNameButton(name_->lineEdit(), [this] {
        // A roll reports just that the name was touched. values_.name is not written here but in
        // the field's own change callback below.
        if (!showing_ && options_.onNameEdited) options_.onNameEdited();
    });
    name_->addTrailing(random_);
    name_->setOnChanged([this] {
        // showValues sets this field's text itself; without the guard, a hydration could be
        // reported as the user's typing.
        if (showing_) return;
        values_.name = name_->text();
        if (options_.onNameEdited) options_.onNameEdited();
        changed();
    });
    return name_;
}

QWidget* RouteFormFields::buildDescription()
{
    description_ = new FormTextField({.lines = 3, .objectName = QStringLiteral("routeDescription")});
    // Unlike the name, an edit here does not call onNameEdited, so it leaves the host's name error
    // alone.
    description_->setOnChanged([this] {
        if (showing_) return;
        values_.description = description_->text();
        changed();
    });
    return description_;
}

// Empties the slot and fills it again for the current options_.coAuthors, so it serves both the
// constructor and a later change of mode. Creator and authors are read from options_ and values_,
// which means edits made before the rebuild carry over.
void RouteFormFields::buildCoAuthors()
{
    namespace m = routeFormFieldsMetrics;
    auto* slot = static_cast<QVBoxLayout*>(coAuthorsSlot_->layout());
    while (QLayoutItem* item = slot->takeAt(0)) {
        // The slot also holds a spacer, whose item has no widget. takeAt hands the item over, so
        // it is deleted here, while the widget is deleted later, once control is back in the event
        // loop, in case one of its own callbacks is still running.
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
    // Cleared before the hidden case returns: showValues and setCreator take a null pointer to
    // mean that there is no editor to update.
    coAuthors_ = nullptr;
    if (options_.coAuthors == CoAuthorsShown::hidden) {
        coAuthorsSlot_->hide();
        return;
    }
    CoAuthorsEditorOptions editor;
    editor.creatorId = options_.creatorId;
    editor.creatorName = options_.creatorName;
    editor.coAuthorIds = values_.coAuthorIds;
    editor.coAuthorNames = values_.coAuthorNames;
    editor.onChanged = [this](const QStringList& ids, const QStringList& names) {
        values_.coAuthorIds = ids;
        values_.coAuthorNames = names;
        // The editor is handed the stored lists again, so what it shows matches values_.
        if (coAuthors_) coAuthors_->setLists(options_.creatorId, options_.creatorName, ids, names);
        changed();
    };
    editor.editable = options_.coAuthors == CoAuthorsShown::editable;
    editor.showCreator = true;
    editor.maxCount = 3;
    coAuthors_ = new CoAuthorsEditor(std::move(editor));
    slot->addWidget(coAuthors_);
    // The gap lies inside the slot, so hiding the authors closes it up and the tags follow
    // straight after the section above.
    slot->addSpacing(m::fieldGap);
    coAuthorsSlot_->show();
}

QWidget* RouteFormFields::buildTags()
{
    namespace m = routeFormFieldsMetrics;
    // Made without text; setTexts fills it in.
    tagsLabel_ = new StyledText(QString(), [](const AppTheme& t) { return fieldLabelStyle(t); });
    std::vector<QWidget*> chips;
    for (const QString& tag : RouteTagUtils::canonicalTags()) {
        RouteTagChip* chip = nullptr;
        // The tag is captured by value, because the loop's reference is gone by the time the chip
        // is tapped.
        chip = new RouteTagChip(tag, tag, false, [this, tag](bool selected) {
            values_.selectTag(tag, selected);
            // The chips are shown again from values_.tags rather than trusting the tapped chip's
            // own state, which also brings the generator chip up to date.
            showTags();
            changed();
        });
        tagChips_.push_back(chip);
        chips.push_back(chip);
    }
    // Kept out of tagChips_, since it has no selection callback and showTags decides its
    // visibility separately. It starts hidden until showTags has looked at the tags.
    generatorChip_ = RouteTagChip::lockedGenerator(QString(), QString());
    generatorChip_->hide();
    chips.push_back(generatorChip_);
    return labelledSection(tagsLabel_, new WrapRow(std::move(chips), m::chipGap, m::chipGap));
}

QWidget* RouteFormFields::buildRules()
{
    namespace m = routeFormFieldsMetrics;
    auto* rules = new QWidget;
    auto* column = new QVBoxLayout(rules);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(m::ruleGap);
    // The three callbacks each end in showRules, which redraws the whole group: turning on campus
    // can turn off all feet and the reverse, so updating just the switched card would leave the
    // other one stale.
    noMatching_ = noMatchingRuleCard(this, values_.noMatching, [this](bool on) {
        values_.noMatching = on;
        showRules();
        changed();
    });
    allFeet_ = allFeetRuleCard(this, values_.allFeet, [this](bool on) {
        values_.setAllFeet(on);
        showRules();
        changed();
    });
    campus_ = new CampusSwitchCard(values_.campus, [this](bool on) {
        values_.setCampus(on);
        showRules();
        changed();
    });
    column->addWidget(noMatching_);
    column->addWidget(allFeet_);
    column->addWidget(campus_);
    return rules;
}

QWidget* RouteFormFields::buildDate()
{
    dateLabel_ = new StyledText(QString(), [](const AppTheme& t) { return fieldLabelStyle(t); });
    date_ = new RouteDateTile(values_.routeDate, [this](std::optional<QDateTime> date) {
        values_.routeDate = std::move(date);
        // The tile is set from the stored value, so a chosen day and a cleared date take the same
        // path.
        date_->setDate(values_.routeDate);
        changed();
    });
    return labelledSection(dateLabel_, date_);
}

void RouteFormFields::setTexts()
{
    const auto l = l10nOf(this);
    name_->setLabel(l->routeName());
    name_->setHint(l->routeNameHint());
    // An error line already showing is put into the new language; without one, none is raised
    // here.
    if (name_->error()) name_->setError(l->commonEnterName());
    description_->setLabel(l->routeDescription());
    description_->setHint(l->routeDescriptionHint());
    tagsLabel_->setText(l->routeTags());
    const RouteTagStringsOf<l10n::AppLocalizations> tagStrings(*l);
    // Just the label is translated. The chip's tag stays the canonical string that values_.tags is
    // searched for.
    for (RouteTagChip* chip : tagChips_) chip->setLabel(RouteTagUtils::localizedLabel(tagStrings, chip->tag()));
    generatorChip_->setLabel(l->routeGeneratorTag(), l->routeGeneratorTagLocked());
    // The kit's rule cards take their texts when made; a new language retitles them here.
    noMatching_->titleText()->setText(l->compBoulderNoMatching());
    noMatching_->descriptionText()->setText(l->route_no_matching_description());
    noMatching_->toggle()->setAccessibleName(l->compBoulderNoMatching());
    allFeet_->titleText()->setText(l->allFeetLabel());
    allFeet_->descriptionText()->setText(l->allFeetDescription());
    allFeet_->toggle()->setAccessibleName(l->allFeetLabel());
    dateLabel_->setText(l->routeDate());
}

// Replaces the whole state, so edits not yet read by the host are lost.
void RouteFormFields::setValues(RouteFormValues values)
{
    values_ = std::move(values);
    showValues();
}

void RouteFormFields::showValues()
{
    showing_ = true;
    // A text that already matches is left alone, so a repeated hydration does not rewrite the
    // field the user is in.
    if (name_->text() != values_.name) name_->setText(values_.name);
    if (description_->text() != values_.description) description_->setText(values_.description);
    sector_->setSelectedId(sectorIdOf(values_));
    grade_->setGrade(values_.grade);
    if (coAuthors_) coAuthors_->setLists(options_.creatorId, options_.creatorName, values_.coAuthorIds, values_.coAuthorNames);
    showTags();
    showRules();
    date_->setDate(values_.routeDate);
    // Without a plan the position simply stays in values_, and setPlanUrl hands it to the section
    // once a plan arrives.
    if (map_) map_->picker()->setPosition(values_.mapX, values_.mapY);
    showing_ = false;
}

void RouteFormFields::showTags()
{
    for (RouteTagChip* chip : tagChips_) chip->setValue(values_.tags.contains(chip->tag()));
    generatorChip_->setVisible(holdsGeneratorTag(values_.tags));
}

void RouteFormFields::showRules()
{
    noMatching_->setValue(values_.noMatching);
    allFeet_->setValue(values_.allFeet);
    campus_->setValue(values_.campus);
}

void RouteFormFields::setSectors(std::vector<WallSector> sectors)
{
    sector_->setSectors(std::move(sectors), sectorIdOf(values_));
}

// Has three outcomes: a new plan for an existing section swaps the image in place, no plan removes
// the section and hides the slot, and a first plan creates the section at the position in values_.
// An empty address counts as no plan.
void RouteFormFields::setPlanUrl(std::optional<QString> planUrl)
{
    if (planUrl && planUrl->isEmpty()) planUrl.reset();
    options_.planUrl = planUrl;
    if (map_ && planUrl) {
        map_->picker()->setImageUrl(*planUrl);
        return;
    }
    // Reached with a section just when the plan was taken away. Deleting the widget also takes it
    // out of the slot's layout.
    if (map_) {
        delete map_;
        map_ = nullptr;
    }
    if (!planUrl) {
        mapSlot_->hide();
        return;
    }
    map_ = new MapPositionSection({.wallId = options_.wallId,
                                   .imageUrl = *planUrl,
                                   .mapX = values_.mapX,
                                   .mapY = values_.mapY,
                                   .onChanged = [this](double x, double y) {
                                       values_.mapX = x;
                                       values_.mapY = y;
                                       changed();
                                   }});
    mapSlot_->layout()->addWidget(map_);
    mapSlot_->show();
}

// The creator is kept in options_ even while the authors are hidden, so an editor built later
// starts with the right one.
void RouteFormFields::setCreator(QString creatorId, QString creatorName)
{
    options_.creatorId = std::move(creatorId);
    options_.creatorName = std::move(creatorName);
    if (coAuthors_) coAuthors_->setLists(options_.creatorId, options_.creatorName, values_.coAuthorIds, values_.coAuthorNames);
}

void RouteFormFields::setCoAuthorsShown(CoAuthorsShown shown)
{
    // The same mode again would needlessly throw away the editor, along with any focus in it.
    if (options_.coAuthors == shown) return;
    options_.coAuthors = shown;
    buildCoAuthors();
}

bool RouteFormFields::validate()
{
    const bool valid = !routeNameMissing(name_->text());
    // A valid name passes no error, which clears a line left by an earlier failed check.
    name_->setError(valid ? std::nullopt : std::optional<QString>(l10nOf(this)->commonEnterName()));
    return valid;
}

// Does not look at showing_ itself; the text callbacks check it before they get here.
void RouteFormFields::changed()
{
    if (options_.onChanged) options_.onChanged();
}

}  // namespace vrex
