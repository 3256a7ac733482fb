#pragma once
// The Get started card's progress: three first steps as bits (1 a first class, 2 speaker and
// microphone tried, 4 a profile photo), folded and dismissed flags, all kept in home.json beside
// the home model's own keys. Steps are only ever added. Main thread.

#include <QObject>
#include <QQmlEngine>
#include <QString>

class AppState;
class ShHomeModel;
class ShTray;

class ShGetStarted : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int done READ done NOTIFY changed)
    Q_PROPERTY(bool collapsed READ collapsed WRITE setCollapsed NOTIFY changed)
    Q_PROPERTY(bool hidden READ hidden NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)

public:
    enum Step { ClassStep = 1, DevicesStep = 2, PhotoStep = 4 };
    Q_ENUM(Step)
    static constexpr double kMinWidth = 560;

    // The hubs outlive it.
    ShGetStarted(QString file, ShHomeModel &home, ShTray &tray, AppState &app, QObject *parent = nullptr);
    static ShGetStarted &shared();
    static ShGetStarted *create(QQmlEngine *, QJSEngine *);

    int done() const { return m_done; }
    bool collapsed() const { return m_collapsed; }
    void setCollapsed(bool collapsed);
    bool hidden() const { return m_hidden; }
    int count() const;

    Q_INVOKABLE void reload();
    Q_INVOKABLE void save() const;
    Q_INVOKABLE void sync(bool hasClass, bool hasPhoto);
    // The home model's agenda (else the Meetings page's meetings) and avatar decide the class
    // and photo steps.
    Q_INVOKABLE void tick();
    Q_INVOKABLE void dismiss();
    // A step's click: the place where it is done. A student of an academy schedules no
    // classes: their first class is one they join, and the step is done once they go to join it.
    Q_INVOKABLE void run(int bit);
    // Whether someone of that academy role plans classes (no academy: one's own meetings).
    static bool plansClasses(const QString &orgRole);
    // The first step's title for that role.
    Q_INVOKABLE static QString classTitle(const QString &orgRole);
    // Whether the card is drawn in a space that wide.
    Q_INVOKABLE bool shown(double width) const;

signals:
    void changed();

private:
    ShHomeModel &m_home;
    ShTray &m_tray;
    AppState &m_app;
    QString m_file;
    int m_done = 0;
    bool m_collapsed = false;
    bool m_hidden = false;
};
