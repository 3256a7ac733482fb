#pragma once
// The main of a test on generated cameras and tones instead of the machine's devices, at
// 96 dpi, on the platform the test is run with.

#include "TestEnv.h"

#include <QByteArray>

template <typename Test> int runWithFakeMedia(int argc, char *argv[])
{
    qputenv("TANDRO_FAKE_MEDIA", "1");
    return TestEnv::runGuiTest<Test>(argc, argv);
}
