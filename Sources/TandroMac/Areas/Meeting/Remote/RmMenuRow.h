#pragma once
// One row of the presenter's "Remote control" menu, by the core's row kinds.

#include <QString>

struct RmMenuRow
{
    int id = 0;
    int kind = 3;
    QString text;
    bool checked = false;
    QString peerId;
};
