#pragma once
// Keys and buttons held on the display, outside the app's windows too: the share bar asks while
// Alt is held, so Alt with another key (Alt+Tab) or a click (Alt+drag) is no Alt tap.

class DisplayKeys
{
public:
    // Whether a key other than a modifier is down now; false when the display cannot be asked.
    static bool otherKeyDown();
    // Whether a pointer button is down now, over any window; false when the display cannot be asked.
    static bool buttonDown();
};
