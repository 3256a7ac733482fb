#pragma once
// What a share starts with: the picker's answer, or the quick share's.

#include "ScreenCapture.h"

struct ScPickerChoice
{
    ShareSource source;
    bool sound = false;
    bool optimize = false;
    bool portion = false;
    int layout = 0;
};
