#include "TdxViewEngine.h"

#include <QPointer>
#include <QQmlEngine>

namespace {

QPointer<QQmlEngine> g_used;

} // namespace

QQmlEngine *TdxViewEngine::engine()
{
    if (g_used)
        return g_used;
    // Never destroyed: windows made on it may outlive any owner here.
    static QQmlEngine *kept = [] {
        tuneScripts();
        auto *e = new QQmlEngine;
        prepare(*e);
        return e;
    }();
    return kept;
}

void TdxViewEngine::use(QQmlEngine *engine)
{
    g_used = engine;
}

void TdxViewEngine::prepare(QQmlEngine &engine)
{
    const QString app = QStringLiteral("qrc:/qt/qml");
    if (!engine.importPathList().contains(app))
        engine.addImportPath(app);
    QStringList imports = engine.importPathList();
    imports.removeAll(QStringLiteral("qrc:/qt-project.org/imports"));
    engine.setImportPathList(imports);
}

void TdxViewEngine::tuneScripts()
{
    // The script engine turns a function into machine code from its third call, so building a
    // view compiled most of its bindings, and each compile changes page protections, which
    // interrupts every thread of the process. What is still called a hundred times is hot
    // enough to be worth it.
    if (!qEnvironmentVariableIsSet("QV4_JIT_CALL_THRESHOLD"))
        qputenv("QV4_JIT_CALL_THRESHOLD", "100");
}
