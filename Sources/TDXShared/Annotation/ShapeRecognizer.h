#pragma once
// The smart pen: a finished freehand stroke that is really a line, rectangle, ellipse or
// diamond becomes that shape, spanning the stroke; fixed measures, fixed thresholds.

#include "InkObject.h"

#include <optional>

namespace tandro::annotation {

// `stroke` holds normalised points of a view of w × h points; the shape keeps every other
// field of the stroke (the caller measures its box).
std::optional<InkObject> recognizeShape(const InkObject &stroke, double w, double h);

} // namespace tandro::annotation
