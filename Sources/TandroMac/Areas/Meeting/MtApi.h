#pragma once
// The meeting's REST calls: JSON bodies under the API base, the signed-in user's token unless
// a token is given (empty: no authorisation), and a result that never fails outright.

#include "MtApiResult.h"

#include <QCoroTask>
#include <QJsonObject>

#include <optional>

namespace MtApi {

// The meeting's view of one outcome of the REST client.
MtApiResult resultFrom(const Api::Result &result);

QCoro::Task<MtApiResult> call(QString method, QString path, std::optional<QJsonObject> body = std::nullopt,
                              std::optional<QString> token = std::nullopt);

} // namespace MtApi
