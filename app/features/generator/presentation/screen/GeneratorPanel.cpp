/*
 * Shows one proposal and passes the user's taps on as callbacks, without changing the proposal
 * itself. The owner calls show() with each new state, which updates the same child widgets in
 * place. Callbacks for the name and for saving hold the entry they were made for, while the grade
 * badge uses the entry shown at the tap. An open name field is committed before another entry
 * takes its place.
 */
#include "features/generator/presentation/screen/GeneratorPanel.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/Icons.h"
#include "core/widgets/SoftButton.h"
#include "features/generator/presentation/screen/GeneratorNotesLine.h"
#include "features/generator/presentation/screen/GeneratorReportStrip.h"
#include "features/generator/presentation/widgets/EntryNameView.h"
#include "features/generator/presentation/widgets/GeneratorSaveButton.h"
#include "features/generator/presentation/widgets/GradeBadge.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vrex {

GeneratorPanel::GeneratorPanel(GeneratorPanelActions actions, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions))
{
    namespace m = generatorPanelMetrics;
    setObjectName(QStringLiteral("generatorPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(m::sidePadding, m::topPadding, m::sidePadding, m::bottomPadding);
    column->setSpacing(m::gap);

    report_ = new GeneratorReportStrip([this] { if (actions_.onToggleReport) actions_.onToggleReport(); }, this);
    column->addWidget(report_);

    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(m::gap);
    name_ = new EntryNameView([](const AppTheme& t) {
        return TextStyle{.size = generatorPanelMetrics::nameSize, .weight = generatorPanelMetrics::nameWeight,
                         .color = t.colors.textPrimary};
    }, this);
    name_->setObjectName(QStringLiteral("generatorPanelName"));
    nameRow->addWidget(name_, 1);
    badge_ = new GradeBadge(QString(), [this] {
        // The badge is made once for all entries, so it reads entry_ at the tap and does nothing
        // while that is null.
        if (entry_ && actions_.onPickGrade) actions_.onPickGrade(entry_);
    }, this);
    badge_->setObjectName(QStringLiteral("generatorPanelGrade"));
    nameRow->addWidget(badge_, 0, Qt::AlignVCenter);
    column->addLayout(nameRow);

    notes_ = new GeneratorNotesLine(this);
    column->addWidget(notes_);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(m::gap);
    settings_ = new VrexSoftButton(QString(), [this] { if (actions_.onSettings) actions_.onSettings(); },
                                   glyphIcon(Glyph::tune), {.fullWidth = false, .minHeight = m::buttonHeight}, this);
    settings_->setObjectName(QStringLiteral("generatorPanelSettings"));
    buttons->addWidget(settings_);
    save_ = new GeneratorSaveButton(this);
    save_->setObjectName(QStringLiteral("generatorPanelSave"));
    buttons->addWidget(save_);
    buttons->addStretch(1);
    next_ = new VrexSoftButton(QString(), [this] { if (actions_.onNext) actions_.onNext(); },
                               glyphIcon(Glyph::autoAwesome),
                               {.filled = true, .fullWidth = false, .minHeight = m::buttonHeight}, this);
    next_->setObjectName(QStringLiteral("generatorPanelNext"));
    buttons->addWidget(next_);
    column->addLayout(buttons);

    // Labels that do not depend on the entry are set here, not in show(), so they change only with
    // the language.
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        settings_->setLabel(l.genSettings());
        next_->setToolTip(l.genNextRouteTooltip());
        next_->setAccessibleName(l.genNextRoute());
        // The save button's label is taken from the catalogue when it is given its entry.
        if (entry_) showSave(entry_);
    });
    // The background colour is read while painting, so a repaint is enough to follow a new theme.
    watchTheme(this, [this](const AppTheme&) { update(); });
}

GeneratorPanel::~GeneratorPanel() = default;

void GeneratorPanel::show(const GeneratorEntryPtr& entry, bool insights, bool showReport, bool editingName)
{
    const bool sameEntry = entry == entry_;
    // Must come before the rest of the update, which gives the name view new content. The field's
    // callback holds its own entry, so the text still goes to the one it was typed for.
    if (!sameEntry && name_->editing()) name_->commit();
    entry_ = entry;
    // Without an entry the child widgets keep what they last showed, but entry_ is already null.
    if (!entry) return;

    const bool withReport = insights && entry->usable() && !entry->report.isEmpty();
    report_->setVisible(withReport);
    if (withReport) report_->setReport(entry->report, showReport);

    if (editingName) {
        // show() may run again while the user types. Opening the field only when it is closed or
        // the entry is new avoids giving it the stored name in the middle of an edit.
        if (!name_->editing() || !sameEntry) {
            name_->showField(entry->name, [this, entry](const QString& text) {
                if (actions_.onNameCommit) actions_.onNameCommit(entry, text);
            });
        }
    } else {
        // A stored route keeps its name.
        std::function<void()> rename;
        // The callback stays empty for a saved entry and also while a save is running, so the name
        // cannot change under it.
        if (!entry->savedId && !entry->saving) rename = [this, entry] { if (actions_.onRename) actions_.onRename(entry); };
        name_->showName(entry->name, std::move(rename));
    }
    badge_->setGrade(entry->grade);
    // An entry without a route passes an empty list, which hides the notes line.
    notes_->setNotes(entry->route ? entry->route->notes : QList<GenNote>{});
    showSave(entry);
}

// Dereferences the entry, so it must not be null. Both callers test that first.
void GeneratorPanel::showSave(const GeneratorEntryPtr& entry)
{
    save_->setEntry(*entry, [this, entry] { if (actions_.onSave) actions_.onSave(entry); });
}

// Without an open field this does nothing, so it can be called before any page change or save.
void GeneratorPanel::commitName()
{
    if (name_->editing()) name_->commit();
}

void GeneratorPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), themeOf(this)->colors.surface);
}

}  // namespace vrex
