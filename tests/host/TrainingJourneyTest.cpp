// A new climber's workout in the real window, with the real application library and its embedded
// backend: the training tab from the side bar, the first visit's introduction, a custom plan of a
// few seconds from the settings sheet, Start, Pause, Resume, Skip and the end with "New"; the time trained
// and the finished workout reach the climber's counters on the server.
#include "core/platform/mac/frame/MacSidebar.h"
#include "core/platform/mac/frame/NavDestinations.h"
#include "core/widgets/FormTextField.h"
#include "core/widgets/GradientButton.h"
#include "features/training/domain/TrainingPhase.h"
#include "features/training/presentation/screen/TrainingScreen.h"
#include "features/training/presentation/screen/TrainingPlanPicker.h"
#include "features/training/presentation/screen/TrainingSettingsSheet.h"
#include "platform/firestore/Value.h"
#include "tests/host/SignedInWindowFixture.h"

#include <QComboBox>
#include <QLineEdit>

namespace vrex::host {
namespace {

using firestore::Value;
using firestore::ValueMap;

class TrainingJourneyTest : public testing::SignedInWindowTest {
protected:
    template <typename T>
    T* shownOf() const
    {
        for (T* widget : window().findChildren<T*>()) {
            if (widget->isVisible()) return widget;
        }
        return nullptr;
    }
    TrainingPhase phase() const
    {
        const TrainingScreen* screen = shownOf<TrainingScreen>();
        return screen ? screen->session().phase() : TrainingPhase::idle;
    }
    std::int64_t counter(const char* field) const
    {
        const std::optional<ValueMap> user = stored(QStringLiteral("users/") + uid);
        if (!user) return -1;
        const auto* value = user->value(QLatin1String(field)).getIf<std::int64_t>();
        return value ? *value : -1;
    }
    void typeField(TrainingSettingsSheet* sheet, int index, const QString& text)
    {
        QWidget* input = sheet->field(index)->input();
        input->setFocus();
        static_cast<QLineEdit*>(input)->selectAll();
        QTest::keyClicks(input, text);
    }
};

TEST_F(TrainingJourneyTest, aCustomPlanOfSecondsIsStartedPausedResumedSkippedFinishedAndCounted)
{
    signInAsNewClimber();
    ASSERT_TRUE(waitUntil([&] { return sidebarRow(QStringLiteral("Training")) != nullptr; }));
    click(sidebarRow(QStringLiteral("Training")));
    ASSERT_TRUE(waitFor(QStringLiteral("trainingScreen")));
    // The first visit explains the page once.
    click(QStringLiteral("trainingIntroGotIt"));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("trainingIntro")) == nullptr; }));

    // The custom plan, the last of the list: one second to get ready, two of work, one round.
    ASSERT_TRUE(tapUntilShown(QStringLiteral("trainingSettingsButton"), QStringLiteral("trainingSettingsSheet")));
    auto* sheet = shownOf<TrainingSettingsSheet>();
    ASSERT_NE(sheet, nullptr);
    sheet->planField()->setFocus();
    QTest::keyClick(sheet->planField(), Qt::Key_End);
    ASSERT_TRUE(waitUntil([&] { return sheet->fieldsShown(); }));
    const QString values[] = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1"),
                              QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0")};
    for (int i = 0; i < 6; ++i) typeField(sheet, i, values[i]);
    click(QStringLiteral("trainingApply"));
    // After Apply the plan's information, acknowledged.
    click(QStringLiteral("trainingGotIt"));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("trainingInfoSheet")) == nullptr; }));
    ASSERT_EQ(shownOf<TrainingScreen>()->choice().presetId, QStringLiteral("custom"));
    EXPECT_EQ(shownOf<TrainingScreen>()->session().calcTotal(), 3);

    // Start, Pause at once, Resume, and the workout runs to its end.
    click(QStringLiteral("trainingMainButton"));
    ASSERT_TRUE(waitUntil([&] { return shownOf<TrainingScreen>()->session().running(); }));
    click(QStringLiteral("trainingMainButton"));
    ASSERT_TRUE(waitUntil([&] { return shownOf<TrainingScreen>()->session().paused(); }));
    click(QStringLiteral("trainingMainButton"));
    ASSERT_TRUE(waitUntil([&] { return !shownOf<TrainingScreen>()->session().paused(); }));
    // Skip moves on to the next phase at once.
    const TrainingPhase before = phase();
    click(QStringLiteral("trainingSkipButton"));
    ASSERT_TRUE(waitUntil([&] { return phase() != before; }));
    ASSERT_TRUE(waitUntil([&] { return phase() == TrainingPhase::finished; }));

    // The server counts the workout and the seconds it ran (the pause and the skipped rest left out).
    ASSERT_TRUE(waitUntil([&] { return counter("completedTrainings") == 1; })) << counter("completedTrainings");
    ASSERT_TRUE(waitUntil([&] { return counter("trainingDurationSeconds") >= 1; })) << counter("trainingDurationSeconds");
    EXPECT_LE(counter("trainingDurationSeconds"), 4);
}

}  // namespace
}  // namespace vrex::host
