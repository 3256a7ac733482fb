/*
 * Gives QML one singleton through which menu and panel views read their colours by purpose. The
 * getters are static and pass straight through to TdxRoles, so C++ can call them without an
 * instance and the object holds no state. The properties are CONSTANT and have no change signal,
 * so a binding does not follow a later change of a role.
 */
#pragma once
// The fixed colours of the meeting's menus and side panels, for their views.

#include "TdxRoles.h"

#include <QColor>
#include <QObject>
#include <QQmlEngine>

// A new colour needs both a Q_PROPERTY line and a static getter of the same name; a getter alone
// is invisible to QML.
class MtMenuLook : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor menu READ menu CONSTANT)
    Q_PROPERTY(QColor menuEdge READ menuEdge CONSTANT)
    Q_PROPERTY(QColor menuHover READ menuHover CONSTANT)
    Q_PROPERTY(QColor menuSep READ menuSep CONSTANT)
    Q_PROPERTY(QColor header READ header CONSTANT)
    Q_PROPERTY(QColor danger READ danger CONSTANT)
    Q_PROPERTY(QColor panel READ panel CONSTANT)
    Q_PROPERTY(QColor panelEdge READ panelEdge CONSTANT)
    Q_PROPERTY(QColor brandSoft READ brandSoft CONSTANT)
    Q_PROPERTY(QColor avatar READ avatar CONSTANT)
    Q_PROPERTY(QColor title READ title CONSTANT)
    Q_PROPERTY(QColor caption READ caption CONSTANT)
    Q_PROPERTY(QColor pill READ pill CONSTANT)
    Q_PROPERTY(QColor mark READ mark CONSTANT)
    Q_PROPERTY(QColor sharing READ sharing CONSTANT)
    Q_PROPERTY(QColor hint READ hint CONSTANT)
    Q_PROPERTY(QColor quiet READ quiet CONSTANT)
    Q_PROPERTY(QColor brand READ brand CONSTANT)
    Q_PROPERTY(QColor bubble READ bubble CONSTANT)
    Q_PROPERTY(QColor who READ who CONSTANT)
    Q_PROPERTY(QColor circle READ circle CONSTANT)
    Q_PROPERTY(QColor strip READ strip CONSTANT)
    Q_PROPERTY(QColor rule READ rule CONSTANT)
    Q_PROPERTY(QColor soft READ soft CONSTANT)

public:
    using QObject::QObject;
    static QColor menu();
    static QColor menuEdge();
    static QColor menuHover();
    static QColor menuSep();
    static QColor header() { return TdxRoles::mtMenuHeaderInk(); }
    static QColor danger();
    // Takes the room panel role, although its edge comes from mtPanelEdge.
    static QColor panel();
    static QColor panelEdge();
    static QColor brandSoft();
    static QColor avatar();
    static QColor title() { return TdxRoles::mtInk(); }
    static QColor caption() { return TdxRoles::mtCaptionInk(); }
    // The panel's footer buttons and a hovered row.
    static QColor pill() { return TdxRoles::mtQuietButton(); }
    static QColor mark() { return TdxRoles::mtPanelMark(); }
    static QColor sharing() { return TdxRoles::mtSharingMark(); }
    // The chat panel's.
    static QColor hint() { return TdxRoles::mtChatHint(); }
    // Not the same role as pill, which reads mtQuietButton; the two can differ.
    static QColor quiet();
    static QColor brand();
    static QColor bubble() { return TdxRoles::mtChatBubble(); }
    static QColor who() { return TdxRoles::mtChatWho(); }
    static QColor circle() { return TdxRoles::mtChatCircle(); }
    static QColor strip() { return TdxRoles::mtChatStrip(); }
    static QColor rule() { return TdxRoles::mtChatRule(); }
    static QColor soft() { return TdxRoles::mtChatSoftInk(); }
};
