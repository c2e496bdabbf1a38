#pragma once

#include "features/generator/presentation/GeneratorEntry.h"
#include "features/generator/presentation/save/GeneratorSaver.h"

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>

namespace vrex {

// Another grade for a proposal, asked on the grade wheel sheet; the holds stay. While the entry is
// saving or saved its grade is locked and the screen's note says where to change it. `changed`
// runs (the screen's state update) only while `screen` lives. Completes with whether the grade
// changed.
QCoro::Task<bool> pickGrade(GeneratorEntryPtr entry, GeneratorSaveContext context, QPointer<const QObject> screen,
                            std::function<void()> changed);

}  // namespace vrex
