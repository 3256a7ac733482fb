#pragma once
// The meeting chat's post: POST /meetings/{id}/chat with the bearer token when one is given,
// else the grant's chat token in "X-Chat-Token".

#include "MtApiResult.h"

#include <QCoroTask>
#include <QJsonObject>

namespace MtApi {

QCoro::Task<MtApiResult> postChat(QString meetingId, QJsonObject body, QString bearer, QString chatToken);

} // namespace MtApi
