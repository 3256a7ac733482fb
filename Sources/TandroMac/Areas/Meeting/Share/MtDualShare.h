#pragma once
// The shared-content window's state: whether the current share shows in a window of its own
// (every new share with `meetings.windowView` 1, or the one the user popped out), its title and
// its video; while it does, the stage leaves the share out.

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

class MeetingTiles;
class SettingsStore;
class MtVideoSource;
struct MtTileModel;

class MtDualShare : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the meeting's root model")
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString shareKey READ shareKey NOTIFY changed)
    Q_PROPERTY(MtVideoSource *source READ source CONSTANT)

public:
    // What the window asks of its meeting besides the tiles.
    class Host
    {
    public:
        virtual bool inRoom() const = 0;
        // The sample meeting of previews opens no window.
        virtual bool isSample() const = 0;

    protected:
        ~Host() = default;
    };

    // `host` outlives the window's state.
    MtDualShare(MeetingTiles &tiles, Host &host, SettingsStore &settings, QObject *parent = nullptr);

    bool isOpen() const { return m_open; }
    QString title() const { return m_title; }
    QString shareKey() const { return m_key; }
    MtVideoSource *source() const { return m_source; }
    QString declined() const { return m_declined; }

    // Opens, follows or closes the window for the current share.
    void sync();
    Q_INVOKABLE void popOut();
    // The user closed the window: the share goes back to the stage and stays there.
    Q_INVOKABLE void userClosed();
    // The program closes it (no share, not wanted, the room torn down).
    void close();
    // The meeting's phase moved: out of the room the window closes.
    void phaseChanged();

    // "<name>’s screen", without a trailing " (screen)" on a longer name; "Shared content" unnamed.
    static QString titleFor(const QString &name);

signals:
    void changed();

private:
    void setKey(const QString &key);

    QPointer<MeetingTiles> m_tiles;
    Host &m_host;
    SettingsStore &m_settings;
    MtVideoSource *m_source;
    QString m_key;
    QString m_title;
    QString m_popKey;
    QString m_declined;
    bool m_open = false;
};
