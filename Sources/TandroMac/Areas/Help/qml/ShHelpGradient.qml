import QtQuick
import Tandro.ShellKit
import Tandro.Pages

// The assistant's accent: a left-to-right blend of its two violets.
Rectangle {
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: TdxTheme.brand }
        GradientStop { position: 1; color: TdxTheme.violetBright }
    }
}
