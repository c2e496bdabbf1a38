/*
 * Pairs the sound keys with their file paths in one vector that is built on the first call and
 * shared by const reference.
 */
#include "features/training/domain/TrainingSounds.h"

namespace vrex {

const std::vector<std::pair<QString, QString>>& trainingSoundAssets()
{
    // Keep the rows in the order the keys are declared, as the header promises.
    static const std::vector<std::pair<QString, QString>> assets{
        {trainingSoundKeys::prepare, QStringLiteral("audio/prepare.wav")},
        {trainingSoundKeys::phase, QStringLiteral("audio/phase.wav")},
        {trainingSoundKeys::countdown, QStringLiteral("audio/countdown.wav")},
        {trainingSoundKeys::finish, QStringLiteral("audio/finish.wav")},
        {trainingSoundKeys::blip, QStringLiteral("audio/blip.wav")}};
    return assets;
}

}  // namespace vrex
