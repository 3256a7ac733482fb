#pragma once
// Keys held on the display, outside the app's windows too: the share bar asks while Alt is
// held, so Alt with another key (Alt+Tab) is no Alt tap.

class DisplayKeys
{
public:
    // Whether a key other than a modifier is down now; false when the display cannot be asked.
    static bool otherKeyDown();
};
