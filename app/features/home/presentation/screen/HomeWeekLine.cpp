/*
 * Shows a one-row weekly summary that hides itself when there is nothing to count. A consumer
 * watches the user's sends, reduces them with the clock's current time to optional numbers, and
 * hands these to present(), which sets both the text and the row's visibility.
 */
#include "features/home/presentation/screen/HomeWeekLine.h"

#include "app/l10n/AppLocalizations.h"
#include "core/ascents/AscentProviders.h"
#include "core/localization/Localization.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "platform/clock/Clock.h"
#include "platform/providers/WidgetRef.h"

#include <QHBoxLayout>

#include <cmath>

namespace vrex {

HomeWeekLine::HomeWeekLine(double sidePadding, QWidget* parent) : QWidget(parent)
{
    namespace m = homeWeekLineMetrics;
    setObjectName(QStringLiteral("homeWeekLine"));
    // Hidden until present() receives numbers, so the row takes no space in a parent layout before
    // then.
    hide();
    row_ = new QHBoxLayout(this);
    row_->setSpacing(m::iconGap);
    row_->addWidget(new IconView(glyphIcon(Glyph::insights), m::iconSize, [](const AppTheme& t) { return t.colors.accent; }, this),
                    0, Qt::AlignVCenter);
    text_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.bodyMedium.withColor(t.colors.textSecondary); }, this);
    text_->setObjectName(QStringLiteral("homeWeekText"));
    row_->addWidget(text_, 1, Qt::AlignVCenter);
    // Must come before setSidePadding(), which replaces only left and right and keeps the bottom
    // gap set here: a side of 15.6 gives margins 16, 0, 16, 8.
    row_->setContentsMargins(0, 0, 0, m::bottomGap);
    setSidePadding(sidePadding);
    auto* consumer = new providers::Consumer(this, [this](providers::WidgetRef& ref) {
        const auto sends = ref.watch(userSendsProvider);
        static const std::vector<RouteStat> none;
        // While the provider has no value, the empty list stands in for the sends.
        present(homeWeekNumbers(sends.valueOrNull() ? *sends.valueOrNull() : none, clock::Clock::current().now()));
    });
    // The wording is made in present(), so a language change has to rebuild the consumer to
    // replace it.
    watchL10n(this, [consumer](const l10n::AppLocalizations&) { consumer->markNeedsBuild(); });
}

void HomeWeekLine::setSidePadding(double side)
{
    const int pixels = static_cast<int>(std::lround(side));
    const QMargins margins = row_->contentsMargins();
    row_->setContentsMargins(pixels, margins.top(), pixels, margins.bottom());
}

void HomeWeekLine::present(std::optional<HomeWeekNumbers> numbers)
{
    numbers_ = numbers;
    // Without numbers the old text stays in the label, unseen because the row is hidden below.
    if (numbers) {
        const auto l = l10nOf(this);
        QString line = l->homeWeekSends(numbers->sends);
        if (numbers->flashes > 0) line += QStringLiteral(" · ") + l->homeWeekFlashes(numbers->flashes);
        text_->setText(line);
    }
    setVisible(numbers.has_value());
}

}  // namespace vrex
