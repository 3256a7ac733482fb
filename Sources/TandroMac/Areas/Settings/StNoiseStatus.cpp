#include "StNoiseStatus.h"

#include "TdxNotify.h"

#include <QMetaObject>
#include <QPointer>

StNoiseStatus::StNoiseStatus(QObject *parent)
    : QObject(parent)
{
}

StNoiseStatus &StNoiseStatus::shared()
{
    static StNoiseStatus *status = new StNoiseStatus(nullptr);
    return *status;
}

StNoiseStatus *StNoiseStatus::create(QQmlEngine *, QJSEngine *)
{
    StNoiseStatus *s = &shared();
    QJSEngine::setObjectOwnership(s, QJSEngine::CppOwnership);
    return s;
}

QString StNoiseStatus::textOf(const TdxNotification &n)
{
    if (n.object.typeId() == QMetaType::QString)
        return n.object.toString().trimmed();
    for (const char *key : {"text", "status", "engine"}) {
        const QVariant v = n.userInfo.value(QString::fromLatin1(key));
        if (v.typeId() == QMetaType::QString)
            return v.toString().trimmed();
    }
    return {};
}

void StNoiseStatus::start()
{
    if (m_started)
        return;
    m_started = true;
    TdxNotify::observe(note, this, [this](const TdxNotification &n) {
        const QString t = textOf(n);
        // Posts may come from any thread; the text belongs to the main thread.
        QMetaObject::invokeMethod(
            this,
            [this, t] {
                if (t == m_text)
                    return;
                m_text = t;
                emit textChanged();
            },
            Qt::QueuedConnection);
    });
}
