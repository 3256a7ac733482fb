#pragma once
// Small helpers that several of this library's files use; each file names the ones it takes with
// a using-declaration.

namespace PgWbShared {

// Coordinates are clamped to this either side of 0.
inline constexpr double kCoordLimit = 1e9;

} // namespace PgWbShared
