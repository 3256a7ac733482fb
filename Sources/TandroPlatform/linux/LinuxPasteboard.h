#pragma once
// The clipboard of the running Qt application (X11 or Wayland through Qt's platform plugin).

#include "../Pasteboard.h"

class LinuxPasteboard : public Pasteboard
{
public:
    void setText(const QString &text) override;
};
