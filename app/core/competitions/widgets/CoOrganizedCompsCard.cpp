/*
 * Three watchers (texts, profanity filter, co-authored list) all end in rebuild(), which filters
 * the kept list, replaces every row and decides whether the card is visible. The unfiltered list
 * is stored apart from the shown one, so a change of language or filter can redraw without waiting
 * for new data. A tap pushes the path worked out when its row was built.
 */
#include "core/competitions/widgets/CoOrganizedCompsCard.h"

#include "app/l10n/AppLocalizations.h"
#include "core/competitions/CompetitionsProviders.h"
#include "core/competitions/widgets/CompListRow.h"
#include "core/competitions/widgets/CompPanelPaths.h"
#include "core/localization/Localization.h"
#include "core/moderation/ProfanityFilterProvider.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TapGuard.h"
#include "core/widgets/VrexCard.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Router.h"

#include <QVBoxLayout>

namespace vrex {

namespace cm = coOrganizedCompsCardMetrics;

namespace {

// The draft flag is tested before the status, because a draft is normally `scheduled` too and
// would otherwise read as a planned competition. Finished and migrated ones are filtered out
// before this call, so the last case means scheduled.
QString coOrganizedRowSubtitle(const l10n::AppLocalizations& l, const CompetitionEntity& competition)
{
    if (competition.draft) return l.compDraftBadge();
    return competition.status == CompetitionStatus::running ? l.compRunning() : l.compScheduled();
}

}  // namespace

CoOrganizedCompsCard::CoOrganizedCompsCard(double sidePadding, QWidget* parent) : QWidget(parent), sidePadding_(sidePadding)
{
    setObjectName(QStringLiteral("coOrganizedCompsCard"));
    setAttribute(Qt::WA_TranslucentBackground);
    outer_ = new QVBoxLayout(this);
    outer_->setSpacing(0);

    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(cm::headingGap);
    heading_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = cm::headingSize, .weight = cm::headingWeight, .color = t.colors.textPrimary};
    });
    column->addWidget(heading_);
    rows_ = new QVBoxLayout;
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(cm::rowGap);
    column->addLayout(rows_);
    card_ = new VrexCard(content, {.padding = QMargins(cm::padding, cm::padding, cm::padding, cm::padding),
                                   .margin = QMargins(cm::shadowRoom, cm::shadowRoom, cm::shadowRoom, cm::shadowRoom)});
    outer_->addWidget(card_);
    setSidePadding(sidePadding);
    // Hidden until a rebuild finds something to show, so an empty frame never takes up room on the
    // home screen.
    hide();

    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        heading_->setText(l.homeCoOrganizedComps());
        rebuild();
    });
    // The names follow the filter as it is switched.
    providers::watch(this, profanityFilterProvider, [this](bool) { rebuild(); });
    providers::watch(
        this, coAuthoredCompetitionsProvider,
        [this](const providers::AsyncValue<std::vector<CompetitionEntity>>& value) {
            // Loading or failed: no card, as with no competitions.
            const auto* list = value.valueOrNull();
            show(list ? *list : std::vector<CompetitionEntity>{});
        },
        [this](std::exception_ptr) { show({}); });
}

void CoOrganizedCompsCard::setSidePadding(double sidePadding)
{
    sidePadding_ = sidePadding;
    // The card already keeps shadowRoom free around itself, so that part is taken off the layout
    // margin: a padding of 20 gives 20 - 6 = 14 here, and the card's edge still sits at 20.
    // Paddings below 6 stop at 0.
    const int side = std::max(0, static_cast<int>(sidePadding) - cm::shadowRoom);
    outer_->setContentsMargins(side, 0, side, 0);
}

// Inside this class the name hides QWidget::show(), so the widget is made visible through
// setVisible() in rebuild().
void CoOrganizedCompsCard::show(const std::vector<CompetitionEntity>& coAuthored)
{
    coAuthored_ = coAuthored;
    rebuild();
}

void CoOrganizedCompsCard::rebuild()
{
    const auto l = l10nOf(this);
    // Without a catalogue the rows stay as they are. The list is already stored, so the next
    // rebuild picks it up.
    if (!l) return;
    shown_ = coOrganizedCardCompetitions(coAuthored_);
    while (QLayoutItem* item = rows_->takeAt(0)) {
        // takeAt() hands over the layout item but not its widget, so both are released. The widget
        // goes later, because a rebuild might run while one of its events is still being handled.
        if (QWidget* old = item->widget()) old->deleteLater();
        delete item;
    }
    for (const CompetitionEntity& competition : shown_) {
        auto* row = new CompListRow();
        const QString name = competition.name.trimmed().isEmpty() ? l->compDraftUntitled() : censorFor(this, competition.name);
        row->setTexts(name, coOrganizedRowSubtitle(*l, competition));
        // Copied into the tap handler, so the row does not depend on shown_, which the next
        // rebuild replaces.
        const QString path = compPanelPathOf(competition);
        auto* tap = new KeyTapDetector(row, TapGuard::wrap([this, path] {
            if (auto* router = router::Router::maybeOf(this)) router->push(path);
        }), nullptr, cm::rowRingRadius);
        tap->setObjectName(QStringLiteral("coOrganizedCompRow"));
        tap->setProperty("compId", competition.id);
        tap->setAccessibleName(name);
        tap->setContentsMargins(0, cm::rowPadding, 0, cm::rowPadding);
        rows_->addWidget(tap);
    }
    setVisible(!shown_.empty());
}

}  // namespace vrex
