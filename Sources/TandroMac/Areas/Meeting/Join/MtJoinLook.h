#pragma once
// The colour roles of the join screens, each with its light and its dark value, chosen by the
// join screens' own mode (MtMode). A value above 0xFFFFFF keeps its opacity in the top byte; a
// role with one value is the same in both modes (the dark connecting and failed cards, the
// passcode card, the video backs).

#include <QColor>
#include <QObject>
#include <QQmlEngine>

class Appearance;
class MtMode;
class SettingsStore;

#define MT_JOIN_ROLE(name, light, dark)                                                                                \
    Q_PROPERTY(QColor name READ name NOTIFY changed)                                                                   \
public:                                                                                                                \
    QColor name() const { return of(light, dark); }                                                                    \
                                                                                                                       \
private:

class MtJoinLook : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // The pre-join card and the waiting room.
    MT_JOIN_ROLE(back, 0xF7F7FA, 0x1A1A1A)
    MT_JOIN_ROLE(card, 0xFFFFFF, 0x262626)
    MT_JOIN_ROLE(cardHeader, 0xFFFFFF, 0x1A1A1A)
    MT_JOIN_ROLE(shadowNear, 0x1A000000, 0x1A000000)
    MT_JOIN_ROLE(shadowFar, 0x38000000, 0x38000000)
    MT_JOIN_ROLE(titleInk, 0x12143A, 0xF5F5F5)
    MT_JOIN_ROLE(ink, 0x16141F, 0xF5F5F5)
    MT_JOIN_ROLE(mutedInk, 0x4B4860, 0xD0D0D0)
    MT_JOIN_ROLE(secondInk, 0x6B717A, 0xA6A6A6)
    MT_JOIN_ROLE(placeholderInk, 0x8A9099, 0x8A8A8A)
    MT_JOIN_ROLE(fieldEdge, 0xDAD4FF, 0x4A4A4A)
    MT_JOIN_ROLE(checkEdge, 0x8A9099, 0xA6A6A6)
    MT_JOIN_ROLE(divider, 0xD9D9D9, 0x474747)
    MT_JOIN_ROLE(videoBack, 0x0B0B0D, 0x0B0B0D)
    MT_JOIN_ROLE(roundButton, 0x26262B, 0x26262B)
    MT_JOIN_ROLE(roundButtonOff, 0xFF3B4E, 0xFF3B4E)
    // The device menus and their dropdowns.
    MT_JOIN_ROLE(menu, 0xFFFFFF, 0x2D2D2D)
    MT_JOIN_ROLE(menuLine, 0xE6E4EE, 0x3A3A3A)
    MT_JOIN_ROLE(menuHover, 0xF0F0F4, 0x3D3D3D)
    MT_JOIN_ROLE(menuHeader, 0x6E7680, 0x999999)
    MT_JOIN_ROLE(menuShadow, 0x2E000000, 0x2E000000)
    MT_JOIN_ROLE(dropInk, 0x4A5058, 0xD0D0D0)
    MT_JOIN_ROLE(dropLabel, 0x4A5058, 0xF5F5F5)
    MT_JOIN_ROLE(dropChevron, 0x333333, 0xD0D0D0)
    // The waiting room.
    MT_JOIN_ROLE(waitBack, 0x1C1C1F, 0x1C1C1F)
    MT_JOIN_ROLE(waitMeshStart, 0xD6CCFF, 0xD6CCFF)
    MT_JOIN_ROLE(waitMeshMiddle, 0xEEF0FF, 0xEEF0FF)
    MT_JOIN_ROLE(waitMeshEnd, 0xC4F3E6, 0xC4F3E6)
    MT_JOIN_ROLE(waitTitleInk, 0x12143A, 0xFFFFFF)
    MT_JOIN_ROLE(waitInk, 0x555B7E, 0xB8B8C4)
    MT_JOIN_ROLE(waitSecondInk, 0x6E7680, 0xB8B8C4)
    MT_JOIN_ROLE(waitBadInk, 0xD92D3F, 0xD92D3F)
    MT_JOIN_ROLE(waitBadEdge, 0xFFC9CF, 0xFFC9CF)
    MT_JOIN_ROLE(waitDropInk, 0x4A5058, 0xE6E7E9)
    MT_JOIN_ROLE(waitChevron, 0x333333, 0xCCCCCC)
    MT_JOIN_ROLE(waitFieldEdge, 0xDAD4FF, 0x4A4A50)
    MT_JOIN_ROLE(waitGlowInk, 0xE6DEFF, 0xE6DEFF)
    // The connecting and failed cards, dark in both modes.
    MT_JOIN_ROLE(statusCard, 0xF21C1C24, 0xF21C1C24)
    MT_JOIN_ROLE(failedCard, 0x1C1C24, 0x1C1C24)
    MT_JOIN_ROLE(statusEdge, 0x2EFFFFFF, 0x2EFFFFFF)
    MT_JOIN_ROLE(statusPlate, 0x2A2A2E, 0x2A2A2E)
    MT_JOIN_ROLE(failedInk, 0xFF8A93, 0xFF8A93)
    // The passcode card, light in both modes.
    MT_JOIN_ROLE(passInk, 0x12143A, 0x12143A)
    MT_JOIN_ROLE(passSecondInk, 0x6E7680, 0x6E7680)
    MT_JOIN_ROLE(passEdge, 0xC9CDD2, 0xC9CDD2)
    MT_JOIN_ROLE(passPlaceholder, 0x9AA0A8, 0x9AA0A8)
    MT_JOIN_ROLE(passErrorBack, 0x14E5484D, 0x14E5484D)
    MT_JOIN_ROLE(passErrorInk, 0xD92D3F, 0xD92D3F)

public:
    // No default argument: Qt 6.4 would then build its own QML instance instead of calling create().
    MtJoinLook(const SettingsStore &settings, Appearance &(*appearance)(), QObject *parent);
    static MtJoinLook *create(QQmlEngine *, QJSEngine *);

    // The light or the dark value by the join screens' mode; a top byte is the opacity.
    QColor of(quint32 light, quint32 dark) const;

signals:
    void changed();

private:
    MtMode *m_mode;
};
