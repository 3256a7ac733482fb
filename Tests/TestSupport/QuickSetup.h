#pragma once
// The set-up object of a QtQuickTest runner: a fresh HOME and XDG folders before the application
// starts, and the app's view modules on every engine's import path (each tst_*.qml file gets
// an engine of its own). An area's runner derives from it when its views need more.
// No service runs: what a view fetches by itself (the background library's pictures, say) goes
// to a closed loopback port and fails at once, never to the real service.

#include "TestEnv.h"

#include <QCoreApplication>
#include <QObject>
#include <QQmlEngine>

class QuickSetup : public QObject
{
    Q_OBJECT

public:
    QuickSetup()
    {
        TestEnv::isolateHome();
        qputenv("TANDRO_API_BASE", "http://127.0.0.1:9/v1");
        QCoreApplication::setAttribute(Qt::AA_Use96Dpi, true);
    }

public slots:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        ready(engine);
    }

protected:
    // What the area's views need of the engine, before its test file loads.
    virtual void ready(QQmlEngine *) {}
};
