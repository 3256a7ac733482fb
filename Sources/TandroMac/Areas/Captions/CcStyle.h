#pragma once
// How captions look and which languages they offer: the speak- and read-language tables, the
// caption fonts and colour pairs, the script of a phrase and the type settings for it. Read by
// the controller, the caption box, its menus and the captions window.

#include <QColor>
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>

#include <optional>

struct CcLanguage
{
    QString code;
    QString name;
};

struct CcColorPair
{
    QColor text;
    QColor back;
    QString name;
};

enum class CcScript { Latin, Arabic, Urdu, Hebrew, Devanagari };

struct CcLook
{
    std::optional<QString> face;
    bool rightToLeft = false;
    bool semibold = true;
    double sizeScale = 1.0;
    double lineFactor = 1.42;
};

class SettingsStore;

class CcStyle : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit CcStyle(SettingsStore &settings, QObject *parent = nullptr);
    static CcStyle *create(QQmlEngine *, QJSEngine *);

    static const QList<CcLanguage> &speakLanguages();
    static const QList<CcLanguage> &readLanguages();
    static const QStringList &fonts();
    static const QList<CcColorPair> &colors();

    // The stored choices of `settings`.
    static int speakIdx(const SettingsStore &settings);
    static int fontIdx(const SettingsStore &settings);
    static CcColorPair colorPair(const SettingsStore &settings);
    // Clamped caption size, 14..32.
    static int sizeStep(const SettingsStore &settings);
    static int textSize(const SettingsStore &settings) { return sizeStep(settings) + 5; }
    static bool faceInstalled(const QString &family);
    static std::optional<QString> nastaliqFace();
    // The caption font: none means the system font.
    static std::optional<QString> captionFamily(const SettingsStore &settings);
    static CcScript scriptOf(const QString &text);
    static CcLook lookOf(CcScript script, const SettingsStore &settings);
    // Whatever the chosen font: the script alone decides the direction.
    static bool rightToLeft(CcScript script);
    static int roundHalfUp(double v);

    // For the views.
    // The family of the theme's font, which the system row (1) stands for.
    Q_INVOKABLE static QString themeFamily();
    Q_INVOKABLE static QStringList speakNames();
    Q_INVOKABLE static QStringList readNames();
    Q_INVOKABLE int speakIdx() const { return speakIdx(m_settings); }
    Q_INVOKABLE QString speakShort() const;
    Q_INVOKABLE QString speakName() const;
    Q_INVOKABLE void setSpeak(int index);
    Q_INVOKABLE QColor textColor() const { return colorPair(m_settings).text; }
    Q_INVOKABLE QColor backColor() const { return colorPair(m_settings).back; }
    Q_INVOKABLE QColor accent() const;
    Q_INVOKABLE int textSize() const { return textSize(m_settings); }
    Q_INVOKABLE static bool rightToLeft(const QString &text) { return rightToLeft(scriptOf(text)); }
    Q_INVOKABLE QString familyFor(const QString &text) const;
    Q_INVOKABLE int bodySize(const QString &text) const;
    Q_INVOKABLE int rowHeight(const QString &text) const;
    Q_INVOKABLE static QString escaped(const QString &text) { return text.toHtmlEscaped(); }

private:
    SettingsStore &m_settings;
};
