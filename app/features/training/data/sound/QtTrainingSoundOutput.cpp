/*
 * Keeps one preloaded QSoundEffect per sound key and starts it on request. Loading is
 * asynchronous, so play() either starts the sound or marks it as wanted, and the status handler
 * starts a wanted sound once it is ready. The same handler moves a failed sound to its second
 * location.
 */
#include "features/training/data/sound/QtTrainingSoundOutput.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>

namespace vrex {

QtTrainingSoundOutput::QtTrainingSoundOutput(QUrl root, QObject* parent) : QObject(parent), root_(std::move(root))
{
    // Filled before the check for a device, so sourceFor() gives paths even when no player is
    // made.
    for (const auto& [key, path] : trainingSoundAssets()) paths_.insert(key, path);
    if (QMediaDevices::audioOutputs().isEmpty()) return;
    for (const auto& [key, path] : trainingSoundAssets()) {
        auto* effect = new QSoundEffect(this);
        effect->setVolume(1.0);
        effect->setLoopCount(1);
        Player& player = players_[key];
        player.effect = effect;
        // The handler keeps the key and looks the player up each time, as later insertions into
        // the QHash can move its entries.
        const QString k = key;
        connect(effect, &QSoundEffect::statusChanged, this, [this, k] {
            auto found = players_.find(k);
            if (found == players_.end()) return;
            Player& p = *found;
            if (p.effect->status() == QSoundEffect::Error) {
                if (p.onFallback) {
                    p.wanted = false;  // dropped without a word
                    return;
                }
                // wanted is left as it is, so a sound asked for during the first load still plays
                // once the second file is ready.
                p.effect->stop();
                useSource(k, p, true);
            } else if (p.effect->status() == QSoundEffect::Ready && p.wanted) {
                p.wanted = false;
                p.effect->play();
            }
        });
        useSource(key, player, false);
    }
}

QtTrainingSoundOutput::~QtTrainingSoundOutput()
{
    stopAll();
}

// With the root "qrc:/", a path "a.wav" gives "qrc:/a.wav", and "qrc:/assets/a.wav" as fallback.
// An unknown key gives an empty URL.
QUrl QtTrainingSoundOutput::sourceFor(const QString& key, bool fallback) const
{
    const QString path = paths_.value(key);
    if (path.isEmpty()) return {};
    return root_.resolved(QUrl(fallback ? QStringLiteral("assets/") + path : path));
}

void QtTrainingSoundOutput::useSource(const QString& key, Player& player, bool fallback)
{
    // Set before the source, because the status handler reads it and the new source can change the
    // status.
    player.onFallback = fallback;
    player.effect->setSource(sourceFor(key, fallback));
}

void QtTrainingSoundOutput::play(const QString& key)
{
    auto found = players_.find(key);
    if (found == players_.end()) return;
    Player& player = *found;
    // A sound that is still playing starts over from its beginning.
    player.effect->stop();
    switch (player.effect->status()) {
    case QSoundEffect::Ready:
        player.effect->play();
        break;
    case QSoundEffect::Error:
        break;  // both files failed: silent
    default:
        player.wanted = true;  // still loading: played when ready
        break;
    }
}

void QtTrainingSoundOutput::stopAll()
{
    for (Player& player : players_) {
        // Without this a sound that is still loading would start after the stop.
        player.wanted = false;
        player.effect->stop();
    }
}

}  // namespace vrex
