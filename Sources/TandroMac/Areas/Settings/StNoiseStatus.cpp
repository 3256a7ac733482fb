/*
 * Keeps the latest status line in one process-wide object and signals a change only when the
 * trimmed text differs from the one held.
 */
#include "StNoiseStatus.h"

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
    // Keeps the QML engine from deleting the shared object.
    QJSEngine::setObjectOwnership(s, QJSEngine::CppOwnership);
    return s;
}

void StNoiseStatus::take(const QString &text)
{
    const QString t = text.trimmed();
    if (t == m_text)
        return;
    m_text = t;
    emit textChanged();
}
