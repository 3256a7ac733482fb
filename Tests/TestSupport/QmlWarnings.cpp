#include "QmlWarnings.h"

#include "TestEnv.h"

#include <QDir>
#include <QQuickWindow>
#include <QSignalSpy>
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
    // A menu still opening or a colour still fading would be caught half way: the picture is
    // taken again until two in a row match (a blinking cursor never holds still; then the last).
    QImage shot = window->grabWindow();
    TestEnv::waitFor(
        [&] {
            QImage again = window->grabWindow();
            const bool still = again == shot;
            shot = std::move(again);
            return still;
        },
        3000);
    return shot.save(dir + u'/' + name + QStringLiteral(".png"));
}

bool waitFrame(QQuickWindow *window, int timeoutMs)
{
    if (!QTest::qWaitForWindowExposed(window, timeoutMs))
        return false;
    QSignalSpy drawn(window, &QQuickWindow::frameSwapped);
    window->update();
    return TestEnv::waitFor([&] { return !drawn.isEmpty(); }, timeoutMs);
}

} // namespace QmlWarnings
