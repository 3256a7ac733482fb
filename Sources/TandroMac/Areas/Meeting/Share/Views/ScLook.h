/*
 * Hands QML the colours of the share interface as constant properties, each backed by a member
 * that is filled from TdxRoles when the object is made. A colour is changed in its role; a role
 * used by several members, here or in ScBarLook, changes all of them at once.
 */
#pragma once
// The share interface's fixed dark colours: it is drawn dark whatever the system appearance.

#include "TdxRoles.h"

#include <QColor>
#include <QObject>
#include <QQmlEngine>

class ScLook : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor window MEMBER m_window CONSTANT)
    Q_PROPERTY(QColor strip MEMBER m_strip CONSTANT)
    Q_PROPERTY(QColor divider MEMBER m_divider CONSTANT)
    Q_PROPERTY(QColor accent MEMBER m_accent CONSTANT)
    Q_PROPERTY(QColor selectedText MEMBER m_selectedText CONSTANT)
    Q_PROPERTY(QColor tabText MEMBER m_tabText CONSTANT)
    Q_PROPERTY(QColor cardTitle MEMBER m_cardTitle CONSTANT)
    Q_PROPERTY(QColor dimText MEMBER m_dimText CONSTANT)
    Q_PROPERTY(QColor placeholder MEMBER m_placeholder CONSTANT)
    Q_PROPERTY(QColor portionScreen MEMBER m_portionScreen CONSTANT)
    Q_PROPERTY(QColor portionFrame MEMBER m_portionFrame CONSTANT)
    Q_PROPERTY(QColor tileFill MEMBER m_tileFill CONSTANT)
    Q_PROPERTY(QColor tileBorder MEMBER m_tileBorder CONSTANT)
    Q_PROPERTY(QColor tileName MEMBER m_tileName CONSTANT)
    Q_PROPERTY(QColor ring MEMBER m_ring CONSTANT)
    Q_PROPERTY(QColor layoutInk MEMBER m_tileName CONSTANT)
    Q_PROPERTY(QColor monogram MEMBER m_monogram CONSTANT)
    Q_PROPERTY(QColor monogramInk MEMBER m_monogramInk CONSTANT)
    Q_PROPERTY(QColor closeHover MEMBER m_closeHover CONSTANT)
    Q_PROPERTY(QColor previewWait MEMBER m_previewWait CONSTANT)
    Q_PROPERTY(QColor cardEdge MEMBER m_cardEdge CONSTANT)
    Q_PROPERTY(QColor backdrop MEMBER m_backdrop CONSTANT)

public:
    using QObject::QObject;

private:
    // ScBarLook's `card` and `tile` are drawn in this role too, so the window and the bar's cards
    // match.
    QColor m_window = TdxRoles::mtPanel();
    QColor m_strip = TdxRoles::scStrip();
    QColor m_divider = TdxRoles::scDivider();
    QColor m_accent = TdxRoles::scAccent();
    QColor m_selectedText = TdxRoles::scSelectedText();
    QColor m_tabText = TdxRoles::scTabText();
    QColor m_cardTitle = TdxRoles::scCardTitle();
    // Shared with ScBarLook's `dimText`: adjusting the role changes the dim text in both places.
    QColor m_dimText = TdxRoles::scDimText();
    QColor m_placeholder = TdxRoles::scPlaceholder();
    QColor m_portionScreen = TdxRoles::scPortionScreen();
    // The same role as ScBarLook's `frame`, so the portion's frame and that frame stay alike.
    QColor m_portionFrame = TdxRoles::shareBorder();
    QColor m_tileFill = TdxRoles::scTileFill();
    QColor m_tileBorder = TdxRoles::scTileBorder();
    // Behind both `tileName` and `layoutInk`; giving either its own colour means adding a member
    // and pointing its property there.
    QColor m_tileName = TdxRoles::mtInk();
    QColor m_ring = TdxRoles::scRing();
    QColor m_monogram = TdxRoles::scMonogram();
    QColor m_monogramInk = TdxRoles::scMonogramInk();
    QColor m_closeHover = TdxRoles::mtAlert();
    QColor m_previewWait = TdxRoles::scPreviewWait();
    // ScBarLook's `cardEdge` comes from this role as well.
    QColor m_cardEdge = TdxRoles::scCardEdge();
    // The meeting window under the picker, dimmed.
    QColor m_backdrop = TdxRoles::scBackdrop();
};
