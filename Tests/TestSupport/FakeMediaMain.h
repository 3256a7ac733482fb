#pragma once
// The main of a test on generated cameras and tones instead of the machine's devices, at
// 96 dpi, on the platform the test is run with.

#include "TestEnv.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QTest>

template <typename Test> int runWithFakeMedia(int argc, char *argv[])
{
    qputenv("TANDRO_FAKE_MEDIA", "1");
    TestEnv::isolateHome();
    QGuiApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    Test tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
