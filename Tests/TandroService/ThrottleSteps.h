#pragma once
// The throttle tests' tables of steps, run in order: "+seconds" moves the test's clock on; any
// other step is the request's own words, the status it must get, then "*N" (sent N times) and
// "@N" (sent from 127.0.0.N) where it needs them. A refused try (429) says when to try again,
// opens with the refusal's words and grants nothing.

#include "RawHttp.h"

#include <QDateTime>
#include <QHostAddress>
#include <QStringList>
#include <QTest>

#include <functional>

struct ThrottleRefusal
{
    QLatin1String words; // how the refusal's message opens
    QString granted;     // the field a granted request's answer carries
};

using ThrottleSend = std::function<RawHttp::Answer(const QStringList &words, const QHostAddress &from)>;

inline void runThrottleSteps(const QStringList &steps, QDateTime &now, const ThrottleRefusal &refusal,
                             const ThrottleSend &send)
{
    for (const QString &step : steps) {
        if (step.startsWith(u'+')) {
            now = now.addSecs(step.mid(1).toInt());
            continue;
        }
        QStringList words = step.split(u' ');
        int times = 1;
        QHostAddress from;
        while (words.size() > 1 && (words.last().startsWith(u'*') || words.last().startsWith(u'@'))) {
            const QString extra = words.takeLast();
            if (extra.startsWith(u'*'))
                times = extra.mid(1).toInt();
            else
                from = QHostAddress(QStringLiteral("127.0.0.") + extra.mid(1));
        }
        const int status = words.takeLast().toInt();
        for (int i = 0; i < times; ++i) {
            const RawHttp::Answer a = send(words, from);
            QVERIFY2(a.status == status, qPrintable(step + " got " + QString::number(a.status)));
            if (a.status == 429) {
                QVERIFY(a.header("Retry-After").toInt() > 0);
                QVERIFY(a.message().startsWith(refusal.words));
                QVERIFY(!a.json().contains(refusal.granted));
            }
        }
    }
}
