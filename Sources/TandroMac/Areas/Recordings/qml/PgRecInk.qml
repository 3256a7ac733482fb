pragma Singleton
import QtQuick
import Tandro.ShellKit

// The page's colours as bindings that follow the colour mode: reading the theme state here
// makes every binding that calls these redraw when the mode changes.
QtObject {
    // One value, through the shared dark map while dark.
    function c(rgb) {
        return ShThemeState.dark ? TdxTheme.mode(rgb) : TdxTheme.rgb(rgb)
    }
    // A light and a dark value.
    function c2(light, dark) {
        return ShThemeState.dark ? TdxTheme.rgb(dark) : TdxTheme.rgb(light)
    }
}
