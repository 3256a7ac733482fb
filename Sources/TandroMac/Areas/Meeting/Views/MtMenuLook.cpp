#include "MtMenuLook.h"

#include "MtColor.h"

QColor MtMenuLook::menu() { return MtColor::menu(); }
QColor MtMenuLook::menuEdge() { return MtColor::menuEdge(); }
QColor MtMenuLook::menuHover() { return MtColor::menuHover(); }
QColor MtMenuLook::menuSep() { return MtColor::menuSep(); }
QColor MtMenuLook::danger() { return MtColor::danger(); }
QColor MtMenuLook::panel() { return MtColor::panel(); }
QColor MtMenuLook::panelEdge() { return MtColor::panelEdge(); }
QColor MtMenuLook::brandSoft() { return MtColor::brandSoft(); }
QColor MtMenuLook::avatar() { return MtColor::avatar(); }
QColor MtMenuLook::quiet() { return MtColor::quiet(); }
QColor MtMenuLook::brand() { return MtColor::brand(); }
