#include "QmlWarnings.h"

#include <QDir>
#include <QQuickWindow>
#include <QTest>

namespace QmlWarnings {

namespace {

void collect(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
        collected().append(text);
}

} // namespace

QStringList &collected()
{
    static QStringList list;
    return list;
}

void install()
{
    collected().clear();
    qInstallMessageHandler(collect);
}

void uninstall()
{
    qInstallMessageHandler(nullptr);
}

bool grabIfAsked(QQuickWindow *window, const QString &name)
{
    const QString dir = qEnvironmentVariable("TANDRO_GRAB_DIR");
    if (dir.isEmpty())
        return true;
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    QDir().mkpath(dir);
    return window->grabWindow().save(dir + u'/' + name + QStringLiteral(".png"));
}

} // namespace QmlWarnings
