#pragma once
// The shell's view of one REST answer: status 200 for any 2xx, 0 when no HTTP answer came.

#include <QByteArray>

struct ShApiResult
{
    int status = 0;
    bool ok = false;
    QByteArray body;
};
