/*
 * Builds a card with a user's training totals, filled once in the constructor from the AppUser
 * passed in. The labels and values are set there and the user isn't kept, so showing other totals
 * takes a new card. Only the icon is painted by hand, and it follows the theme by itself.
 */
#include "features/social/presentation/profile/TrainingCard.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/profile/ProfileStats.h"
#include "core/profile/widgets/MetricRow.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vrex::userProfile {

namespace {

class TrainingCardIcon final : public QWidget {
public:
    explicit TrainingCardIcon(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(trainingCardMetrics::iconSize, trainingCardMetrics::iconSize);
        // The accent colour is looked up in paintEvent(), so a repaint is all a theme change
        // needs.
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paintGlyph(painter, QRectF(rect()), Glyph::timer, colorsOf(this).accent);
    }
};

}  // namespace

// Callers ask this before making a card; the constructor doesn't check and would show a card of
// zeros.
bool showsTrainingCard(const AppUser& user)
{
    return showsTrainingTotals(user);
}

TrainingCard::TrainingCard(const AppUser& user, QWidget* parent) : QWidget(parent)
{
    namespace m = trainingCardMetrics;
    setObjectName(QStringLiteral("trainingCard"));
    const auto l = l10nOf(parent ? parent : this);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setSpacing(m::iconGap);
    header->addWidget(new TrainingCardIcon(content));
    // The stretch gives the title all the spare width, which keeps the fixed-size icon at the
    // leading edge.
    header->addWidget(new StyledText(l->training_section(), [](const AppTheme& t) { return t.text.titleMedium; }, content), 1);
    column->addLayout(header);
    column->addSpacing(m::titleGap);
    // Either total may be unset while the other one is present. With no duration and 3 completed
    // workouts, this row formats 0 seconds and the next one shows "3".
    auto* time = new MetricRow(l->profileTrainingTotalTime(), profileTrainingTime(user.trainingDurationSeconds.value_or(0)), content);
    time->setObjectName(QStringLiteral("trainingTime"));
    column->addWidget(time);
    auto* done = new MetricRow(l->profileTrainingCompleted(), QString::number(user.completedTrainings.value_or(0)), content);
    done->setObjectName(QStringLiteral("trainingCompleted"));
    column->addWidget(done);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new VrexCard(content, VrexCard::Options{.padding = m::padding}, this));
}

}  // namespace vrex::userProfile
