// The channel's codec alone on a 5,000-route wall's list: the server's writing of the answer
// (straight to bytes, and through the tree encoders for comparison) and the client's reading of
// it (in one pass, with its documents taken out; and through the tree decoders).
#include "platform/firestore/wire/WireCodec.h"
#include "platform/firestore/wire/WireReader.h"
#include "platform/firestore/wire/WireWriter.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace vrex::firestore;
using namespace vrex::firestore::wire;

namespace {

// Builds the list that all four cases share, with every field worked out from the index, so the
// direct and the tree codec handle identical documents on every run. Route 42, for example, gets
// path walls/w1/routes/r00042, grade 6 (294 % 18), creator u2, the overhang tag and 1,700,032,598
// as its seconds.
std::vector<WireDocument> codecWall(int routes)
{
    std::vector<WireDocument> documents;
    documents.reserve(static_cast<std::size_t>(routes));
    for (int i = 0; i < routes; ++i) {
        ValueMap data{{"name", QStringLiteral("Route %1").arg(i)},
                      {"grade", (i * 7) % 18},
                      {"creatorId", QStringLiteral("u%1").arg(i % 10)},
                      {"createdAt", Timestamp{1'700'000'000 + (i * 7919) % 100'000, 0}},
                      {"tags", ValueList{"crimp", i % 2 ? "slab" : "overhang"}},
                      {"points", ValueList{ValueMap{{"x", 0.25}, {"y", 0.5}, {"type", "start"}},
                                           ValueMap{{"x", 0.75}, {"y", 0.1}, {"type", "top"}}}}};
        documents.push_back(WireDocument{QStringLiteral("walls/w1/routes/r%1").arg(i, 5, 10, QLatin1Char('0')), 100 + i,
                                         std::make_shared<const ValueMap>(std::move(data)), false, false, {}});
    }
    return documents;
}

void codecWriteWallList(benchmark::State& state)
{
    const auto documents = codecWall(5000);
    qsizetype bytes = 0;
    for (auto _ : state) {
        // The same 7 as in the tree version below, so both writers answer with the same number.
        const QByteArray frame = encodeDocumentsReplyFrame(7, documents);
        bytes = frame.size();
        benchmark::DoNotOptimize(frame.constData());
    }
    // Set once after the loop, so it is the size of one frame and not a sum over the iterations.
    state.counters["bytes"] = double(bytes);
}

void codecWriteWallListAsTree(benchmark::State& state)
{
    const auto documents = codecWall(5000);
    for (auto _ : state) {
        QCborArray list;
        // Building the tree and turning it into bytes are both inside the timed loop, as the
        // direct writer's whole work is.
        for (const auto& d : documents) list.append(encodeDocument(d));
        const QByteArray frame = encodeFrame(QCborMap{{QStringLiteral("re"), 7}, {QStringLiteral("ok"), list}});
        benchmark::DoNotOptimize(frame.constData());
    }
}

void codecReadWallList(benchmark::State& state)
{
    // Encoded before the loop, so only reading is timed.
    const QByteArray frame = encodeDocumentsReplyFrame(7, codecWall(5000));
    for (auto _ : state) {
        // Decoded afresh on each pass, because the loop below moves the items out and leaves this
        // message spent.
        ValueMap message = decodeFrameValues(frame);
        std::vector<WireDocument> documents;
        // A reference, not a copy, and both lookups are dereferenced unchecked: the frame must
        // hold a list under "ok".
        ValueList& items = *message.find(QStringLiteral("ok"))->getIf<ValueList>();
        documents.reserve(items.size());
        for (Value& item : items) documents.push_back(documentFromValue(std::move(item)));
        benchmark::DoNotOptimize(documents.data());
    }
}

void codecReadWallListAsTree(benchmark::State& state)
{
    const QByteArray frame = encodeDocumentsReplyFrame(7, codecWall(5000));
    for (auto _ : state) {
        const QCborMap message = decodeFrame(frame);
        std::vector<WireDocument> documents;
        // toArray() gives an empty array when "ok" is no array, so a changed key would show as an
        // implausibly fast run, not as a crash.
        for (const QCborValue& item : message.value(QStringLiteral("ok")).toArray()) documents.push_back(decodeDocument(item));
        benchmark::DoNotOptimize(documents.data());
    }
}

BENCHMARK(codecWriteWallList)->Unit(benchmark::kMillisecond);
BENCHMARK(codecWriteWallListAsTree)->Unit(benchmark::kMillisecond);
BENCHMARK(codecReadWallList)->Unit(benchmark::kMillisecond);
BENCHMARK(codecReadWallListAsTree)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
