#pragma once

// The workout's sounds through Qt Multimedia: one short-sound player per key, at full volume,
// loaded once. A sound whose file cannot be played is tried once more under "assets/", then dropped
// without a word. With no audio output on the machine nothing is played.
#include "features/training/domain/TrainingSounds.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>

class QSoundEffect;

namespace vrex {

class QtTrainingSoundOutput final : public QObject, public TrainingSoundOutput {
public:
    // root: where the key's file paths start; the sounds built into the app by default.
    explicit QtTrainingSoundOutput(QUrl root = defaultRoot(), QObject* parent = nullptr);
    ~QtTrainingSoundOutput() override;

    void play(const QString& key) override;
    void stopAll() override;

    // Whether any player was made (false without an audio output).
    bool hasPlayers() const { return !players_.isEmpty(); }
    // The file of a key under the root, or under "assets/" there when fallback is set.
    QUrl sourceFor(const QString& key, bool fallback) const;

    static QUrl defaultRoot() { return QUrl(QStringLiteral("qrc:/")); }

private:
    struct Player {
        QSoundEffect* effect = nullptr;
        bool onFallback = false;
        bool wanted = false;  // play once loaded
    };
    void useSource(const QString& key, Player& player, bool fallback);

    QUrl root_;
    QHash<QString, QString> paths_;
    QHash<QString, Player> players_;
};

}  // namespace vrex
