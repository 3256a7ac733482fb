#include "ServiceHelp.h"

#include "TandroService.h"

#include <QJsonObject>

namespace ServiceHelp {

namespace {

constexpr qsizetype kQuestionMax = 2000;

ServiceReply ask(const ServiceRequest &req)
{
    const auto body = req.jsonObject();
    if (!body)
        return ServiceReply::error(400, QStringLiteral("The body must be a JSON object"));
    const QJsonValue question = body->value(QStringLiteral("question"));
    if (!question.isString() || question.toString().trimmed().isEmpty())
        return ServiceReply::error(400, QStringLiteral("question should not be empty"));
    return ServiceReply::json(QJsonObject{{QStringLiteral("answer"), QString()}});
}

} // namespace

void install(TandroService &service)
{
    service.route(QStringLiteral("POST"), QStringLiteral("/v1/ai/ask"), TandroService::Access::Session,
                  [](const ServiceRequest &r) { return ask(r); },
                  ServiceRouteRules{{{QStringLiteral("question"), kQuestionMax}}});
}

} // namespace ServiceHelp
