#pragma once
// Opens links through the desktop's handler (xdg-open and the portal, via Qt).

#include "../Workspace.h"

class LinuxWorkspace : public Workspace
{
public:
    bool open(const QUrl &url) override;
};
