#pragma once

// The glossary of the shipped file, read and parsed once a run on a worker and kept for the
// session. A build without the file gives an empty glossary (logged); a file that cannot be read
// or is not JSON leaves the provider in error.
#include "features/glossary/domain/Glossary.h"
#include "platform/providers/Providers.h"

#include <qcoro/qcorotask.h>

namespace vrex {

// Where the shipped glossary lives in the resources.
QString bundledGlossaryPath();

// Reads and parses the file at that path on a worker; a missing file gives an empty glossary.
QCoro::Task<Glossary> loadGlossary(QString path);

extern const providers::FutureProvider<Glossary> glossaryProvider;

}  // namespace vrex
