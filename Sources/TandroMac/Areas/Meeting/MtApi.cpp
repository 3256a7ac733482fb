#include "MtApi.h"

#include "Api.h"
#include "MtPerf.h"
#include "SettingsStore.h"
#include "TdxAwait.h"
#include "TdxLog.h"

#include <QElapsedTimer>

QString MtApiResult::message(const QString &fallback) const
{
    const QString text = serverMessage();
    if (!text.isEmpty())
        return text;
    if (status == 0)
        return QStringLiteral("Could not reach the Tandro servers \u2014 check your internet connection and try again.");
    return fallback;
}

namespace MtApi {

namespace {

// Only a quick failure of a read is worth a second try: a slow one already cost the user the wait.
constexpr qint64 kFastFailureMs = 5000;
constexpr std::chrono::milliseconds kRetryWait{800};

bool unreached(const Api::Result &r)
{
    return !r && r.error().kind == Api::Error::Kind::Transport;
}

void logUnreached(const QString &method, const QString &path, const Api::Error &e)
{
    // The query may carry what the log should not keep.
    TdxLog::line(QStringLiteral("api: %1 %2 did not reach the server - QNetworkReply %3")
                     .arg(method, path.section(u'?', 0, 0))
                     .arg(e.code));
}

} // namespace

MtApiResult resultFrom(const Api::Result &r)
{
    return MtApiResult(ApiReply::from(r));
}

QCoro::Task<MtApiResult> call(QString method, QString path, std::optional<QJsonObject> body,
                              std::optional<QString> token)
{
    std::optional<QJsonValue> json;
    if (body)
        json = QJsonValue(*body);
    QElapsedTimer started;
    started.start();
    Api::Result r = co_await Api::call(method, path, json, token);
    if (!unreached(r))
        co_return resultFrom(r);
    logUnreached(method, path, r.error());
    // A link that drops a moment (a laptop waking, a hand-over between access points) gets one
    // more try of a read; a fast machine's caller retries on its own terms.
    if (method != QLatin1String("GET") || started.elapsed() >= kFastFailureMs ||
        MtPerf::state(SettingsStore::shared()).tier == MtPerfTierKind::High)
        co_return resultFrom(r);
    co_await TdxAwait::after(kRetryWait);
    TdxLog::line(QStringLiteral("api: GET tried once more after a fast network failure (NetPolicy)"));
    r = co_await Api::call(method, path, json, token);
    if (unreached(r))
        logUnreached(method, path, r.error());
    co_return resultFrom(r);
}

} // namespace MtApi
