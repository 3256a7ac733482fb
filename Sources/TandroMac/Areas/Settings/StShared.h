#pragma once
// Small helpers that several of the settings' files use; each file names the ones it takes with
// a using-declaration.

#include <QString>

namespace StShared {

// What a statistic shows while it has no value.
inline const QString kNone = QStringLiteral("--");

} // namespace StShared
