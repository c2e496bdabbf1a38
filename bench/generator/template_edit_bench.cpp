// The template editor's edit of an 800-hold template on this machine, on the whole embedded backend
// with a signed-in author: each run moves one hold (the template copied), makes the copy the working
// copy and issues the save at once (the document's fields made, the write handed to the database).
// The time is the UI thread's for that edit; the commits that follow run between the timed edits,
// and their own UI-thread time is counted apart ("settleMs", per edit). Bound: 16 ms an edit.
#include "bench/support/BenchMain.h"
#include "features/generator/data/WallTemplateRepository.h"
#include "features/generator/presentation/editor/TemplateEditorState.h"
#include "platform/auth/Auth.h"
#include "platform/backend/EmbeddedBackend.h"
#include "platform/crypto/Jwt.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

using namespace vrex;

QList<TemplateHold> editBenchHolds()
{
    QList<TemplateHold> holds;
    for (int i = 0; i < TemplateEditorState::kMaxHolds; ++i) {
        const double x = 0.02 + 0.96 * std::fmod(i * 0.618034, 1.0);
        const double y = 0.02 + 0.96 * std::fmod(i * 0.414214, 1.0);
        TemplateHold hold{.x = x, .y = y};
        if (i % 2 == 0) {
            QList<double> outline;
            for (int k = 0; k < 24; ++k) {
                const double angle = 2 * M_PI * k / 24;
                outline << x + 0.01 * std::cos(angle) << y + 0.01 * std::sin(angle);
            }
            hold.outline = outline;
        }
        holds.append(hold);
    }
    return holds;
}

// Runs the event loop until the condition holds (at most 10 s).
bool editBenchRunUntil(const std::function<bool()>& condition)
{
    QElapsedTimer since;
    since.start();
    while (!condition()) {
        if (since.elapsed() > 10000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

template <typename T>
T editBenchAwait(QCoro::Task<T> task)
{
    std::optional<T> value;
    std::exception_ptr failure;
    bool done = false;
    [](QCoro::Task<T> t, std::optional<T>& v, std::exception_ptr& f, bool& d) -> QCoro::Task<> {
        try {
            v = co_await std::move(t);
        } catch (...) {
            f = std::current_exception();
        }
        d = true;
    }(std::move(task), value, failure, done);
    editBenchRunUntil([&] { return done; });
    if (failure) std::rethrow_exception(failure);
    return *value;
}

// The backend on a fresh folder, a setter signed in through its identity provider.
struct EditBenchBackend {
    QTemporaryDir dir;
    std::unique_ptr<backend::EmbeddedBackend> service;
    QString uid;

    bool start()
    {
        backend::ServiceSettings settings;
        settings.dataDir = dir.path();
        service = std::make_unique<backend::EmbeddedBackend>(settings);
        QString error;
        if (!service->start(&error)) {
            std::fprintf(stderr, "the backend did not start: %s\n", qPrintable(error));
            return false;
        }
        QFile keyFile(dir.filePath(QStringLiteral("identity/signing.key")));
        keyFile.open(QIODevice::ReadOnly);
        const qint64 now = crypto::jwtTime(QDateTime::currentDateTimeUtc());
        const QJsonObject claims{{"iss", service->baseUrl().toString()},
                                 {"aud", service->endpoints().oauthClientId},
                                 {"sub", "100000000000000000077"},
                                 {"email", "setter@example.com"},
                                 {"name", "Setter"},
                                 {"iat", now},
                                 {"exp", now + 3600}};
        const QString token = crypto::signJwt(claims, keyFile.readAll());
        uid = editBenchAwait(service->auth().signInWithCredential(auth::GoogleAuthProvider::credential(token))).user.uid();
        return !uid.isEmpty();
    }
};

void templateEditOf800Holds(benchmark::State& state)
{
    EditBenchBackend backend;
    if (!backend.start()) {
        state.SkipWithError("no backend");
        return;
    }
    auto repository = std::make_shared<WallTemplateRepository>(backend.service->firestore(), backend.service->storage());
    TemplateEditorState editor(TemplateEditorState::Options{.repository = repository, .wallId = QStringLiteral("w1")});
    editor.setUser(TemplateEditorState::EditorUser{backend.uid, QStringLiteral("Setter")});
    editor.setCanEdit(true);
    editor.onTemplateStream(providers::AsyncValue<std::optional<WallTemplate>>::data(std::nullopt));
    WallTemplateChanges first;
    first.name = QStringLiteral("Cave");
    first.photoUrl = QStringLiteral("http://127.0.0.1:9/wall.jpg");
    first.photoW = 1600;
    first.photoH = 1200;
    first.holds = editBenchHolds();
    editor.changed(editor.wallTemplate()->copyWith(first));
    editBenchAwait([](TemplateEditorState& e) -> QCoro::Task<bool> {
        co_await e.saveNow();
        co_return true;
    }(editor));

    double settleMs = 0;
    double worstMs = 0;
    int step = 0;
    for (auto _ : state) {
        QElapsedTimer edit;
        edit.start();
        QList<TemplateHold> holds = editor.wallTemplate()->holds();
        const int index = step % holds.size();
        holds[index] = holds[index].copyWith({.x = std::fmod(holds[index].x + 0.001, 1.0)});
        editor.changed(editor.wallTemplate()->copyWith({.holds = holds}));
        QCoro::Task<> save = editor.saveNow();
        const double ms = edit.nsecsElapsed() / 1e6;
        worstMs = std::max(worstMs, ms);
        state.SetIterationTime(ms / 1000.0);

        // The commit's answer, outside the timed edit.
        QElapsedTimer settle;
        settle.start();
        editBenchRunUntil([&] { return save.isReady(); });
        settleMs += settle.nsecsElapsed() / 1e6;
        ++step;
    }
    state.counters["holds"] = double(editor.wallTemplate()->holds().size());
    state.counters["worstMs"] = worstMs;
    state.counters["settleMs"] = settleMs / double(std::max<qint64>(1, state.iterations()));
    state.counters["goalMs"] = 16;
    editor.dispose();
}
BENCHMARK(templateEditOf800Holds)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace

int main(int argc, char** argv)
{
    return vrex::bench::runBenchmarks<QApplication>(argc, argv, {.display = vrex::bench::Display::offscreen});
}
