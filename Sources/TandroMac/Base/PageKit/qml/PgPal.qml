pragma Singleton
import QtQml
import Tandro.Pages

// The pages' palette for views. A binding that calls c() or c2() reads isDark here, so it is
// evaluated again when the colour mode changes; a call straight into C++ would not be.
QtObject {
    readonly property bool isDark: PgPalCore.isDark

    function c(rgb: double): color { return PgPalCore.cIn(rgb, isDark) }
    function c2(light: double, dark: double): color { return PgPalCore.c2In(light, dark, isDark) }
    function avatarFill(): color { return PgPalCore.avatarFillIn(isDark) }
    function avatarInk(): color { return PgPalCore.avatarInkIn(isDark) }
}
