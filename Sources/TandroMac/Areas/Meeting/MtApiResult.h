#pragma once
// The answer of one meeting REST call: the common reply, with the words for a failure that got
// no HTTP answer. Never a thrown failure; status 0 means no HTTP answer.

#include "ApiReply.h"

#include <QString>

struct MtApiResult : ApiReply
{
    // Words for a transport failure, shown when the body has none.
    QString transportText;

    MtApiResult() = default;
    explicit MtApiResult(const ApiReply &reply)
        : ApiReply(reply)
    {
    }

    // The service's "message" (a text, or texts joined), else the transport words or the fallback.
    QString message(const QString &fallback) const;
};
