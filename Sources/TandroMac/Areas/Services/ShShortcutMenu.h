#pragma once
// Runs a shortcut chosen from a menu, as if its keys were pressed (key value 0, not global).

#include "TdxShortcuts.h"

class StShortcutCenter;

class ShShortcutMenu
{
public:
    // On the next turn: the menu that chose it closes first. shortcuts outlives the event loop.
    static void run(StShortcutCenter &shortcuts, TdxShortcuts::Id id);
};
