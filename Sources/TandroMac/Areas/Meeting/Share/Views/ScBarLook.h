/*
 * Hands QML one set of colours for the share bar and the screenshot mode's mock pictures. Each
 * colour is a member filled when the object is made, nearly all from TdxRoles, and exposed as a
 * constant property. Constant properties have no change signal, so a binding does not follow a
 * later change of the member. Some members stand behind two properties, and some roles are also
 * used by ScLook, so a change can reach further than one name suggests.
 */
#pragma once
// The share bar's, flyouts' and notice's fixed colours: the share interface is drawn dark
// whatever the system appearance.

#include "TdxRoles.h"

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
    QColor m_strip = TdxRoles::mtToolbar();
    QColor m_cellHover = TdxRoles::annBarHover();
    QColor m_label = TdxRoles::scBarLabel();
    // Behind both `white` and `labelHover`: a different hover colour for labels needs a member of
    // its own.
    QColor m_white = TdxRoles::mtBright();
    QColor m_strike = TdxRoles::scBarStrike();
    QColor m_caretHover = TdxRoles::scBarCaretHover();
    QColor m_faceSharing = TdxRoles::scBarFaceSharing();
    QColor m_facePaused = TdxRoles::scBarFacePaused();
    QColor m_accentSharing = TdxRoles::shareBarAccent();
    QColor m_glyph = TdxRoles::scBarGlyph();
    QColor m_tabText = TdxRoles::scBarTabText();
    QColor m_recordingDot = TdxRoles::recRed();
    QColor m_stop = TdxRoles::scBarStop();
    // Serves both `card` and the mock stage's `tile`. ScLook takes its `window` colour from the
    // same role, so changing mtPanel() itself recolours the two together.
    QColor m_card = TdxRoles::mtPanel();
    QColor m_cardEdge = TdxRoles::scCardEdge();
    QColor m_rowText = TdxRoles::scBarRowText();
    // The same role as ScLook's `dimText`; the card edge above is shared with ScLook in the same
    // way.
    QColor m_dimText = TdxRoles::scDimText();
    QColor m_toast = TdxRoles::scBarToast();
    // Alpha 0, so an item filled with it shows what lies beneath. It is the one colour here that
    // does not come from TdxRoles.
    QColor m_clear{Qt::transparent};
    // ScLook's `portionFrame` reads this role too, which keeps the two frames in one colour.
    QColor m_frame = TdxRoles::shareBorder();
    QColor m_desk = TdxRoles::scBarDesk();
    QColor m_docTitleBar = TdxRoles::scBarDocTitleBar();
    QColor m_docBody = TdxRoles::scBarDocBody();
    QColor m_docEdge = TdxRoles::scBarDocEdge();
    QColor m_docDots = TdxRoles::scBarDocDots();
    QColor m_docTitle = TdxRoles::scBarDocTitle();
    QColor m_docLine = TdxRoles::scBarDocLine();
    QColor m_avatar = TdxRoles::scBarAvatar();
    QColor m_nameBack = TdxRoles::scBarNameBack();
    QColor m_shadow = TdxRoles::scBarShadow();
};
