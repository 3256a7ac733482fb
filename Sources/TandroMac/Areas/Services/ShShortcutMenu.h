#pragma once
// Runs a shortcut chosen from a menu, as if its keys were pressed (key value 0, not global).

#include "TdxShortcuts.h"

class ShShortcutMenu
{
public:
    static void run(TdxShortcuts::Id id);
};
