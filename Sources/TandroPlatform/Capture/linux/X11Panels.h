#pragma once
// The app's floating panels on an X11 desktop (the share bar, the screen's border, the video
// panel, the recording pill, the drawing layer): kept out of taskbars and pagers, as EWMH asks
// of such windows, whatever the window manager makes of their type.

class QWindow;

namespace X11Panels {

// Marks the window skip-taskbar and skip-pager: before it maps, in the state it maps with;
// once mapped, through the window manager.
void keepOffTaskbar(QWindow *window);

} // namespace X11Panels
