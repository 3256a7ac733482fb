#pragma once
// Whether each menu entry can act now, and why not: the main menu's commands and the shortcut
// table's entries. An entry of an area this build lacks, a meeting entry outside a meeting or a
// start entry while nobody can start one is disabled. Main thread only.

#include "TdxShortcuts.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <optional>

class ShMenuGate : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Counts the changes: a binding that asks can() or tip() reads it to be asked again.
    Q_PROPERTY(int revision READ revision NOTIFY changed)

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

    int revision() const { return m_revision; }
    // By command name or shortcut raw id: whether the entry can act now (never for a name the
    // menus do not know), and why not (empty while it can, and for an unknown name).
    Q_INVOKABLE bool can(const QString &name) const;
    Q_INVOKABLE QString tip(const QString &name) const;

signals:
    void changed();

private:
    // The reason for a known name, empty while it can act; none for an unknown name.
    static std::optional<QString> reasonFor(const QString &name);

    int m_revision = 0;
};
