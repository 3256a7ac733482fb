/*
 * Defers the command through ShMain::run, holding the center by reference.
 */
#include "ShShortcutMenu.h"

#include "ShMain.h"
#include "StShortcutCenter.h"

void ShShortcutMenu::run(StShortcutCenter &shortcuts, TdxShortcuts::Id id)
{
    ShMain::run([&shortcuts, id] { shortcuts.run(id, 0, false); });
}
