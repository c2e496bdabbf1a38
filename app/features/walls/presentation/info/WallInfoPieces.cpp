/*
 * Builds the rows, card titles and climbers card of the wall information page. The rows and titles
 * are plain views whose texts are set from outside. The climbers card keeps a copy of the wall and
 * an optional pin count; a change of language, count or wall leads to relabel(), which writes the
 * texts from both. A tap goes through the card to open(), which pushes the climbers page.
 */
#include "features/walls/presentation/info/WallInfoPieces.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/walls/Favorites.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Location.h"
#include "platform/router/Router.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vrex {

// ---------------------------------------------------------------------------------------------
// WallInfoLine

WallInfoLine::WallInfoLine(QIcon icon, QString text, QWidget* parent) : QWidget(parent)
{
    namespace m = wallInfoMetrics;
    setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(m::lineGap);
    auto* glyph = new IconView(std::move(icon), m::lineIconSize, [](const AppTheme& t) { return t.colors.textSecondary; }, this);
    text_ = new StyledText(std::move(text), [](const AppTheme& t) {
        return TextStyle{.size = wallInfoMetrics::lineTextSize, .color = t.colors.textSecondary};
    }, this);
    text_->setObjectName(QStringLiteral("wallInfoLineText"));
    // Aligned to the top, so the icon stays beside the first line when the text wraps.
    row->addWidget(glyph, 0, Qt::AlignTop);
    row->addWidget(text_, 1);
}

void WallInfoLine::setText(const QString& text)
{
    text_->setText(text);
}

// ---------------------------------------------------------------------------------------------
// WallInfoMetricRow

WallInfoMetricRow::WallInfoMetricRow(QWidget* parent) : QWidget(parent)
{
    namespace m = wallInfoMetrics;
    setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(m::metricGap);
    label_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = wallInfoMetrics::metricLabelSize, .color = t.colors.textSecondary};
    }, this);
    label_->setObjectName(QStringLiteral("wallInfoMetricLabel"));
    label_->setMaxLines(1);
    value_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = wallInfoMetrics::metricValueSize,
                         .weight = wallInfoMetrics::metricValueWeight,
                         .color = t.colors.textPrimary};
    }, this);
    value_->setObjectName(QStringLiteral("wallInfoMetricValue"));
    value_->setMaxLines(1);
    value_->setAlignment(Qt::AlignRight);
    // A fixed width keeps the value at the size its text asks for, while the label, with the row's
    // only stretch, takes the rest.
    value_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(label_, 1, Qt::AlignVCenter);
    row->addWidget(value_, 0, Qt::AlignVCenter);
}

void WallInfoMetricRow::setLabel(const QString& label)
{
    label_->setText(label);
}

void WallInfoMetricRow::setValue(const QString& value)
{
    value_->setText(value);
    // The width hint changes with the text, so the layout is told to ask for it again; going from
    // 9 to 1250 needs more room.
    value_->updateGeometry();
}

StyledText* newWallInfoCardTitle(QWidget* parent)
{
    // The title starts empty. Its style is a function of the theme, so the colour is looked up
    // there rather than fixed here.
    return new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = wallInfoMetrics::cardTitleSize,
                         .weight = wallInfoMetrics::cardTitleWeight,
                         .color = t.colors.textPrimary};
    }, parent);
}

// ---------------------------------------------------------------------------------------------
// ClimbersOnWallButton

ClimbersOnWallButton::ClimbersOnWallButton(WallEntity wall, QWidget* parent) : QWidget(parent), wall_(std::move(wall))
{
    namespace m = wallInfoMetrics;
    setObjectName(QStringLiteral("climbersOnWallButton"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    // Made without a parent because it is handed to the card below, which shows it as its content.
    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(m::climbersGap);
    auto* people = new IconView(glyphIcon(Glyph::groups), m::climbersIconSize, [](const AppTheme& t) { return t.colors.accent; },
                                content);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    title_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = wallInfoMetrics::climbersTitleSize,
                         .weight = wallInfoMetrics::climbersTitleWeight,
                         .color = t.colors.textPrimary};
    }, content);
    title_->setObjectName(QStringLiteral("climbersTitle"));
    description_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = wallInfoMetrics::climbersBodySize, .color = t.colors.textSecondary};
    }, content);
    description_->setObjectName(QStringLiteral("climbersDescription"));
    texts->addWidget(title_);
    texts->addWidget(description_);
    auto* chevron = new IconView(glyphIcon(Glyph::chevronRight), m::chevronSize,
                                 [](const AppTheme& t) { return t.colors.textMuted; }, content);
    row->addWidget(people, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
    row->addWidget(chevron, 0, Qt::AlignVCenter);
    // The tap handler belongs to the card, so the icons and texts inside need none of their own.
    card_ = new VrexCard(content, VrexCardOptions{.padding = m::cardPadding, .onTap = [this] { open(); }}, this);
    card_->setObjectName(QStringLiteral("climbersCard"));
    outer->addWidget(card_);

    // The watchers come after the widgets are built, because their callbacks run relabel(), which
    // uses title_, description_ and card_ without checking them.
    watchL10n(this, [this](const l10n::AppLocalizations&) { relabel(); });
    // While the count loads, or after it failed, the label goes without it.
    providers::watch(
        this, wallPinCountProvider(wall_.id),
        [this](const providers::AsyncValue<int>& count) {
            // The error is tested first, so a failed count shows no number, whatever valueOrNull()
            // would return. The number is then copied into count_, and the pointer is not kept
            // beyond this callback.
            const int* known = count.hasError() ? nullptr : count.valueOrNull();
            count_ = known ? std::optional<int>(*known) : std::nullopt;
            relabel();
        },
        [this](std::exception_ptr) {
            // A failure delivered as an exception also drops the last known count, so the title
            // does not go on showing an old number.
            count_.reset();
            relabel();
        });
}

// Replaces the copy used for the texts and for open(). The pin count stays tied to the id given to
// the constructor, so the wall passed here must have that same id. The labels are written again
// because the outdoor setting chooses between two sets of texts.
void ClimbersOnWallButton::setWall(const WallEntity& wall)
{
    wall_ = wall;
    relabel();
}

void ClimbersOnWallButton::relabel()
{
    const auto l = l10nOf(this);
    const bool outdoor = wall_.isOutdoor();
    QString title = outdoor ? l->climbersInArea() : l->climbersOnThisWall();
    // The test is whether a count is known, not whether it is above zero: 12 adds " · 12", 0 adds
    // " · 0", and an unknown count adds nothing.
    if (count_) title += QStringLiteral(" · ") + QString::number(*count_);
    title_->setText(title);
    description_->setText(outdoor ? l->climbersInAreaDescription() : l->climbersOnThisWallDescription());
    // The card is what gets tapped, so it carries the title, count included, as its accessible
    // name.
    card_->setAccessibleName(title);
}

void ClimbersOnWallButton::open()
{
    router::Router* router = router::Router::maybeOf(this);
    // Without a router around this widget, a tap does nothing.
    if (!router) return;
    // The id is one path segment, so no id can lead to another page.
    router->push(QStringLiteral("/walls/") + router::encodePathSegment(wall_.id) + QStringLiteral("/climbers"), wall_.name);
}

}  // namespace vrex
