#pragma once
// The meeting window's own QML modules and the ones below them, linked into the test statically:
// include this once, in the test's one source file.

#include <QQmlEngineExtensionPlugin>

Q_IMPORT_QML_PLUGIN(Tandro_CorePlugin)
Q_IMPORT_QML_PLUGIN(Tandro_ShellKitPlugin)
Q_IMPORT_QML_PLUGIN(Tandro_DesktopPlugin)
Q_IMPORT_QML_PLUGIN(Tandro_MeetingPlugin)
Q_IMPORT_QML_PLUGIN(Tandro_Meeting_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Tandro_CaptionsPlugin)
Q_IMPORT_QML_PLUGIN(Tandro_WhiteboardPlugin)
Q_IMPORT_QML_PLUGIN(Tandro_Meeting_JoinPlugin)
Q_IMPORT_QML_PLUGIN(Tandro_MeetingStagePlugin)
