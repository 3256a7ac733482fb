#pragma once
// What the presenter's side of remote control asks of the running share.

#include <QRect>

struct RmShareInfo
{
    bool sharing = false;
    bool isWindow = false;
    bool portion = false;
    bool canSendData = false;
    QRect rect; // the shared area, global coordinates
};
