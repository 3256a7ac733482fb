#pragma once
// Records the links it was asked to open.

#include "../Workspace.h"

#include <QList>

class FakeWorkspace : public Workspace
{
public:
    bool open(const QUrl &url) override
    {
        opened.append(url);
        return accept;
    }

    QList<QUrl> opened;
    bool accept = true;
};
