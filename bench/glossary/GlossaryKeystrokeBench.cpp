// One keystroke on the glossary page over a synthetic glossary the size of the shipped one (150
// terms in 16 categories, eight languages): the search and the result list built, laid out and
// painted offscreen, while a word is typed letter by letter; goal under 16 ms a keystroke.
#include "bench/glossary/GlossaryBenchData.h"
#include "bench/support/BenchMain.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/controls/SearchField.h"
#include "features/glossary/data/GlossaryProvider.h"
#include "features/glossary/presentation/GlossaryScreen.h"
#include "platform/motion/MotionSettings.h"
#include "platform/providers/ProviderScope.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

namespace {

QCoro::Task<vrex::Glossary> glossaryKeystrokeBenchGlossary(vrex::Glossary glossary)
{
    co_return glossary;
}

void glossaryKeystrokeBench(benchmark::State& state)
{
    using namespace vrex;
    motion::ScopedDurationScale instant(0);
    const Glossary glossary = bench::glossaryBenchGlossary(150);
    std::vector<providers::Override> overrides;
    overrides.push_back(glossaryProvider.overrideWith(
        [glossary](providers::Ref&) { return glossaryKeystrokeBenchGlossary(glossary); }));
    auto container = providers::ProviderContainer::create(std::move(overrides));
    auto* scope = new providers::ProviderScope(container, nullptr);
    auto* root = new QWidget;
    new ThemeHost(root, false);
    localizationScope.provide(root, Localization::of(l10n::Locale(u"en")));
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* screen = new GlossaryScreen(std::nullopt);
    layout->addWidget(screen);
    scope->setChild(root);
    scope->resize(700, 900);
    scope->show();
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();

    // A word of the English names, typed letter by letter and then cleared.
    const QString word = glossary.terms()[40].term(u"en").section(QLatin1Char(' '), 0, 0).toLower();
    QStringList steps;
    for (qsizetype i = 1; i <= word.size(); ++i) steps << word.left(i);
    steps << QString();
    std::size_t step = 0;
    for (auto _ : state) {
        screen->searchField()->input()->setText(steps[static_cast<qsizetype>(step++ % steps.size())]);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        scope->repaint();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.SetLabel("goal < 16 ms; typing \"" + word.toStdString() + "\"");
    delete scope;
    container->dispose();
}
BENCHMARK(glossaryKeystrokeBench)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return vrex::bench::runBenchmarks<QApplication>(argc, argv, {.display = vrex::bench::Display::offscreen});
}
