#pragma once
// The share interface's fixed dark colours: it is drawn dark whatever the system appearance.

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
    QColor m_window{0x26, 0x26, 0x26};
    QColor m_strip{0x2D, 0x2D, 0x2D};
    QColor m_divider{0x4E, 0x4E, 0x4E};
    QColor m_accent{0x4A, 0x35, 0xFF};
    QColor m_selectedText{0xC2, 0xB8, 0xFF};
    QColor m_tabText{0xE6, 0xE6, 0xE6};
    QColor m_cardTitle{0xED, 0xED, 0xED};
    QColor m_dimText{0xA6, 0xA6, 0xA6};
    QColor m_placeholder{0x6E, 0x6E, 0x6E};
    QColor m_portionScreen{0x1A, 0x1A, 0x1A};
    QColor m_portionFrame{0x9A, 0x6B, 0xFF};
    QColor m_tileFill{0x16, 0x14, 0x1F};
    QColor m_tileBorder{0x68, 0x6F, 0x79};
    QColor m_tileName{0xF5, 0xF5, 0xF5};
    QColor m_ring{0x2B, 0xE8, 0xC8};
    QColor m_monogram{0xD4, 0xA6, 0x4A};
    QColor m_monogramInk{0x0C, 0x3B, 0x35};
    QColor m_closeHover{0xC2, 0x28, 0x26};
    QColor m_previewWait{0x9A, 0xA0, 0xA6};
    QColor m_cardEdge{58, 58, 58};
    // The meeting window under the picker, dimmed.
    QColor m_backdrop{0, 0, 0, 51};
};
