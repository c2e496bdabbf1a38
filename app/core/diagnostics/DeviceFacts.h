#pragma once

#include "core/diagnostics/TextMap.h"
#include "platform/firestore/Value.h"

#include <QByteArray>

#include <qcoro/qcorotask.h>

namespace vrex {

// The system's device information, in a stable order: the operating-system release (from
// /etc/os-release), kernel, architecture, machine model, processor model and count, memory size.
// Nothing that names the machine or its user is gathered.
firestore::ValueMap systemDeviceInfo();

// The device facts of a report: systemDeviceInfo() through flattenDeviceData, then "osName" (the
// platform name), "osVersion", "cpuCores" and "localeName" set on top.
QCoro::Task<TextMap> collectDeviceFacts();

// The operating system's version text as the kernel gives it: "Linux 6.1.0-18-amd64 #1 SMP …".
QString osVersionText();

// "rssMb" and "maxRssMb": the process's current and peak resident memory in mebibytes, rounded,
// from /proc/self/status; empty when the system cannot tell.
TextMap memoryFacts();
// The same read from the text of a status file (VmRSS and VmHWM in kB).
TextMap memoryFactsFromStatus(const QByteArray& status);

}  // namespace vrex
