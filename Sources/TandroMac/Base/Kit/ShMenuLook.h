#pragma once
// The app's menus: their colours in the current mode and theme, an entry's text with its
// ampersands kept as written, the shortcut text shown beside an entry, and the width that shows
// every entry of a menu whole.

#include <QColor>
#include <QKeyCombination>
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariant>

class ShMenuLook : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor bar READ bar NOTIFY changed)
    Q_PROPERTY(QColor barInk READ barInk NOTIFY changed)
    Q_PROPERTY(QColor barHighlight READ barHighlight NOTIFY changed)
    Q_PROPERTY(QColor fill READ fill NOTIFY changed)
    Q_PROPERTY(QColor edge READ edge NOTIFY changed)
    Q_PROPERTY(QColor ink READ ink NOTIFY changed)
    Q_PROPERTY(QColor mutedInk READ mutedInk NOTIFY changed)
    Q_PROPERTY(QColor highlight READ highlight NOTIFY changed)
    Q_PROPERTY(qreal padH READ padH CONSTANT)
    Q_PROPERTY(qreal keysGap READ keysGap CONSTANT)
    Q_PROPERTY(qreal rowHeight READ rowHeight CONSTANT)

public:
    static constexpr qreal kPadH = 12;
    static constexpr qreal kKeysGap = 28;
    static constexpr qreal kRowHeight = 30;

    explicit ShMenuLook(QObject *parent = nullptr);

    static QColor bar();
    static QColor barInk();
    static QColor barHighlight();
    // The bar over the signed-out landing, which keeps its fixed light look in every mode.
    Q_INVOKABLE static QColor barFor(bool landing);
    Q_INVOKABLE static QColor barInkFor(bool landing);
    static QColor fill();
    static QColor edge();
    static QColor ink();
    static QColor mutedInk();
    static QColor highlight();
    static qreal padH() { return kPadH; }
    static qreal keysGap() { return kKeysGap; }
    static qreal rowHeight() { return kRowHeight; }

    // The text as the menu must be given it: a single "&" would mark a mnemonic, so each is doubled.
    Q_INVOKABLE static QString label(const QString &text);
    // A shortcut as an action holds it (a key sequence text or a standard key) in the platform's words.
    Q_INVOKABLE static QString keys(const QVariant &shortcut);
    // The first chord of a list, in the platform's words; empty for none.
    static QString keysOf(const QList<QKeyCombination> &chords);
    // The widest implicit width among the menu's `count` entries.
    Q_INVOKABLE static qreal widest(QObject *menu, int count);

signals:
    void changed();
};
