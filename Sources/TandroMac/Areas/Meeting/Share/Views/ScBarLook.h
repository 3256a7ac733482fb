#pragma once
// The share bar's, flyouts' and notice's fixed colours: the share interface is drawn dark
// whatever the system appearance.

#include <QColor>
#include <QObject>
#include <QQmlEngine>

class ScBarLook : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor strip MEMBER m_strip CONSTANT)
    Q_PROPERTY(QColor cellHover MEMBER m_cellHover CONSTANT)
    Q_PROPERTY(QColor label MEMBER m_label CONSTANT)
    Q_PROPERTY(QColor labelHover MEMBER m_white CONSTANT)
    Q_PROPERTY(QColor white MEMBER m_white CONSTANT)
    Q_PROPERTY(QColor strike MEMBER m_strike CONSTANT)
    Q_PROPERTY(QColor caretHover MEMBER m_caretHover CONSTANT)
    Q_PROPERTY(QColor faceSharing MEMBER m_faceSharing CONSTANT)
    Q_PROPERTY(QColor facePaused MEMBER m_facePaused CONSTANT)
    Q_PROPERTY(QColor accentSharing MEMBER m_accentSharing CONSTANT)
    Q_PROPERTY(QColor glyph MEMBER m_glyph CONSTANT)
    Q_PROPERTY(QColor tabText MEMBER m_tabText CONSTANT)
    Q_PROPERTY(QColor recordingDot MEMBER m_recordingDot CONSTANT)
    Q_PROPERTY(QColor stop MEMBER m_stop CONSTANT)
    Q_PROPERTY(QColor card MEMBER m_card CONSTANT)
    Q_PROPERTY(QColor cardEdge MEMBER m_cardEdge CONSTANT)
    Q_PROPERTY(QColor rowText MEMBER m_rowText CONSTANT)
    Q_PROPERTY(QColor dimText MEMBER m_dimText CONSTANT)
    Q_PROPERTY(QColor toast MEMBER m_toast CONSTANT)
    Q_PROPERTY(QColor clear MEMBER m_clear CONSTANT)
    Q_PROPERTY(QColor frame MEMBER m_frame CONSTANT)
    // Screenshot mode's mock desktop.
    Q_PROPERTY(QColor desk MEMBER m_desk CONSTANT)
    Q_PROPERTY(QColor docTitleBar MEMBER m_docTitleBar CONSTANT)
    Q_PROPERTY(QColor docBody MEMBER m_docBody CONSTANT)
    Q_PROPERTY(QColor docEdge MEMBER m_docEdge CONSTANT)
    Q_PROPERTY(QColor docDots MEMBER m_docDots CONSTANT)
    Q_PROPERTY(QColor docTitle MEMBER m_docTitle CONSTANT)
    Q_PROPERTY(QColor docLine MEMBER m_docLine CONSTANT)
    // Screenshot mode's mock stage with one participant tile.
    Q_PROPERTY(QColor tile MEMBER m_card CONSTANT)
    Q_PROPERTY(QColor avatar MEMBER m_avatar CONSTANT)
    Q_PROPERTY(QColor nameBack MEMBER m_nameBack CONSTANT)
    Q_PROPERTY(QColor shadow MEMBER m_shadow CONSTANT)

public:
    using QObject::QObject;

private:
    QColor m_strip{0x14, 0x14, 0x16};
    QColor m_cellHover{0x3D, 0x3D, 0x3D};
    QColor m_label{0xE6, 0xE6, 0xE6};
    QColor m_white{0xFF, 0xFF, 0xFF};
    QColor m_strike{0xFF, 0x3B, 0x4E};
    QColor m_caretHover{0x5A, 0x5A, 0x5A};
    QColor m_faceSharing{0xC2, 0xB8, 0xFF};
    QColor m_facePaused{0xFD, 0xC3, 0x57};
    QColor m_accentSharing{0xA7, 0x8B, 0xFA};
    QColor m_glyph{0x1A, 0x1A, 0x1A};
    QColor m_tabText{0x16, 0x14, 0x1F};
    QColor m_recordingDot{0xC2, 0x28, 0x26};
    QColor m_stop{0xE0, 0x28, 0x28};
    QColor m_card{0x26, 0x26, 0x26};
    QColor m_cardEdge{0x3A, 0x3A, 0x3A};
    QColor m_rowText{0xF7, 0xF7, 0xFA};
    QColor m_dimText{0xA6, 0xA6, 0xA6};
    QColor m_toast{0x1A, 0x1A, 0x1A};
    QColor m_clear{Qt::transparent};
    QColor m_frame{0x9A, 0x6B, 0xFF};
    QColor m_desk{0x2B, 0x2D, 0x33};
    QColor m_docTitleBar{0x4A, 0x4C, 0x52};
    QColor m_docBody{0x3A, 0x3C, 0x42};
    QColor m_docEdge{0x55, 0x58, 0x5F};
    QColor m_docDots{0x6E, 0x6E, 0x6E};
    QColor m_docTitle{0xD0, 0xD0, 0xD0};
    QColor m_docLine{0x5A, 0x5D, 0x64};
    QColor m_avatar{0x4A, 0x35, 0xFF};
    QColor m_nameBack{0, 0, 0, 140};
    QColor m_shadow{0, 0, 0, 115};
};
