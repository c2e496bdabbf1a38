/*
 * Shows a row of three small cards with a user's sends, attempts and flashes, each leading to the
 * same profile tab. A Consumer combines the route records with the sends into one set of numbers,
 * and present() writes them into the cards or hides the row when there are none. Labels arrive
 * separately through the localization watcher, so a card's value and label can change in either
 * order. The filled signal goes out once, after the first outcome of the records.
 */
#include "features/home/presentation/screen/HomeCompactStats.h"

#include "app/l10n/AppLocalizations.h"
#include "core/ascents/AscentProviders.h"
#include "core/localization/Localization.h"
#include "core/widgets/IconView.h"
#include "core/widgets/StyledText.h"
#include "features/home/presentation/screen/HomeLinks.h"
#include "platform/providers/WidgetRef.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

namespace vrex {

namespace {

// Builds the content without a parent, because it is created while the arguments for the VrexCard
// base are evaluated, before the card can own anything. The object names given here are how the
// HomeMiniStat constructor finds the two texts again.
QWidget* homeMiniStatContent(Glyph icon, std::function<QColor(const AppTheme&)> colour, QString valueText, QString labelText)
{
    namespace m = homeMiniStatMetrics;
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(m::labelGap);
    auto* top = new QHBoxLayout;
    top->setSpacing(m::iconGap);
    top->addWidget(new IconView(glyphIcon(icon), m::iconSize, std::move(colour), column), 0, Qt::AlignVCenter);
    auto* value = new StyledText(std::move(valueText),
                                 [](const AppTheme& t) { return t.text.headlineSmall.withWeight(m::valueWeight); }, column);
    value->setObjectName(QStringLiteral("homeMiniStatValue"));
    value->setMaxLines(1);
    // The stretch gives the number all the width beside the icon.
    top->addWidget(value, 1, Qt::AlignVCenter);
    layout->addLayout(top);
    auto* label = new StyledText(std::move(labelText),
                                 [](const AppTheme& t) { return t.text.bodySmall.withColor(t.colors.textSecondary); }, column);
    label->setObjectName(QStringLiteral("homeMiniStatLabel"));
    label->setMaxLines(1);
    layout->addWidget(label);
    return column;
}

}  // namespace

HomeMiniStat::HomeMiniStat(QString value, QString label, Glyph icon, std::function<QColor(const AppTheme&)> colour,
                           std::function<void()> onTap, QWidget* parent)
    : VrexCard(homeMiniStatContent(icon, std::move(colour), std::move(value), std::move(label)),
               VrexCard::Options{.padding = homeMiniStatMetrics::padding, .onTap = std::move(onTap), .radius = homeMiniStatMetrics::radius},
               parent)
{
    setObjectName(QStringLiteral("homeMiniStat"));
    value_ = findChild<StyledText*>(QStringLiteral("homeMiniStatValue"));
    label_ = findChild<StyledText*>(QStringLiteral("homeMiniStatLabel"));
    // Screen readers get the label first and then the value, for example "Sends 12". Both setters
    // rebuild the whole name from the new part and the other text's current content, so it stays
    // complete whichever is called last.
    setAccessibleName(label_->text() + QLatin1Char(' ') + value_->text());
}

QString HomeMiniStat::value() const { return value_->text(); }
QString HomeMiniStat::label() const { return label_->text(); }

void HomeMiniStat::setValue(const QString& value)
{
    value_->setText(value);
    setAccessibleName(label_->text() + QLatin1Char(' ') + value);
}

void HomeMiniStat::setLabel(const QString& label)
{
    label_->setText(label);
    setAccessibleName(label + QLatin1Char(' ') + value_->text());
}

HomeCompactStats::HomeCompactStats(QString uid, QWidget* parent) : QWidget(parent), uid_(std::move(uid))
{
    setObjectName(QStringLiteral("homeCompactStats"));
    hide();
    // Without a uid no cards, layout or watchers are created and the widget stays hidden; the row_
    // check in setSidePadding() covers this case.
    if (uid_.isEmpty()) return;
    namespace m = homeMiniStatMetrics;
    const std::function<void()> openSends = homeGoAction(this, QStringLiteral("/profile?tab=prelezene"));
    // The positions are fixed as 0 sends, 1 attempts, 2 flashes. The label watcher and present()
    // use the same indices, so a change of order has to be made in all three places.
    stats_[0] = new HomeMiniStat(QString(), QString(), Glyph::checkCircle, [](const AppTheme& t) { return t.colors.success; }, openSends);
    stats_[1] = new HomeMiniStat(QString(), QString(), Glyph::repeat, [](const AppTheme& t) { return t.colors.accent; }, openSends);
    stats_[2] = new HomeMiniStat(QString(), QString(), Glyph::flash, [](const AppTheme& t) { return t.colors.warning; }, openSends);
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(0, 0, 0, m::bottomGap);
    row_->setSpacing(m::gap);
    for (HomeMiniStat* stat : stats_) {
        QSizePolicy policy = stat->sizePolicy();
        // With the size hints ignored, the equal stretch factors alone divide the row into equal
        // widths. Otherwise a long number or label would widen its own card at the cost of the
        // others.
        policy.setHorizontalPolicy(QSizePolicy::Ignored);
        stat->setSizePolicy(policy);
        row_->addWidget(stat, 1);
    }
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        stats_[0]->setLabel(l.profileSends());
        stats_[1]->setLabel(l.profileAttempts());
        stats_[2]->setLabel(l.profileFlashes());
    });
    new providers::Consumer(this, [this](providers::WidgetRef& ref) {
        const auto records = ref.watch(userRouteStatsProvider);
        const auto sends = ref.watch(userSendsProvider);
        static const std::vector<RouteStat> none;
        // Stays empty while the records have no value, which lets homeCompactNumbers() tell "not
        // known yet" from a loaded list without entries. Missing sends are passed as an empty list
        // instead.
        std::optional<std::vector<RouteStat>> recordList;
        if (const auto* value = records.valueOrNull()) recordList = *value;
        present(homeCompactNumbers(recordList, sends.valueOrNull() ? *sends.valueOrNull() : none));
        // An error counts as an outcome too, so a listener is not left waiting when the records
        // fail to load. The sends are not waited for. Because present() has already run, the
        // numbers and the visibility are up to date when the signal is received.
        if (!filled_ && (records.hasValue() || records.hasError())) {
            // Set before emitting, so a rebuild triggered by a listener cannot send the signal a
            // second time.
            filled_ = true;
            Q_EMIT filled();
        }
    });
}

void HomeCompactStats::setSidePadding(double side)
{
    if (!row_) return;
    const int pixels = static_cast<int>(std::lround(side));
    // Only the sides change; the top and bottom margins are read back and kept, including the gap
    // below the row. The side is rounded to whole pixels, so 12.4 becomes 12.
    const QMargins margins = row_->contentsMargins();
    row_->setContentsMargins(pixels, margins.top(), pixels, margins.bottom());
}

void HomeCompactStats::present(std::optional<HomeCompactNumbers> numbers)
{
    numbers_ = numbers;
    if (numbers) {
        stats_[0]->setValue(QString::number(numbers->sends));
        stats_[1]->setValue(QString::number(numbers->attempts));
        stats_[2]->setValue(QString::number(numbers->flashes));
    }
    // Without numbers the row is hidden and the cards keep their previous texts, which are
    // overwritten before the row is shown again.
    setVisible(numbers.has_value());
}

}  // namespace vrex
