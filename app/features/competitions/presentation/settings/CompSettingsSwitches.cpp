/*
 * Builds the card of visibility switches from one table and keeps it in step with the competition.
 * A tap updates the control first and then passes a one-field map to the patch callback; the
 * card's own copy of the competition changes only in setCompetition, whose refresh sets the
 * controls again from the stored values. Texts are filled in separately by setTexts, matched to
 * the rows by position, so the table and the text list have to keep the same order.
 */
#include "features/competitions/presentation/settings/CompSettingsSwitches.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/controls/InfoDot.h"
#include "core/widgets/controls/SegmentedControl.h"
#include "core/widgets/controls/ToggleSwitch.h"
#include "features/competitions/presentation/board/CompRankChips.h"
#include "features/competitions/presentation/settings/CompSettingsRules.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vrex {

namespace swm = compSettingsSwitchesMetrics;

namespace {

// One row of the card. The value reader is a plain function pointer, so the lambdas in the table
// cannot capture anything.
struct CompSwitchField {
    const char* field;
    const char* objectName;
    bool (*value)(const CompetitionEntity&);
    // Decides whether a hint label is created at all. It has to agree with setTexts: a hint text
    // given for a row without one is dropped, and a row with one but no text shows an empty label.
    bool hasHint;
};

// In the order of the card; the freeze block follows the first.
const std::vector<CompSwitchField>& compSwitchFields()
{
    // Built on the first call and shared by all later ones. Adding, removing or moving an entry
    // needs the same change in the list in setTexts, and the first entry must stay the live
    // ranking, because the freeze block is attached to the first row.
    static const std::vector<CompSwitchField> fields{
        {"showLiveLeaderboard", "comp-switch-live-ranking", [](const CompetitionEntity& c) { return c.showLiveLeaderboard; }, false},
        {"showResultsAtEnd", "comp-switch-results-at-end", [](const CompetitionEntity& c) { return c.showResultsAtEnd; }, true},
        {"useCategories", "comp-switch-categories", [](const CompetitionEntity& c) { return c.useCategories; }, true},
        {"showMap", "comp-switch-map", [](const CompetitionEntity& c) { return c.showMap; }, false},
        {"showPaperCard", "comp-switch-paper-card", [](const CompetitionEntity& c) { return c.showPaperCard; }, true},
        {"showGrades", "comp-switch-grades", [](const CompetitionEntity& c) { return c.showGrades; }, true},
        {"showDescription", "comp-switch-description", [](const CompetitionEntity& c) { return c.showDescription; }, false},
        {"showTags", "comp-switch-tags", [](const CompetitionEntity& c) { return c.showTags; }, false},
        {"showAuthors", "comp-switch-authors", [](const CompetitionEntity& c) { return c.showAuthors; }, false},
    };
    return fields;
}

}  // namespace

CompSettingsSwitches::CompSettingsSwitches(const CompetitionEntity& competition, Patch patch, QWidget* parent)
    : QWidget(parent), competition_(competition), patch_(std::move(patch))
{
    setObjectName(QStringLiteral("compSettingsSwitches"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(swm::rowGap);
    for (const CompSwitchField& shown : compSwitchFields()) {
        Row row{.field = QString::fromLatin1(shown.field), .value = shown.value};
        auto* line = new QHBoxLayout;
        line->setSpacing(swm::switchGap);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(swm::textGap);
        row.title = new StyledText(QString(), [](const AppTheme& t) {
            return TextStyle{.size = swm::titleSize, .weight = 600, .color = t.colors.textPrimary};
        });
        texts->addWidget(row.title);
        if (shown.hasHint) {
            row.hint = new StyledText(QString(), [](const AppTheme& t) {
                return TextStyle{.size = swm::hintSize, .color = t.colors.textSecondary};
            });
            texts->addWidget(row.hint);
        }
        line->addLayout(texts, 1);
        // The handler outlives this pass of the loop, so it takes its own copies of the field name
        // and the toggle pointer instead of referring to the local row.
        const QString field = row.field;
        row.toggle = new ToggleSwitch(shown.value(competition_), nullptr);
        row.toggle->setObjectName(QString::fromLatin1(shown.objectName));
        // The first handler is made before the freeze block exists. That works because freeze_ is
        // read through this when the switch is used, by which time the constructor has finished.
        row.toggle->setOnChanged([this, field, toggle = row.toggle](bool value) {
            // Shown at once; the next value of the competition brings back what was stored.
            toggle->setValue(value);
            if (field == QStringLiteral("showLiveLeaderboard")) freeze_->setVisible(value);
            if (patch_) patch_({{field, firestore::Value(value)}});
        });
        line->addWidget(row.toggle, 0, Qt::AlignVCenter);
        column->addLayout(line);
        rows_.push_back(row);

        // The size is 1 only right after the first row was added, which puts the freeze block
        // directly below the live ranking switch and above the second row.
        if (rows_.size() == 1) {
            freeze_ = new QWidget;
            freeze_->setObjectName(QStringLiteral("compFreezeBlock"));
            auto* block = new QVBoxLayout(freeze_);
            block->setContentsMargins(0, 0, 0, 0);
            block->setSpacing(swm::freezeGap);
            auto* heading = new QHBoxLayout;
            heading->setSpacing(4);
            freezeTitle_ = new StyledText(QString(), [](const AppTheme& t) {
                return TextStyle{.size = swm::hintSize + 1, .weight = 600, .color = t.colors.textSecondary};
            });
            heading->addWidget(freezeTitle_, 0, Qt::AlignVCenter);
            infoPlace_ = new QWidget;
            auto* infoLayout = new QHBoxLayout(infoPlace_);
            infoLayout->setContentsMargins(0, 0, 0, 0);
            heading->addWidget(infoPlace_, 0, Qt::AlignVCenter);
            heading->addStretch(1);
            block->addLayout(heading);
            std::vector<SegmentedItem> items;
            // Segments are created in the order of the choices, so a segment's index is also the
            // index of its minutes. Their labels stay blank until setTexts.
            for (const int minutes : kCompFreezeChoices)
                items.push_back({.objectName = QStringLiteral("comp-freeze-%1").arg(minutes)});
            chips_ = new SegmentedControl(std::move(items), compRankChipStyle());
            chips_->setObjectName(QStringLiteral("compFreezeChips"));
            // Index 3 stands for 15 minutes and writes 15; index 0 stands for 0 and removes the
            // field. The chip is selected at once, before any stored value returns.
            chips_->setOnChoose([this](int index) {
                const int minutes = kCompFreezeChoices.at(static_cast<std::size_t>(index));
                chips_->setSelected(index);
                if (patch_) patch_(compFreezeFields(minutes));
            });
            block->addWidget(chips_);
            column->addWidget(freeze_);
        }
    }
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new VrexCard(body, {.padding = QMargins(swm::padding, swm::padding, swm::padding, swm::padding)}));
    // Comes after the widgets are built, since setTexts uses the titles, toggles, chips and the
    // place of the info dot without null checks.
    watchL10n(this, [this](const l10n::AppLocalizations&) { setTexts(); });
    refresh();
}

// A linear search over the rows by stored field name.
ToggleSwitch* CompSettingsSwitches::switchOf(const QString& field) const
{
    for (const Row& row : rows_)
        if (row.field == field) return row.toggle;
    return nullptr;
}

// Overwrites what the controls show, including a tap whose write is not yet part of the given
// value.
void CompSettingsSwitches::setCompetition(const CompetitionEntity& competition)
{
    competition_ = competition;
    refresh();
}

void CompSettingsSwitches::refresh()
{
    for (const Row& row : rows_) row.toggle->setValue(row.value(competition_));
    freeze_->setVisible(competition_.showLiveLeaderboard);
    // Stays empty when the stored minutes match no choice: 20, for example, leaves all chips
    // unselected instead of marking a near one.
    std::optional<int> selected;
    for (std::size_t i = 0; i < kCompFreezeChoices.size(); ++i)
        if (kCompFreezeChoices[i] == competition_.leaderboardFreezeMinutes) selected = static_cast<int>(i);
    chips_->setSelected(selected);
}

void CompSettingsSwitches::setTexts()
{
    const auto l = l10nOf(this);
    if (!l) return;
    // One title and hint for each table entry, in the table's order. The pairing is by index
    // alone, so a swapped line would put a wrong label on a working switch.
    const std::vector<std::pair<QString, QString>> texts{
        {l->compShowLiveRanking(), {}},
        {l->compResultsAtEndSwitch(), l->compResultsAtEndHint()},
        {l->compCategoriesSwitch(), l->compCategoriesHint()},
        {l->wallMap(), {}},
        {l->compShowPaperCard(), l->compShowPaperCardHint()},
        {l->compShowGrades(), l->compShowGradesHint()},
        {l->routeDescription(), {}},
        {l->routeTags(), {}},
        {l->routeAuthorLabel(), {}},
    };
    // Bounded by both lists, so differing lengths leave rows without text instead of reading past
    // an end.
    for (std::size_t i = 0; i < rows_.size() && i < texts.size(); ++i) {
        rows_[i].title->setText(texts[i].first);
        if (rows_[i].hint) rows_[i].hint->setText(texts[i].second);
        rows_[i].toggle->setAccessibleName(texts[i].first);
    }
    freezeTitle_->setText(l->compFreezeTitle());
    // The explanation's texts are fixed when it is made: a new one for a new language.
    if (info_) {
        // Taken out of the layout at once but deleted later from the event loop, so the old dot is
        // not destroyed in the middle of an event it may be handling.
        infoPlace_->layout()->removeWidget(info_);
        info_->deleteLater();
    }
    // Each run replaces the dot, so a pointer got from freezeInfo() must not be kept across a
    // language change.
    info_ = new InfoDot(l->compFreezeHint(), l->compFreezeTitle(), infoPlace_);
    info_->setObjectName(QStringLiteral("compFreezeInfo"));
    infoPlace_->layout()->addWidget(info_);
    for (std::size_t i = 0; i < kCompFreezeChoices.size(); ++i)
        chips_->setLabel(static_cast<int>(i), compFreezeChipText(*l, kCompFreezeChoices[i]));
}

}  // namespace vrex
