#pragma once
// The Accessibility page's tables and rules: chat display sizes, caption colour schemes and
// fonts, the screen-reader alert switches, and the restoring of those switches.

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QStringList>
#include <QVariantList>

class SettingsStore;
#include "SettingsAreas.h"

class StA11y : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QList<int> scales READ scales CONSTANT)
    Q_PROPERTY(QStringList scaleItems READ scaleItems CONSTANT)
    Q_PROPERTY(QStringList capFonts READ capFonts CONSTANT)
    Q_PROPERTY(QStringList colorNames READ colorNames CONSTANT)
    // One switch per alert kind, named by its id.
    Q_PROPERTY(SettingsSwitches *alertSwitches MEMBER m_alertSwitches CONSTANT)

public:
    explicit StA11y(SettingsStore &settings, QObject *parent = nullptr);
    static StA11y *create(QQmlEngine *, QJSEngine *);

    static QList<int> scales();
    static QStringList scaleItems();
    static QStringList capFonts();
    static QStringList colorNames();
    // The nearest step, the earlier one on a tie; 100 % when nothing is near.
    Q_INVOKABLE static int scaleIndex(int percent);
    Q_INVOKABLE static QColor capText(int index);
    Q_INVOKABLE static QColor capBack(int index);
    Q_INVOKABLE static QColor translationInk(int index);
    Q_INVOKABLE static int fontIndex(const QString &family);
    Q_INVOKABLE static bool fontInstalled(int index);
    // The stored value of a font row; the family a preview of it is drawn in (the theme's font
    // for the system row and for a font this computer lacks).
    Q_INVOKABLE static QString fontKey(int index);
    Q_INVOKABLE static QString previewFamily(int index);
    // Rows of one alerts card (0 in meeting, 1 chat, 2 permissions): id, label, separator.
    Q_INVOKABLE static QVariantList alerts(int card);
    Q_INVOKABLE void restoreAlerts();
    // Urdu, Arabic or Hindi, for whom a bigger speech model writes much better; else empty.
    Q_INVOKABLE static QString tipLanguage(const QString &speakCode);
    Q_INVOKABLE static bool showTip(const QString &speakCode, int model);

private:
    SettingsStore &m_settings;
    SettingsSwitches *m_alertSwitches;
};
