#pragma once
// This computer's device id: 32 lower-case hex digits kept in device-id.txt, sent as "mac-" + them.
// Any thread.

#include <QString>

namespace MtDeviceId {

// Read from the file once per run.
QString value();
// Reads the file now; a missing or damaged one gets a new id.
QString read();

} // namespace MtDeviceId
