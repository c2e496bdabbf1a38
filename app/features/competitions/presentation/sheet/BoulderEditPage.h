#pragma once

#include "features/competitions/presentation/sheet/BoulderEditSheet.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <vector>

class QVBoxLayout;

namespace vrex::l10n {
class AppLocalizations;
}

namespace vrex {

class BoulderMapPinPicker;
class BoulderPhotosSection;
class BoulderSaveCycle;
class BoulderSheetDrafts;
class BoulderSaveStatusLine;
class CampusSwitchCard;
class CoAuthorsEditor;
class CompetitionGradeSelector;
class FormTextField;
class GradientButton;
class PlainScrollArea;
class RouteTagChip;
class RuleSwitchCard;
class StickyHoldTools;
class StyledText;

namespace boulderEditPageMetrics {
inline constexpr int maxContentWidth = 720;
inline constexpr int paddingTop = 16;
inline constexpr int paddingBottom = 32;
inline constexpr int fieldGap = 20;
inline constexpr int labelGap = 8;
inline constexpr int ruleGap = 10;
inline constexpr int chipGap = 8;
inline constexpr int chipRunGap = 6;
inline constexpr int stickyInset = 12;
inline constexpr int doneHeight = 52;
}  // namespace boulderEditPageMetrics

// The boulder edit page (object name boulderEditSheet): photos with their holds, name, grade,
// description, co-authors, tags, rules, the start pin on the map, the save state and Done, saved on
// its own 900 ms after the last change. Done saves and closes, but stays on a failed save; leaving
// with unsaved work after a failure, or while a save runs, asks first (save again, discard, stay).
class BoulderEditPage : public QWidget {
    Q_OBJECT
public:
    explicit BoulderEditPage(BoulderSheetInputs inputs, QWidget* parent = nullptr);
    // The page over a state it carries on with (a kept draft).
    explicit BoulderEditPage(std::shared_ptr<BoulderSaveCycle> cycle, QWidget* parent = nullptr);
    ~BoulderEditPage() override;

    // The page inside its leave guard, as the navigator shows it; over the session's draft of the
    // boulder when there is one, and keeping its work there when a save fails after it closed.
    static QWidget* guarded(BoulderSheetInputs inputs, std::shared_ptr<BoulderSheetDrafts> drafts = nullptr);

    const std::shared_ptr<BoulderSaveCycle>& cycle() const { return cycle_; }
    BoulderPhotosSection* photos() const { return photos_; }
    FormTextField* nameField() const { return name_; }
    FormTextField* descriptionField() const { return description_; }
    CompetitionGradeSelector* gradeSelector() const { return grade_; }
    const std::vector<RouteTagChip*>& tagChips() const { return tagChips_; }
    RuleSwitchCard* noMatchingCard() const { return noMatching_; }
    RuleSwitchCard* allFeetCard() const { return allFeet_; }
    CampusSwitchCard* campusCard() const { return campus_; }
    BoulderMapPinPicker* mapPinPicker() const { return mapPin_; }
    BoulderSaveStatusLine* statusLine() const { return status_; }
    GradientButton* doneButton() const { return done_; }
    PlainScrollArea* scrollArea() const { return scroll_; }
    bool closing() const { return closing_; }

    // Done: saves, then closes unless the save failed.
    QCoro::Task<> done();

private:
    QWidget* buildName();
    QWidget* buildGrade();
    QWidget* buildTags();
    QWidget* buildRules();
    QWidget* buildMap();
    void buildCoAuthors();
    void retranslate(const l10n::AppLocalizations& l);
    void refresh();

    BoulderSheetInputs inputs_;
    std::shared_ptr<BoulderSaveCycle> cycle_;
    std::shared_ptr<const l10n::AppLocalizations> catalogue_;
    bool closing_ = false;

    StyledText* title_ = nullptr;
    PlainScrollArea* scroll_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    BoulderPhotosSection* photos_ = nullptr;
    StickyHoldTools* sticky_ = nullptr;
    FormTextField* name_ = nullptr;
    CompetitionGradeSelector* grade_ = nullptr;
    FormTextField* description_ = nullptr;
    QWidget* coAuthorsSlot_ = nullptr;
    QPointer<CoAuthorsEditor> coAuthors_;
    QStringList shownCoIds_;
    QStringList shownCoNames_;
    StyledText* tagsLabel_ = nullptr;
    std::vector<RouteTagChip*> tagChips_;
    RuleSwitchCard* noMatching_ = nullptr;
    RuleSwitchCard* allFeet_ = nullptr;
    CampusSwitchCard* campus_ = nullptr;
    StyledText* mapTitle_ = nullptr;
    StyledText* mapInfo_ = nullptr;
    BoulderMapPinPicker* mapPin_ = nullptr;
    BoulderSaveStatusLine* status_ = nullptr;
    GradientButton* done_ = nullptr;
};

}  // namespace vrex
