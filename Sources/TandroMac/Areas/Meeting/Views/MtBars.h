#pragma once
// The bars' decisions, for the views to bind: which rows collapse, the insets for an open side
// panel, which toolbar items fold into More, and the small texts (clock, badge, tips).

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QJsonObject>
#include <QVariantMap>

#include <optional>

class MtBars : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // Folding bits of the toolbar.
    enum Bit { React = 1, HostTools = 2, Chat = 4, Share = 8, Participants = 16 };
    Q_ENUM(Bit)
    static constexpr int kRemovable = React | Chat | Share | Participants;
    static constexpr int kTopBarHeight = 52;
    static constexpr int kToolbarHeight = 68;

    using QObject::QObject;

    // The top bar collapses only when the bars are hidden in full screen.
    Q_INVOKABLE static bool topBarCollapsed(bool barsHidden, bool fullScreen) { return barsHidden && fullScreen; }
    Q_INVOKABLE static bool toolbarCollapsed(bool barsHidden) { return barsHidden; }
    // Panel: 0 none, 1 chat, 2 chat settings, 3 participants.
    Q_INVOKABLE static int stageInset(int panel);
    Q_INVOKABLE static int toolbarInset(int panel);
    Q_INVOKABLE static double toolbarWidth(double width, int panel);
    // The toolbar items hidden at this width: the removed ones and those folded for room.
    Q_INVOKABLE static int hidden(double width, int removed, bool isHost, bool captionsPinned);
    static bool captionsPinned(bool pinned, bool isHost, const std::optional<QJsonObject> &grantSettings);
    Q_INVOKABLE static QString clockText(int seconds);
    Q_INVOKABLE static QString badgeText(int unread);
    Q_INVOKABLE static bool showTopic(double width) { return width >= 700; }
    Q_INVOKABLE static bool showOrigSound(int voiceMode, double width) { return voiceMode == 1 && width >= 820; }
    Q_INVOKABLE static bool galleryArrows(int pages, bool viewSpeaker, const QString &shareKey)
    {
        return pages >= 2 && !viewSpeaker && shareKey.isEmpty();
    }
    Q_INVOKABLE static QString audioTip(bool audioLeft, bool micOn);
    // A toolbar item's tool tip with the shortcut bound to it, "Mute (Alt+A)".
    Q_INVOKABLE static QString shortcutTip(const QString &tip, const QString &anchor);
    Q_INVOKABLE static QString securityTip(bool verified)
    {
        return verified ? QStringLiteral("Meeting is end-to-end encrypted") : QStringLiteral("Meeting is encrypted");
    }
    // The tooltip of a control that leads to a part this build does not have.
    Q_INVOKABLE static QString notYet(const QString &what);
};

// The meeting window's palette for the views.
class MtPalette : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor roomBack READ roomBack CONSTANT)
    Q_PROPERTY(QColor stage READ stage CONSTANT)
    Q_PROPERTY(QColor bar READ bar CONSTANT)
    Q_PROPERTY(QColor menu READ menu CONSTANT)
    Q_PROPERTY(QColor menuEdge READ menuEdge CONSTANT)
    Q_PROPERTY(QColor brand READ brand CONSTANT)
    Q_PROPERTY(QColor avatar READ avatar CONSTANT)
    Q_PROPERTY(QColor speaking READ speaking CONSTANT)
    Q_PROPERTY(QColor strike READ strike CONSTANT)
    Q_PROPERTY(QColor recRed READ recRed CONSTANT)
    Q_PROPERTY(QColor endInk READ endInk CONSTANT)
    Q_PROPERTY(QColor endRed READ endRed CONSTANT)
    Q_PROPERTY(QColor endEdge READ endEdge CONSTANT)
    Q_PROPERTY(QColor shield READ shield CONSTANT)
    Q_PROPERTY(QColor danger READ danger CONSTANT)

public:
    using QObject::QObject;
    static QColor roomBack();
    static QColor stage();
    static QColor bar();
    static QColor menu();
    static QColor menuEdge();
    static QColor brand();
    static QColor avatar();
    static QColor speaking();
    static QColor strike();
    static QColor recRed();
    static QColor endInk();
    static QColor endRed();
    static QColor endEdge();
    static QColor shield();
    static QColor danger();
};
