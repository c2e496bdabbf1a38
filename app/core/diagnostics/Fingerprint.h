#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>

namespace vrex {

// 32-bit FNV-1a over the text's UTF-16 code units (offset basis 2166136261, prime 16777619).
std::uint32_t fnv1a32(QStringView text);

// The signature of an error, so one fault is reported once however often it happens: the kind, the
// type and the first 4 non-blank lines of the stack with every run of digits made "#" (line numbers,
// addresses and counters do not split it), joined by "|", hashed, in base 36.
QString errorFingerprint(const QString& kind, const QString& type, const QString& stack);

}  // namespace vrex
