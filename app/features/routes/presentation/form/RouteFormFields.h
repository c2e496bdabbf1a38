#pragma once

// The fields of the create and edit route forms, below the photos and above the page's own
// controls (visibility, Save): the name with its random-name button and "Enter a name" under it,
// the sector (only when the wall has sectors), the grade, the description (three lines), the
// authors, the nine tag chips (and the locked generator chip while the tags hold the generator's
// tag), the three rule cards (campus and all feet exclude each other), the date tile under
// "Set date", and the position on the plan (only with a plan). The create form has the
// description after the grade; the edit form after the date.
//
// What the host does: it gives the values it opens with (and setValues when it hydrates again),
// the wall's sectors and plan once they load, and the authors' mode; it reads values() to save and
// calls validate() first. onNameEdited tells it that the user typed in the name or rolled one, so
// it clears the error line under its Save button.
//
//     auto* fields = new RouteFormFields({.kind = RouteFormKind::create, .wallId = wallId,
//                                         .values = createRouteStartValues(now),
//                                         .creatorId = user.uid, .creatorName = user.displayName,
//                                         .onNameEdited = [this] { setError(std::nullopt); }});
//     fields->setSectors(wall.sectors);  fields->setPlanUrl(wall.mapImageUrl);
#include "features/routes/domain/RouteFormValues.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace vrex {

class CampusSwitchCard;
class CoAuthorsEditor;
class FormTextField;
class MapPositionSection;
class RandomNameButton;
class RouteDateTile;
class RouteGradeField;
class RouteTagChip;
class RuleSwitchCard;
class SectorDropdown;
class StyledText;

namespace routeFormFieldsMetrics {
inline constexpr int fieldGap = 16;    // between the sections
inline constexpr int labelGap = 8;     // under a section's label
inline constexpr int chipGap = 8;      // between tag chips, in a line and between lines
inline constexpr int ruleGap = 8;      // between the rule cards
}  // namespace routeFormFieldsMetrics

// Which form the fields serve: where the description goes and how the grade's scale toggle marks
// its selected side.
enum class RouteFormKind { create, edit };

// The authors section: changeable, shown only, or not shown (a generated route).
enum class CoAuthorsShown { editable, readOnly, hidden };

struct RouteFormFieldsOptions {
    RouteFormKind kind = RouteFormKind::create;
    // The wall or outdoor area: the plan section's title follows its kind.
    QString wallId;
    RouteFormValues values;
    std::vector<WallSector> sectors;
    // The route's creator, shown first in the authors section.
    QString creatorId;
    QString creatorName;
    CoAuthorsShown coAuthors = CoAuthorsShown::editable;
    // The plan the position is marked on; none: no position section.
    std::optional<QString> planUrl;
    // After every change of a value by the user.
    std::function<void()> onChanged;
    // The user typed in the name field or rolled a random name.
    std::function<void()> onNameEdited;
};

class RouteFormFields : public QWidget {
    Q_OBJECT
public:
    explicit RouteFormFields(RouteFormFieldsOptions options, QWidget* parent = nullptr);
    ~RouteFormFields() override;

    const RouteFormValues& values() const { return values_; }
    // Shows the values (a hydration); tells neither callback.
    void setValues(RouteFormValues values);
    void setSectors(std::vector<WallSector> sectors);
    void setPlanUrl(std::optional<QString> planUrl);
    void setCreator(QString creatorId, QString creatorName);
    void setCoAuthorsShown(CoAuthorsShown shown);

    // The name's validator: shows "Enter a name" under the field when the name is blank after
    // trimming (until the user edits it); true when the name is valid.
    bool validate();

    FormTextField* nameField() const { return name_; }
    RandomNameButton* randomNameButton() const { return random_; }
    SectorDropdown* sectorDropdown() const { return sector_; }
    RouteGradeField* gradeField() const { return grade_; }
    FormTextField* descriptionField() const { return description_; }
    // None while the section is not shown.
    CoAuthorsEditor* coAuthorsEditor() const { return coAuthors_; }
    // The nine canonical chips in order.
    const std::vector<RouteTagChip*>& tagChips() const { return tagChips_; }
    // Shown while the tags hold the generator's tag.
    RouteTagChip* generatorChip() const { return generatorChip_; }
    RuleSwitchCard* noMatchingCard() const { return noMatching_; }
    RuleSwitchCard* allFeetCard() const { return allFeet_; }
    CampusSwitchCard* campusCard() const { return campus_; }
    RouteDateTile* dateTile() const { return date_; }
    // None without a plan.
    MapPositionSection* mapSection() const { return map_; }

private:
    QWidget* buildName();
    QWidget* buildDescription();
    QWidget* buildTags();
    QWidget* buildRules();
    QWidget* buildDate();
    void buildCoAuthors();
    void setTexts();
    void showValues();
    void showTags();
    void showRules();
    void changed();

    RouteFormFieldsOptions options_;
    RouteFormValues values_;
    bool showing_ = false;  // values are being shown: edits are not the user's
    QVBoxLayout* column_ = nullptr;
    FormTextField* name_ = nullptr;
    RandomNameButton* random_ = nullptr;
    SectorDropdown* sector_ = nullptr;
    RouteGradeField* grade_ = nullptr;
    FormTextField* description_ = nullptr;
    QWidget* coAuthorsSlot_ = nullptr;
    CoAuthorsEditor* coAuthors_ = nullptr;
    StyledText* tagsLabel_ = nullptr;
    std::vector<RouteTagChip*> tagChips_;
    RouteTagChip* generatorChip_ = nullptr;
    RuleSwitchCard* noMatching_ = nullptr;
    RuleSwitchCard* allFeet_ = nullptr;
    CampusSwitchCard* campus_ = nullptr;
    StyledText* dateLabel_ = nullptr;
    RouteDateTile* date_ = nullptr;
    QWidget* mapSlot_ = nullptr;
    MapPositionSection* map_ = nullptr;
};

}  // namespace vrex
