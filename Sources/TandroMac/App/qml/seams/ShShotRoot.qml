import QtQuick
import Tandro.ShellKit

// Screenshot mode's picture for one id; the pictures come with screenshot mode's own views.
Rectangle {
    required property string shotId

    color: TdxTheme.chrome
}
