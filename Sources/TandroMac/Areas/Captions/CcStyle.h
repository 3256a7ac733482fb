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

class CcStyle : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    static const QList<CcLanguage> &speakLanguages();
    static const QList<CcLanguage> &readLanguages();
    static const QStringList &fonts();
    static const QList<CcColorPair> &colors();

    Q_INVOKABLE static int speakIdx();
    static int fontIdx();
    static CcColorPair colorPair();
    // Clamped caption size from the settings, 14..32.
    static int sizeStep();
    static bool faceInstalled(const QString &family);
    static std::optional<QString> nastaliqFace();
    // The caption font: none means the system font.
    static std::optional<QString> captionFamily();
    static CcScript scriptOf(const QString &text);
    static CcLook lookOf(CcScript script);
    static int roundHalfUp(double v);

    // For the views.
    // The family of the theme's font, which the system row (1) stands for.
    Q_INVOKABLE static QString themeFamily();
    Q_INVOKABLE static QStringList speakNames();
    Q_INVOKABLE static QStringList readNames();
    Q_INVOKABLE static QString speakShort();
    Q_INVOKABLE static QString speakName();
    Q_INVOKABLE static void setSpeak(int index);
    Q_INVOKABLE static QColor textColor() { return colorPair().text; }
    Q_INVOKABLE static QColor backColor() { return colorPair().back; }
    Q_INVOKABLE static QColor accent();
    Q_INVOKABLE static int textSize() { return sizeStep() + 5; }
    Q_INVOKABLE static bool rightToLeft(const QString &text) { return lookOf(scriptOf(text)).rightToLeft; }
    Q_INVOKABLE static QString familyFor(const QString &text);
    Q_INVOKABLE static int bodySize(const QString &text);
    Q_INVOKABLE static int rowHeight(const QString &text);
    Q_INVOKABLE static QString escaped(const QString &text) { return text.toHtmlEscaped(); }
};
