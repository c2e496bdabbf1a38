#pragma once

// Whether the signed-in climber has opened the route generator: the home's getting-started card
// counts it as a first route; the wall page marks it when it opens the generator.
#include "platform/providers/Providers.h"

#include <QString>

class QWidget;

namespace vrex {

// Whether the signed-in climber has opened the route generator: what the preference
// generatorTriedKey(uid) holds, read again whenever the signed-in user changes; false signed out,
// when nothing is stored or the read fails. markGeneratorTried sets it at once.
extern const providers::StateProvider<bool> generatorTriedProvider;
// The preference that remembers it per climber.
QString generatorTriedKey(const QString& uid);
// Signed in: sets generatorTriedProvider and stores generatorTriedKey(uid) = true (a failed store
// is ignored). Signed out: nothing.
void markGeneratorTried(const QWidget* context);

}  // namespace vrex
