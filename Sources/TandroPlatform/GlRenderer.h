#pragma once
// The name the system's OpenGL gives its renderer, for telling a graphics device that draws from
// one that only shows (a virtual machine's display: Mesa then rasterises on the processor).

#include <QString>

namespace GlRenderer {

// GL_RENDERER of a context made on an offscreen surface, or empty when none can be made. Needs
// the application object; costs a context, so it is asked once and its answer kept.
QString probe();

} // namespace GlRenderer
