/*
 * Assembles the grade field from a label, an info button, the scale switch, a sideways strip of
 * chips and the note about the unknown grade. The state lives in choice_: a tap changes it first,
 * display() then brings the widgets in line, and gradeChanged reports the result. Grades set by
 * the owner take the same path but emit nothing. The chips belong to one scale and are rebuilt
 * when choice_ moves to the other.
 */
#include "features/competitions/presentation/grade/CompetitionGradeSelector.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/SidewaysStrip.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TextRoot.h"
#include "core/widgets/controls/InfoDot.h"
#include "core/widgets/grade/GradeTableSheet.h"
#include "core/widgets/grade/GradeUnknownNote.h"
#include "features/competitions/presentation/grade/CompGradeChip.h"
#include "features/competitions/presentation/grade/CompScaleToggle.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vrex {

CompetitionGradeSelector::CompetitionGradeSelector(std::optional<QString> grade, QWidget* parent)
    : QWidget(parent), lastInput_(grade)
{
    namespace m = compGradeSelectorMetrics;
    setObjectName(QStringLiteral("compGradeSelector"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // Must come before the widgets are built, since the switch and the chips read the scale from
    // choice_.
    choice_.takeInput(grade);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The strip already has ringRoom above its chips, so taking it off here leaves a visible gap
    // of stripGap.
    column->setSpacing(m::stripGap - m::ringRoom);

    auto* header = new QHBoxLayout;
    header->setSpacing(m::headerGap);
    label_ = new StyledText(QString(), [](const AppTheme& t) { return fieldLabelStyle(t); });
    info_ = new InfoDotButton([] { runUnawaited(showGradeTableSheet()); });
    toggle_ = new CompScaleToggle(choice_.scale, [this](GradeScale scale) { chooseScale(scale); });
    header->addWidget(label_, 0, Qt::AlignVCenter);
    header->addStretch(1);
    header->addWidget(info_, 0, Qt::AlignVCenter);
    header->addWidget(toggle_, 0, Qt::AlignVCenter);
    column->addLayout(header);

    strip_ = new SidewaysStrip;
    // Room around the chips for the keyboard's focus ring.
    strip_->setFixedHeight(compGradeChipMetrics::height + 2 * m::ringRoom);
    column->addWidget(strip_);

    note_ = new GradeUnknownNote([this] {
        choice_.closeNote();
        display();
    });
    column->addWidget(note_);

    watchL10n(this, [this](const l10n::AppLocalizations& l) { label_->setText(l.routeGrade()); });
    // Building first records the chips' scale, so the display() that follows does not build them a
    // second time.
    buildChips();
    display();
}

void CompetitionGradeSelector::setGrade(std::optional<QString> grade)
{
    // Compares with the owner's last value, not the grade on show: after input "6A" and a tap on
    // "7A", another setGrade("6A") leaves "7A" selected.
    if (grade == lastInput_) return;
    lastInput_ = grade;
    choice_.takeInput(grade);
    display();
}

QString CompetitionGradeSelector::grade() const { return choice_.grade; }

bool CompetitionGradeSelector::unknownNoteShown() const { return choice_.noteShown(); }

std::vector<CompGradeChip*> CompetitionGradeSelector::chips() const { return chips_; }

CompGradeChip* CompetitionGradeSelector::chip(const QString& grade) const
{
    for (CompGradeChip* c : chips_) {
        if (c->grade() == grade) return c;
    }
    // Also reached for a grade of the scale not on show, as only the current chips are searched.
    return nullptr;
}

void CompetitionGradeSelector::chooseGrade(const QString& grade)
{
    const QString reported = choice_.choose(grade);
    // Choosing a grade keeps the scale, so this does not rebuild the row and delete the chip whose
    // tap is still running. It precedes the signal so that receivers find the widgets up to date.
    display();
    Q_EMIT gradeChanged(reported);
}

void CompetitionGradeSelector::chooseScale(GradeScale scale)
{
    const std::optional<QString> reported = choice_.switchScale(scale);
    // A tap on the scale already shown ends here, with no signal.
    if (!reported) return;
    display();
    Q_EMIT gradeChanged(*reported);
}

void CompetitionGradeSelector::buildChips()
{
    namespace m = compGradeSelectorMetrics;
    // The row is made again only for a change of scale; a focused tab keeps its focus.
    auto* row = new QWidget;
    row->setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(m::ringRoom, m::ringRoom, m::ringRoom, m::ringRoom);
    layout->setSpacing(m::chipGap);
    // The row owns the chips and these are bare pointers, so the list has to be refilled whenever
    // the row is replaced.
    chips_.clear();
    for (const QString& g : compGradeChoices(choice_.scale)) {
        // The grade is captured by value because the loop variable is gone by the time of a tap.
        auto* chip = new CompGradeChip(g, [this, g] { chooseGrade(g); }, row);
        layout->addWidget(chip);
        chips_.push_back(chip);
    }
    layout->addStretch(1);
    strip_->setWidget(row);  // deletes the previous row
    chipRow_ = row;
    chipsScale_ = choice_.scale;
}

void CompetitionGradeSelector::display()
{
    // Comes first so that the loop below marks chips of the current scale.
    if (chipsScale_ != choice_.scale) buildChips();
    toggle_->setShown(choice_.scale);
    CompGradeChip* selected = nullptr;
    for (CompGradeChip* c : chips_) {
        c->setSelected(c->grade() == choice_.grade);
        if (c->selected()) selected = c;
    }
    // Stays null when the owner's grade is not in the list; then no chip is marked and the strip
    // does not scroll.
    if (selected) strip_->ensureWidgetVisible(selected);
    note_->setVisible(choice_.noteShown());
}

}  // namespace vrex
