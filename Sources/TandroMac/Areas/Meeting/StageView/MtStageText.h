#pragma once
// The texts and small decisions the stage's views show: tile names read aloud, initials and
// connection bars, the overlays' captions and notice marks, the status card's texts and the
// security and information cards' values. Views call these; tests check them here.

#include <QColor>
#include <QObject>
#include <QQmlEngine>

class MtStageText : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit MtStageText(QObject *parent = nullptr);

    // Tiles.
    Q_INVOKABLE static QString initials(const QString &name);
    Q_INVOKABLE static QString spokenName(const QString &name, bool isScreen, bool micOn, bool hasVideo,
                                          bool speaking);
    // Colour of connection bar `index` (0 to 2) for a quality 1 to 3.
    Q_INVOKABLE static QColor barColor(int index, int quality);
    // The photo address made absolute against the service's base; empty when there is none.
    Q_INVOKABLE static QString absoluteUrl(const QString &url, const QString &base);
    Q_INVOKABLE static QString photoUrl(const QString &url);

    // Overlays.
    Q_INVOKABLE static QString waiterLetter(const QString &name);
    Q_INVOKABLE static QString waiterCaption(int waiters);
    Q_INVOKABLE static QString noticeSymbol(int kind);
    Q_INVOKABLE static QColor noticeFill(int kind);

    // Status card, by MtStatusCard value.
    Q_INVOKABLE static QString statusLabel(int card);
    Q_INVOKABLE static QString statusIcon(int card);
    Q_INVOKABLE static QString statusTitle(int card);
    Q_INVOKABLE static QString statusBody(int card, bool signedIn);
    Q_INVOKABLE static QString statusButton(int card, bool signedIn, int secondsLeft);
    // The countdown line; empty for every card but "you left".
    Q_INVOKABLE static QString statusCountdown(int card, int secondsLeft);
    // Whether the window's end card offers the second "OK" (a guest who left).
    Q_INVOKABLE static bool statusSecondary(int card, bool signedIn);

    // Security and information cards.
    Q_INVOKABLE static QString securityTitle(bool verified);
    Q_INVOKABLE static QString securitySubtitle(bool verified);
    Q_INVOKABLE static QString passcodeValue(const QString &roomPass);
    Q_INVOKABLE static bool codeShown(bool wanted, bool running, int lock, const QString &code);
    Q_INVOKABLE static QString toggleReason(const QString &reason);
    Q_INVOKABLE static QString detailsText(const QString &text);
    Q_INVOKABLE static QString meetingId(const QString &id);
    Q_INVOKABLE static QString hostValue(bool isHost, const QString &selfName);
    // Symbols the stage draws itself (MtStageIcon) rather than the shell's icon set.
    Q_INVOKABLE static bool ownIcon(const QString &name);
};
