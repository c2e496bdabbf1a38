// A tap on the live scoring list: 60 boulder tiles in a scroll area, a click on the plus of one
// visible tile (then on its minus, so the count stays small), and the frame that follows painted
// offscreen. Bound: under 8 ms a tap, and no other tile paints (counted).
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "bench/support/BenchMain.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/WidgetCatalogue.h"
#include "features/competitions/presentation/live/BoulderLiveTile.h"
#include "features/competitions/presentation/live/TileButtons.h"
#include "platform/clock/Clock.h"
#include "platform/motion/MotionSettings.h"

#include <QApplication>
#include <QScrollArea>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Counts the paint events of the tiles it watches, the tapped one apart.
class TilePaintCounter final : public QObject {
public:
    QObject* tapped = nullptr;
    int tappedPaints = 0;
    int otherPaints = 0;
    QSet<QString> painted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            if (watched == tapped) ++tappedPaints;
            else {
                ++otherPaints;
                painted.insert(watched->objectName());
            }
        }
        return false;
    }
};

void liveTileTap(benchmark::State& state)
{
    vrex::clock::ManualClock clock;
    vrex::clock::ScopedClock installed(clock);
    vrex::motion::ScopedDurationScale instant(0);
    const auto english = vrex::l10n::lookupAppLocalizations(vrex::l10n::Locale(u"en"));
    vrex::setCatalogueLookup([english](const QWidget*) { return english; });

    QScrollArea area;
    area.setWidgetResizable(true);
    area.resize(480, 900);
    auto* content = new QWidget;
    (new vrex::ThemeHost(content, false))->setMode(vrex::ThemeMode::light);
    auto* column = new QVBoxLayout(content);
    std::vector<vrex::BoulderLiveTile*> tiles;
    for (int i = 0; i < 60; ++i) {
        vrex::BoulderLiveTileOptions options;
        options.flags = {.competitionId = QStringLiteral("c1"), .climberUid = QStringLiteral("u1"),
                         .climberName = QStringLiteral("Cyril"), .showGrades = true, .showTags = true,
                         .showAuthors = true};
        options.boulder.id = QStringLiteral("b%1").arg(i);
        options.boulder.name = QStringLiteral("Boulder %1").arg(i + 1);
        options.boulder.order = i;
        options.boulder.grade = QStringLiteral("6A");
        options.boulder.creatorName = QStringLiteral("Setter %1").arg(i % 7);
        options.boulder.tags = {QStringLiteral("crimp")};
        options.onChanged = [](vrex::BoulderAttempt) -> QCoro::Task<> { co_return; };
        auto* tile = new vrex::BoulderLiveTile(std::move(options), content);
        column->addWidget(tile);
        tiles.push_back(tile);
    }
    area.setWidget(content);
    area.show();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();

    vrex::BoulderLiveTile* target = tiles[1];
    auto* plus = target->findChild<vrex::TileButton*>(QStringLiteral("comp_tile_plus"));
    auto* minus = target->findChild<vrex::TileButton*>(QStringLiteral("comp_tile_minus"));
    TilePaintCounter counter;
    counter.tapped = target;
    for (vrex::BoulderLiveTile* tile : tiles) tile->installEventFilter(&counter);

    // One tap each way first, not counted: the first click takes the focus from the first tile's
    // control, which repaints that tile without its ring.
    for (vrex::TileButton* button : {plus, minus}) {
        clock.advance(std::chrono::milliseconds(200));
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    counter.tappedPaints = 0;
    counter.otherPaints = 0;
    counter.painted.clear();

    bool up = true;
    for (auto _ : state) {
        state.PauseTiming();
        clock.advance(std::chrono::milliseconds(200));  // past the tap filter
        state.ResumeTiming();
        vrex::TileButton* button = up ? plus : minus;
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QCoreApplication::processEvents();
        up = !up;
    }
    state.counters["tappedTilePaints"] = benchmark::Counter(counter.tappedPaints, benchmark::Counter::kAvgIterations);
    state.counters["otherTilePaints"] = static_cast<double>(counter.otherPaints);
    if (counter.otherPaints > 0) {
        const QString names = QStringList(counter.painted.values()).join(QLatin1Char(' '));
        static std::string message;
        message = "other tiles painted: " + names.toStdString();
        state.SkipWithError(message.c_str());
    }
    vrex::setCatalogueLookup({});
}
BENCHMARK(liveTileTap)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return vrex::bench::runBenchmarks<QApplication>(
        argc, argv, {.display = vrex::bench::Display::offscreen, .prepare = vrex::clock::settleLocalTimeZone});
}
