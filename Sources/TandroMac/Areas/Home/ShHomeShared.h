#pragma once
// Small helpers that several of this library's files use; each file names the ones it takes with
// a using-declaration.

#include <QString>

namespace ShHomeShared {

// The setting to join meetings with the microphone off.
inline const QString kJoinMuted = QStringLiteral("meetings.joinMuted");

} // namespace ShHomeShared
