#pragma once
// Test process set-up: a fresh HOME and XDG folders per run, so nothing of the user's is
// touched, and a main() that creates the right application object.

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <utility>

namespace TestEnv {

// Points HOME and XDG_* at a new temporary folder, and the service's address at a closed
// loopback port; call before anything reads a path.
QTemporaryDir &isolateHome();
// Runs the event loop until the predicate holds or the time runs out.
bool waitFor(const std::function<bool()> &done, int timeoutMs = 5000);
// Runs the event loop until the value has not changed for `stillMs` (what was on its way has
// landed), or the time runs out.
bool waitStill(const std::function<qint64()> &value, int stillMs, int timeoutMs = 10000);

// Makes a `Fake` and installs it as its interface's shared instance (Keychain::install and the
// like), which owns it from then on; the fake, for the test to steer and read.
template <class Fake, class... Args> Fake *installFake(Args &&...args)
{
    auto fake = std::make_unique<Fake>(std::forward<Args>(args)...);
    Fake *raw = fake.get();
    Fake::install(std::move(fake));
    return raw;
}

// The end of a main that sets the process up first (a display, fake devices): `Test` in a GUI
// application at 96 dpi, with a home of its own.
template <class Test> int runGuiTest(int argc, char *argv[])
{
    isolateHome();
    QGuiApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    Test tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

} // namespace TestEnv

#define TANDRO_TEST_MAIN(TestObject)                                                                                   \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        TestEnv::isolateHome();                                                                                        \
        QGuiApplication app(argc, argv);                                                                               \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }

#define TANDRO_TEST_MAIN_CORE(TestObject)                                                                              \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        TestEnv::isolateHome();                                                                                        \
        QCoreApplication app(argc, argv);                                                                              \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }

// QTEST_MAIN's own application, with HOME and XDG_* pointed at a new folder before it starts:
// tests running side by side must not share the settings file.
#define TANDRO_QTEST_MAIN(TestObject)                                                                                  \
    [[maybe_unused]] static const bool tandroHomeIsolated = (TestEnv::isolateHome(), true);                           \
    QTEST_MAIN(TestObject)
