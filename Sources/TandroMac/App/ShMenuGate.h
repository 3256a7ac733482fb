#pragma once
// Whether each menu entry can act now, and why not: the main menu's commands and the shortcut
// table's entries. An entry of an area this build lacks, a meeting entry outside a meeting or a
// start entry while nobody can start one is disabled. Main thread only.

#include "TdxShortcuts.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariantMap>

class ShMenuGate : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Command name or shortcut raw id → bool / reason (empty while it can act).
    Q_PROPERTY(QVariantMap can READ can NOTIFY changed)
    Q_PROPERTY(QVariantMap tips READ tips NOTIFY changed)

public:
    // The areas menu entries lead to.
    enum class Area {
        Always,
        // Settings, the help assistant, feedback, the checklist and the profile cards: built
        // once the app connects menu targets. The feature query answers for these and for
        // chat and screen sharing.
        MenuTargets,
        // The meeting window, the rail's pages; chat and screen sharing are not built yet.
        MeetingViews,
        Pages,
        Chat,
        TitleBar,
        Share,
        // Recording on this computer: built once the local recorder's hook is installed.
        LocalRecording,
        // The help assistant.
        Assistant
    };
    // What an entry needs besides its area.
    enum class Needs { Nothing, HomeUsable, Meeting };

    static inline const QString kNotBuilt = QStringLiteral("Not available in this version yet");
    static inline const QString kNeedsMeeting = QStringLiteral("Available during a meeting");
    static inline const QString kNoMeeting = QStringLiteral("No meeting is open");
    static inline const QString kNeedsSignIn = QStringLiteral("Sign in to start a meeting");

    // No default argument: QML must take the shared instance through create().
    explicit ShMenuGate(QObject *parent);
    static ShMenuGate &shared();
    static ShMenuGate *create(QQmlEngine *, QJSEngine *);

    // Whether this build has the area.
    static bool built(Area area);
    // The main menu's commands, by the names ShCommands gives them.
    static QStringList commands();
    // Empty when the entry can act now, else the reason shown beside it.
    static QString whyNot(const QString &command);
    static QString whyNot(TdxShortcuts::Id id);

    QVariantMap can() const;
    QVariantMap tips() const;

signals:
    void changed();
};
