#pragma once
// This computer's device id: 32 lower-case hex digits kept in device-id.txt, sent as "mac-" + them.
// Any thread.

#include <QString>

namespace MtDeviceId {

QString value();

} // namespace MtDeviceId
