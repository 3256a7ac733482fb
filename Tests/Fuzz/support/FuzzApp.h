#pragma once
// The Qt application of a fuzz target. libFuzzer owns main(), so a target makes its application
// on its first input and keeps it for the process.

#include <QCoreApplication>

inline QCoreApplication &fuzzApp(const char *name)
{
    static int argc = 1;
    static QByteArray program(name);
    static char *argv[] = {program.data(), nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}
