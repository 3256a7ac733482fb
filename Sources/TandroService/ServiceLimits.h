#pragma once
// The sizes and times the stand-in service accepts from a client; anything past them is refused
// with its own status, never cut.

#include <QtGlobal>

struct ServiceLimits
{
    qsizetype maxTargetBytes = 8 * 1024;   // the request target (path and query): 414 past it
    qsizetype maxHeaderBytes = 32 * 1024;  // the header block: 431 past it
    int maxHeaderCount = 100;              // 431 past it
    qsizetype maxBodyBytes = 1024 * 1024;  // 413 past it
    qsizetype maxFieldChars = 2000;        // any text in a body, unless its route allows more: 400
    int idleTimeoutMs = 30000;             // a kept-alive connection without a request is closed
    int requestTimeoutMs = 15000;          // a request must arrive whole within this: 408
};
