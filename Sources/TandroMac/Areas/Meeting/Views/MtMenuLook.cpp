/*
 * Forwards the out-of-line menu colours to TdxRoles, one role for each getter and with nothing
 * stored here; the remaining getters are inline in the header, so a changed role needs no edit in
 * this class.
 */
#include "MtMenuLook.h"

#include "TdxRoles.h"

QColor MtMenuLook::menu() { return TdxRoles::mtMenu(); }
QColor MtMenuLook::menuEdge() { return TdxRoles::mtMenuEdge(); }
QColor MtMenuLook::menuHover() { return TdxRoles::mtMenuHover(); }
QColor MtMenuLook::menuSep() { return TdxRoles::mtMenuSep(); }
QColor MtMenuLook::danger() { return TdxRoles::mtDanger(); }
QColor MtMenuLook::panel() { return TdxRoles::mtRoomPanel(); }
QColor MtMenuLook::panelEdge() { return TdxRoles::mtPanelEdge(); }
QColor MtMenuLook::brandSoft() { return TdxRoles::mtBrandSoft(); }
QColor MtMenuLook::avatar() { return TdxRoles::mtAvatar(); }
QColor MtMenuLook::quiet() { return TdxRoles::mtQuiet(); }
QColor MtMenuLook::brand() { return TdxRoles::mtBrand(); }
