/*
 * Checks the built-in training sounds from two sides. The first test walks the table of keys and
 * paths, opens each file from the Qt resources and checks its header and samples through two
 * little-endian readers. The second asks the Qt output which address a key gets in each of its two
 * path layouts, then plays known, unknown and absent sounds, where the check is simply that the
 * calls return.
 */
#include "features/training/data/sound/QtTrainingSoundOutput.h"
#include "features/training/domain/TrainingSounds.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QtEndian>

namespace vrex {
namespace {

// Checks no bounds: the caller has to know that four bytes lie at the offset.
std::uint32_t trainingLe32(const QByteArray& bytes, int at)
{
    return qFromLittleEndian<std::uint32_t>(bytes.constData() + at);
}
std::uint16_t trainingLe16(const QByteArray& bytes, int at)
{
    return qFromLittleEndian<std::uint16_t>(bytes.constData() + at);
}

TEST(TrainingSounds, EveryKeyHasABuiltInPcmWaveFile)
{
    QStringList keys;
    for (const auto& [key, path] : trainingSoundAssets()) {
        SCOPED_TRACE(path.toStdString());
        keys << key;
        QFile file(QStringLiteral(":/") + path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The header reads below reach up to byte 43, so a shorter file must end the test here.
        ASSERT_GE(bytes.size(), 44);
        EXPECT_EQ(bytes.mid(0, 4), "RIFF");
        EXPECT_EQ(trainingLe32(bytes, 4), std::uint32_t(bytes.size() - 8));
        EXPECT_EQ(bytes.mid(8, 4), "WAVE");
        EXPECT_EQ(bytes.mid(12, 4), "fmt ");
        EXPECT_EQ(trainingLe16(bytes, 20), 1);  // PCM
        EXPECT_EQ(trainingLe16(bytes, 22), 1);  // mono
        EXPECT_EQ(trainingLe32(bytes, 24), 44100u);
        EXPECT_EQ(trainingLe16(bytes, 34), 16);
        EXPECT_EQ(bytes.mid(36, 4), "data");
        const std::uint32_t dataSize = trainingLe32(bytes, 40);
        EXPECT_EQ(dataSize, std::uint32_t(bytes.size() - 44));
        // Between a twentieth of a second and five seconds long, and not silent.
        EXPECT_GE(dataSize, 44100u * 2 / 20);
        // Two bytes a sample at 44100 samples a second: the bounds are 8820 and 441000 bytes.
        EXPECT_LE(dataSize, 44100u * 2 * 5);
        int loudest = 0;
        // Samples are read unsigned, so from 0x8000 up 0x10000 is taken off: 0xFFFF becomes -1,
        // and 0x8000 becomes -32768, whose absolute value still fits an int.
        for (int i = 44; i + 1 < bytes.size(); i += 2) loudest = std::max(loudest, std::abs(int(trainingLe16(bytes, i) >= 0x8000 ? int(trainingLe16(bytes, i)) - 0x10000 : trainingLe16(bytes, i))));
        EXPECT_GT(loudest, 10000);
    }
    // Compared as a list, so a changed order in the table fails as well as a missing key.
    EXPECT_EQ(keys, (QStringList{"prepare", "phase", "countdown", "finish", "blip"}));
}

TEST(TrainingSounds, TheQtOutputFindsItsFilesAndNeverFailsLoudly)
{
    QtTrainingSoundOutput output;
    EXPECT_EQ(output.sourceFor("countdown", false), QUrl("qrc:/audio/countdown.wav"));
    EXPECT_EQ(output.sourceFor("countdown", true), QUrl("qrc:/assets/audio/countdown.wav"));
    EXPECT_TRUE(output.sourceFor("unknown", false).isEmpty());
    // With or without an audio output on this machine, playing and stopping are quiet.
    for (const auto& [key, path] : trainingSoundAssets()) output.play(key);
    output.play("unknown");
    output.stopAll();

    // A root with no files: both tries fail and nothing is reported.
    QtTrainingSoundOutput missing(QUrl("file:///nonexistent-training-sounds/"));
    EXPECT_EQ(missing.sourceFor("blip", true), QUrl("file:///nonexistent-training-sounds/assets/audio/blip.wav"));
    missing.play("blip");
    missing.stopAll();
}

}  // namespace
}  // namespace vrex
