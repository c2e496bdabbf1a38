#pragma once

#include "features/generator/presentation/GeneratorEntry.h"

#include <QWidget>

#include <functional>

namespace vrex {

class EntryNameView;
class GeneratorNotesLine;
class GeneratorReportStrip;
class GeneratorSaveButton;
class GradeBadge;
class VrexSoftButton;

namespace generatorPanelMetrics {
inline constexpr int sidePadding = 16;
inline constexpr int topPadding = 10;
inline constexpr int bottomPadding = 12;
inline constexpr int gap = 8;
inline constexpr double nameSize = 22;
inline constexpr int nameWeight = 800;
inline constexpr int buttonHeight = 44;
}  // namespace generatorPanelMetrics

// What the bottom panel asks of its screen.
struct GeneratorPanelActions {
    std::function<void()> onToggleReport;
    // The name was tapped (the field opens for the entry).
    std::function<void(const GeneratorEntryPtr&)> onRename;
    // The field's text, once, for the entry it was opened for.
    std::function<void(const GeneratorEntryPtr&, const QString&)> onNameCommit;
    std::function<void(const GeneratorEntryPtr&)> onPickGrade;
    std::function<void()> onSettings;
    std::function<void(const GeneratorEntryPtr&)> onSave;
    std::function<void()> onNext;
};

// The block below the route pages for the current proposal: the report strip (administrators, a
// usable route with a report), the name and the grade badge, the notes line, and a row of the
// settings and save buttons on the left and the next-route button on the right. Made once; show()
// gives it each new state, so focus and running taps stay with its buttons.
class GeneratorPanel : public QWidget {
    Q_OBJECT
public:
    explicit GeneratorPanel(GeneratorPanelActions actions, QWidget* parent = nullptr);
    ~GeneratorPanel() override;

    void show(const GeneratorEntryPtr& entry, bool insights, bool showReport, bool editingName);
    // Commits an open name field now (a page change or a save while it is open).
    void commitName();

    const GeneratorEntryPtr& entry() const { return entry_; }
    GeneratorReportStrip* reportStrip() const { return report_; }
    EntryNameView* nameView() const { return name_; }
    GradeBadge* gradeBadge() const { return badge_; }
    GeneratorNotesLine* notesLine() const { return notes_; }
    VrexSoftButton* settingsButton() const { return settings_; }
    GeneratorSaveButton* saveButton() const { return save_; }
    VrexSoftButton* nextButton() const { return next_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showSave(const GeneratorEntryPtr& entry);

    GeneratorPanelActions actions_;
    GeneratorEntryPtr entry_;
    GeneratorReportStrip* report_ = nullptr;
    EntryNameView* name_ = nullptr;
    GradeBadge* badge_ = nullptr;
    GeneratorNotesLine* notes_ = nullptr;
    VrexSoftButton* settings_ = nullptr;
    GeneratorSaveButton* save_ = nullptr;
    VrexSoftButton* next_ = nullptr;
};

}  // namespace vrex
