#pragma once
// The answer of one meeting REST call: the common reply. Never a thrown failure; status 0 means
// no HTTP answer.

#include "ApiReply.h"

#include <QString>

struct MtApiResult : ApiReply
{
    MtApiResult() = default;
    explicit MtApiResult(const ApiReply &reply)
        : ApiReply(reply)
    {
    }

    // The service's "message" (a text, or texts joined), else the no-connection sentence when no
    // answer came, else the fallback.
    QString message(const QString &fallback) const;
};
