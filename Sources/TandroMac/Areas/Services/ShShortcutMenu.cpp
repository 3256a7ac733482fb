#include "ShShortcutMenu.h"

#include "ShMain.h"
#include "StShortcutCenter.h"

void ShShortcutMenu::run(TdxShortcuts::Id id)
{
    ShMain::run([id] { StShortcutCenter::shared().run(id, 0, false); });
}
