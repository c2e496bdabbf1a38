/*
 * Shows the figures of a route's sends and its perceived difficulty, in two cards. Two independent
 * watches feed it: the send documents are reduced to facts and then to stats_, the grade votes are
 * kept in votes_. Both end in refresh, which writes the rows and works out the difficulty from the
 * two together, so it does not matter which arrives first. A change of language also runs refresh,
 * because the figures are formatted with the localized texts.
 */
#include "features/routes/presentation/detail/RouteCommunityStatsCard.h"

#include "app/l10n/AppLocalizations.h"
#include "core/ascents/AscentProviders.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "features/routes/data/detail/GradeVotesProvider.h"
#include "features/routes/domain/detail/RouteSendRecords.h"
#include "features/routes/presentation/detail/DifficultyAverageSlider.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Location.h"
#include "platform/router/Router.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vrex {

// ---------------------------------------------------------------------------------------------
// CommunityStatRow

CommunityStatRow::CommunityStatRow(QWidget* parent) : QWidget(parent)
{
    namespace m = routeStatsCardMetrics;
    setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(m::labelValueGap);
    label_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = routeStatsCardMetrics::labelSize, .color = t.colors.textSecondary};
    }, this);
    label_->setObjectName(QStringLiteral("communityStatLabel"));
    label_->setMaxLines(1);
    value_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = routeStatsCardMetrics::valueSize,
                         .weight = routeStatsCardMetrics::valueWeight,
                         .color = t.colors.textPrimary};
    }, this);
    value_->setObjectName(QStringLiteral("communityStatValue"));
    value_->setMaxLines(1);
    value_->setAlignment(Qt::AlignRight);
    // The value keeps the width of its text and the label, with the stretch, gets the rest, so a
    // long label gives way before the number does.
    value_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(label_, 1, Qt::AlignVCenter);
    row->addWidget(value_, 0, Qt::AlignVCenter);
}

void CommunityStatRow::setLabel(const QString& label)
{
    label_->setText(label);
}

void CommunityStatRow::setValue(const QString& value)
{
    value_->setText(value);
    // The fixed size policy ties the width to the size hint, which changes with the text; this
    // makes the layout measure it again.
    value_->updateGeometry();
}

// ---------------------------------------------------------------------------------------------
// RouteCommunityStatsCard

RouteCommunityStatsCard::RouteCommunityStatsCard(QString wallId, QString routeId, QString grade,
                                                 std::optional<QString> authorGrade, QWidget* parent)
    : QWidget(parent), wallId_(std::move(wallId)), routeId_(std::move(routeId))
{
    namespace m = routeStatsCardMetrics;
    setObjectName(QStringLiteral("routeCommunityStatsCard"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(m::cardGap);

    auto* figures = new QWidget;
    figures->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(figures);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(m::rowGap);
    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(m::labelValueGap);
    title_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = routeStatsCardMetrics::titleSize,
                         .weight = routeStatsCardMetrics::titleWeight,
                         .color = t.colors.textPrimary};
    }, figures);
    title_->setObjectName(QStringLiteral("routeStatsTitle"));
    title_->setMaxLines(1);
    chevron_ = new IconView(glyphIcon(Glyph::chevronRight), m::chevronSize,
                            [](const AppTheme& t) { return t.colors.textMuted; }, figures);
    titleRow->addWidget(title_, 1, Qt::AlignVCenter);
    titleRow->addWidget(chevron_, 0, Qt::AlignVCenter);
    column->addLayout(titleRow);
    // The layout already puts rowGap between the title and the first row, so only the difference
    // is added: 12 - 8 = 4, which makes 12 in all.
    column->addSpacing(m::titleGap - m::rowGap);
    climbers_ = new CommunityStatRow(figures);
    climbers_->setObjectName(QStringLiteral("routeStatsClimbers"));
    flashRate_ = new CommunityStatRow(figures);
    flashRate_->setObjectName(QStringLiteral("routeStatsFlashRate"));
    averageAttempts_ = new CommunityStatRow(figures);
    averageAttempts_->setObjectName(QStringLiteral("routeStatsAverageAttempts"));
    for (CommunityStatRow* row : {climbers_, flashRate_, averageAttempts_}) column->addWidget(row);
    // The whole card is the button for the sends page; the chevron is just a sign and has no
    // action of its own.
    statsCard_ = new VrexCard(figures, VrexCardOptions{.padding = m::padding, .onTap = [this] { openSends(); }}, this);
    statsCard_->setObjectName(QStringLiteral("routeStatsCard"));
    outer->addWidget(statsCard_);

    slider_ = new DifficultyAverageSlider(std::move(grade), std::move(authorGrade));
    difficultyCard_ = new VrexCard(slider_, VrexCardOptions{.padding = m::padding}, this);
    difficultyCard_->setObjectName(QStringLiteral("routeDifficultyCard"));
    outer->addWidget(difficultyCard_);

    // Registered after the rows and the slider exist, as refresh uses them without a null check.
    // The figures are written again too, not just the labels, since their texts depend on the
    // language.
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        title_->setText(l.route_statistics());
        statsCard_->setAccessibleName(l.route_statistics());
        climbers_->setLabel(l.routeStatsClimbers());
        flashRate_->setLabel(l.flash_rate());
        averageAttempts_->setLabel(l.routeStatsAvgAttempts());
        refresh();
    });

    // Until the first list, and after a failure, there are no sends to count.
    providers::watch(
        this, routeSendDocumentsProvider(wallId_, routeId_),
        [this](const providers::AsyncValue<std::vector<firestore::DocumentSnapshot>>& sends) {
            // The first load leaves what is shown. A reload that still carries the earlier list
            // goes on and counts that one.
            if (sends.isLoading() && !sends.hasValue()) return;
            // An error gives no documents even if an older list is still there, so the facts stay
            // empty and the figures fall back to those of no sends.
            const std::vector<firestore::DocumentSnapshot>* documents = sends.hasError() ? nullptr : sends.valueOrNull();
            std::vector<SentAscentFacts> facts;
            if (documents) {
                facts.reserve(documents->size());
                // Only the count and the opinion of each: a route may have thousands of sends.
                for (const firestore::DocumentSnapshot& document : *documents) {
                    // A document without data is skipped and so does not count as a climber.
                    if (const std::shared_ptr<const firestore::ValueMap>& data = document.rawData())
                        facts.push_back(sentAscentFactsOf(*data));
                }
            }
            showSends(facts);
        },
        [this](std::exception_ptr) { showSends({}); });
    // Votes not there yet, or not readable, leave the opinions to speak.
    providers::watch(
        this, gradeVotesProvider(routeId_),
        [this](const providers::AsyncValue<std::optional<firestore::ValueMap>>& votes) {
            // Two kinds of absence meet here: no readable value at all, and a value saying that
            // the document does not exist. Both reach showVotes as no votes.
            const std::optional<firestore::ValueMap>* document = votes.hasError() ? nullptr : votes.valueOrNull();
            showVotes(document ? *document : std::nullopt);
        },
        [this](std::exception_ptr) { showVotes(std::nullopt); });
}

void RouteCommunityStatsCard::setGrade(const QString& grade, const std::optional<QString>& authorGrade)
{
    // Goes straight to the slider: the figures and the tally are computed from sends and votes,
    // not from the route's grade, so no refresh is needed.
    slider_->setGrade(grade, authorGrade);
}

void RouteCommunityStatsCard::showSends(const std::vector<SentAscentFacts>& sends)
{
    // Kept as a member because a later change of votes or language needs the figures again without
    // a new list of sends.
    stats_ = routeCommunityStats(sends);
    refresh();
}

void RouteCommunityStatsCard::showVotes(const std::optional<firestore::ValueMap>& votes)
{
    votes_ = votes;
    refresh();
}

void RouteCommunityStatsCard::refresh()
{
    const auto l = l10nOf(this);
    climbers_->setValue(QString::number(stats_.climbers));
    flashRate_->setValue(flashRateText(*l, stats_));
    averageAttempts_->setValue(averageAttemptsText(*l, stats_));
    // Takes the votes and the send figures together, so it is worked out anew when either changes.
    // The result is stored before it goes to the slider, which keeps tally() equal to what the
    // slider was given.
    tally_ = perceivedDifficulty(votes_, stats_);
    slider_->setTally(tally_);
}

void RouteCommunityStatsCard::openSends()
{
    router::Router* router = router::Router::maybeOf(this);
    // Outside a router the tap does nothing.
    if (!router) return;
    // Each id is one path segment, so no id can lead to another page.
    const QString location = QStringLiteral("/walls/") + router::encodePathSegment(wallId_) + QStringLiteral("/route/") +
                             router::encodePathSegment(routeId_) + QStringLiteral("/sends");
    // For wall w1 and route r2 the location is /walls/w1/route/r2/sends.
    router->push(location, QString());
}

}  // namespace vrex
