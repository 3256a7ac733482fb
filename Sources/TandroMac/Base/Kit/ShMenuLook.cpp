/*
 * Answers the menus' questions about colour, text and width from static methods that keep no
 * values of their own. Each colour is asked of TdxTheme or TdxRoles when it is read, so the one
 * thing an instance adds is the changed signal. That signal is passed on from ShThemeState's
 * notifier and makes QML read the colour properties again.
 */
#include "ShMenuLook.h"

#include "ShThemeState.h"
#include "TdxRoles.h"
#include "TdxTheme.h"

#include <QKeySequence>
#include <QQuickItem>

#include <algorithm>

ShMenuLook::ShMenuLook(QObject *parent)
    : QObject(parent)
{
    connect(&ShThemeState::notifier(), &ShThemeState::changed, this, &ShMenuLook::changed);
}

QColor ShMenuLook::bar()
{
    return TdxTheme::chrome();
}

QColor ShMenuLook::barInk()
{
    return TdxTheme::chromeIsLight() ? TdxTheme::chromeInkLight() : TdxRoles::chromeInkOnDark();
}

QColor ShMenuLook::barFor(bool landing)
{
    // The landing colour is asked for with fixed arguments, so it does not go through bar().
    return landing ? TdxTheme::chromeFor(false, 0) : bar();
}

QColor ShMenuLook::barInkFor(bool landing)
{
    return landing ? TdxTheme::chromeInkLight() : barInk();
}

QColor ShMenuLook::barHighlight()
{
    return TdxTheme::chromeIsLight() ? TdxRoles::menuBarHighlightOnLight() : TdxRoles::menuBarHighlightOnDark();
}

QColor ShMenuLook::fill()
{
    return TdxRoles::shellMenuFill();
}

QColor ShMenuLook::edge()
{
    return TdxRoles::shellMenuEdge();
}

QColor ShMenuLook::ink()
{
    return TdxTheme::primaryInk();
}

QColor ShMenuLook::mutedInk()
{
    return TdxRoles::shellMenuMutedInk();
}

QColor ShMenuLook::highlight()
{
    return TdxRoles::shellMenuHighlight();
}

QString ShMenuLook::label(const QString &text)
{
    QString out = text;
    // "Cut & Paste" becomes "Cut && Paste", which a menu shows with one ampersand.
    out.replace(u'&', QLatin1String("&&"));
    return out;
}

QString ShMenuLook::keys(const QVariant &shortcut)
{
    QKeySequence sequence;
    // Text is tested first because a string QVariant also reports that it can convert to int;
    // "Ctrl+K" would then turn into 0. An invalid variant matches neither branch and gives an
    // empty text.
    if (shortcut.typeId() == QMetaType::QString)
        sequence = QKeySequence(shortcut.toString());
    else if (shortcut.canConvert<int>() && shortcut.isValid())
        sequence = QKeySequence(static_cast<QKeySequence::StandardKey>(shortcut.toInt()));
    return sequence.toString(QKeySequence::NativeText);
}

QString ShMenuLook::keysOf(const QList<QKeyCombination> &chords)
{
    if (chords.isEmpty())
        return QString();
    QKeyCombination chord = chords.constFirst();
    // Shift-Tab arrives as Backtab; people read it as Tab.
    if (chord.key() == Qt::Key_Backtab)
        chord = QKeyCombination(chord.keyboardModifiers() | Qt::ShiftModifier, Qt::Key_Tab);
    return QKeySequence(chord).toString(QKeySequence::NativeText);
}

qreal ShMenuLook::widest(QObject *menu, int count)
{
    qreal widest = 0;
    // A null menu gives 0, and an index for which itemAt yields no item is skipped.
    for (int i = 0; menu && i < count; ++i) {
        QQuickItem *item = nullptr;
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, i));
        if (item)
            widest = std::max(widest, item->implicitWidth());
    }
    return widest;
}
