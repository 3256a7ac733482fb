#pragma once
// A GET whose answer body is kept only up to a size: a declared length or a stream past the
// cap ends the transfer at once, so an outsized answer never sits whole in memory. No redirect
// is followed. Main thread.

#include <QByteArray>
#include <QCoroTask>
#include <QNetworkRequest>

class QNetworkAccessManager;

struct TdxCappedBody
{
    enum class Outcome { Ok, Failed, TooLarge };
    Outcome outcome = Outcome::Failed;
    // The HTTP status; 0 when no HTTP answer came.
    int status = 0;
    QByteArray body;
};

QCoro::Task<TdxCappedBody> tdxCappedGet(QNetworkAccessManager &network, QNetworkRequest request, qint64 cap);
