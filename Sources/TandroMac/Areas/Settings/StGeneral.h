#pragma once
// The General page's choices and services: the value tables, the version text, the diagnostic
// copy of the log, clearing local data and starting at login.

#include <QObject>
#include <QQmlEngine>
#include <QStringList>
#include <QVariantList>

class SettingsStore;
class ShHomeModel;

class StGeneral : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList modeIds READ modeIds CONSTANT)
    Q_PROPERTY(QStringList modeLabels READ modeLabels CONSTANT)
    Q_PROPERTY(QStringList themeIds READ themeIds CONSTANT)
    Q_PROPERTY(QStringList themeLabels READ themeLabels CONSTANT)
    // Each theme tile's chrome colour, 0xRRGGBB, in themeIds' order.
    Q_PROPERTY(QList<int> themeChrome READ themeChrome CONSTANT)
    Q_PROPERTY(QStringList toneNames READ toneNames CONSTANT)
    Q_PROPERTY(QStringList awayLabels READ awayLabels CONSTANT)
    Q_PROPERTY(bool autoStart READ autoStart NOTIFY autoStartChanged)

public:
    // No default argument: Qt 6.4 would then build its own QML instance instead of calling create().
    StGeneral(SettingsStore &settings, ShHomeModel &home, QObject *parent)
        : QObject(parent)
        , m_settings(settings)
        , m_home(home)
    {
    }
    static StGeneral &shared();
    static StGeneral *create(QQmlEngine *, QJSEngine *);

    static QStringList modeIds();
    static QStringList modeLabels();
    static QStringList themeIds();
    static QStringList themeLabels();
    static QList<int> themeChrome();
    static QStringList toneNames();
    static QList<int> awayChoices();
    static QStringList awayLabels();

    // The chosen entry for a stored value; 0 (or 15 minutes) for a value outside the list.
    Q_INVOKABLE int modeIndex() const;
    Q_INVOKABLE int themeIndex() const;
    Q_INVOKABLE int toneIndex() const;
    Q_INVOKABLE int awayIndex() const;
    Q_INVOKABLE void chooseMode(int index, bool logIt);
    Q_INVOKABLE void chooseTheme(int index, bool logIt);
    Q_INVOKABLE void chooseAway(int index);
    Q_INVOKABLE void resetNavigationBar();

    Q_INVOKABLE static QString toneSuffix(int index);
    Q_INVOKABLE static QString versionText();
    static QString today();
    Q_INVOKABLE static void openDiagnostics();
    // Recent meeting IDs, the History list and the logs; sign-in and settings stay.
    Q_INVOKABLE void clearLocalData();

    bool autoStart() const { return m_autoStart; }
    // Reads the real state; the page calls it when it is shown.
    Q_INVOKABLE void refreshAutoStart();
    Q_INVOKABLE void setAutoStart(bool on);

signals:
    void autoStartChanged();

private:
    SettingsStore &m_settings;
    ShHomeModel &m_home;
    bool m_autoStart = false;
};
