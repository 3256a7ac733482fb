#pragma once
// What the account rows and the confirmation cards show: a saved account's display text,
// initial, avatar address, tooltips and spoken labels, the cards' explanations, and their
// colours and sizes by the shell's dark flag and the pointer.

#include "ShSavedAccount.h"
#include "TdxRoles.h"

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QUrl>
#include <QVariantMap>

// An account row, in points; the remove control's veil and disabled are opacities.
struct ShAccountRowSizes
{
    Q_GADGET
    QML_VALUE_TYPE(shAccountRowSizes)
    Q_PROPERTY(qreal height MEMBER height)
    Q_PROPERTY(qreal padLeading MEMBER padLeading)
    Q_PROPERTY(qreal padTrailing MEMBER padTrailing)
    Q_PROPERTY(qreal avatar MEMBER avatar)
    Q_PROPERTY(qreal avatarRadius MEMBER avatarRadius)
    Q_PROPERTY(qreal initialSize MEMBER initialSize)
    Q_PROPERTY(qreal textLeading MEMBER textLeading)
    Q_PROPERTY(qreal textTrailing MEMBER textTrailing)
    Q_PROPERTY(qreal trailingBox MEMBER trailingBox)
    Q_PROPERTY(qreal trailingInset MEMBER trailingInset)
    Q_PROPERTY(qreal nameSize MEMBER nameSize)
    Q_PROPERTY(qreal emailSize MEMBER emailSize)
    Q_PROPERTY(qreal checkSize MEMBER checkSize)
    Q_PROPERTY(qreal removeSize MEMBER removeSize)
    Q_PROPERTY(qreal removeRadius MEMBER removeRadius)
    Q_PROPERTY(qreal removeHover MEMBER removeHover)
    Q_PROPERTY(qreal removePress MEMBER removePress)
    Q_PROPERTY(qreal disabledOpacity MEMBER disabledOpacity)

public:
    qreal height = 48;
    qreal padLeading = 16;
    qreal padTrailing = 10;
    qreal avatar = 28;
    qreal avatarRadius = 6;
    qreal initialSize = 13;
    qreal textLeading = 12;
    qreal textTrailing = 8;
    qreal trailingBox = 24;
    qreal trailingInset = 10;
    qreal nameSize = 14;
    qreal emailSize = 13;
    qreal checkSize = 16;
    qreal removeSize = 10;
    qreal removeRadius = 4;
    qreal removeHover = 0.25;
    qreal removePress = 0.35;
    qreal disabledOpacity = 0.4;
};

// The confirmation card, in points; hover, press and disabled are opacities.
struct ShConfirmCardSizes
{
    Q_GADGET
    QML_VALUE_TYPE(shConfirmCardSizes)
    Q_PROPERTY(qreal spacing MEMBER spacing)
    Q_PROPERTY(qreal titleSize MEMBER titleSize)
    Q_PROPERTY(qreal wordsSize MEMBER wordsSize)
    Q_PROPERTY(qreal buttonSpacing MEMBER buttonSpacing)
    Q_PROPERTY(qreal buttonText MEMBER buttonText)
    Q_PROPERTY(qreal padH MEMBER padH)
    Q_PROPERTY(qreal padV MEMBER padV)
    Q_PROPERTY(qreal edgeWidth MEMBER edgeWidth)
    Q_PROPERTY(qreal hover MEMBER hover)
    Q_PROPERTY(qreal press MEMBER press)
    Q_PROPERTY(qreal disabledOpacity MEMBER disabledOpacity)
    Q_PROPERTY(qreal signOutWidth MEMBER signOutWidth)
    Q_PROPERTY(qreal removeWidth MEMBER removeWidth)

public:
    qreal spacing = 10;
    qreal titleSize = 15;
    qreal wordsSize = 13;
    qreal buttonSpacing = 8;
    qreal buttonText = 14;
    qreal padH = 14;
    qreal padV = 4;
    qreal edgeWidth = 1;
    qreal hover = 0.07;
    qreal press = 0.14;
    qreal disabledOpacity = 0.4;
    qreal signOutWidth = 270;
    qreal removeWidth = 280;
};

class ShAccountLook : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(ShAccountRowSizes row READ row CONSTANT)
    Q_PROPERTY(ShConfirmCardSizes card READ card CONSTANT)
    Q_PROPERTY(QString removeTip READ removeTip CONSTANT)

public:
    static inline const QString kRemoveTip = QStringLiteral("Remove this account from the list");

    explicit ShAccountLook(QObject *parent = nullptr);

    // A saved account as a row shows it: {"email", "name", "avatarUrl"}; the token stays out.
    static QVariantMap rowAccount(const ShSavedAccount &account);

    // The name, or the e-mail when the name is empty.
    Q_INVOKABLE static QString displayText(const QString &name, const QString &email);
    // The display text's first character upper-cased; "?" when it is empty.
    Q_INVOKABLE static QString initial(const QString &display);
    // The e-mail shows as a second line only when it differs from the display text.
    Q_INVOKABLE static bool showsEmail(const QString &display, const QString &email) { return display != email; }
    // The picture's address, made absolute against the service; empty when there is none.
    Q_INVOKABLE static QUrl avatarSource(const QString &avatarUrl);
    // The signed-in account: its address matches the signed-in one, `me`, in any letter case.
    static bool isCurrent(const QString &email, const QString &me);
    Q_INVOKABLE static QString rowTip(const QString &email, bool current);
    Q_INVOKABLE static QString rowLabel(const QString &display, const QString &email, bool current);
    Q_INVOKABLE static QString removeLabel(const QString &display);

    static QColor inkFor(bool over, bool dark);
    Q_INVOKABLE static QColor ink(bool over);
    Q_INVOKABLE static QColor emailInk(bool over);
    Q_INVOKABLE static QColor rowFill(bool over);
    Q_INVOKABLE static QColor checkInk(bool over);
    // The avatar's initial, and the remove control's veil and mark.
    Q_INVOKABLE static QColor initialInk() { return TdxRoles::accountHoverInk(); }
    Q_INVOKABLE static QColor removeInk() { return TdxRoles::accountHoverInk(); }
    static QString removeTip() { return kRemoveTip; }

    // For the sign-out card: `me` signs out and `next` takes over.
    Q_INVOKABLE static QString signOutWords(const QString &me, const QString &next);
    Q_INVOKABLE static QString removeWords(const QString &email, const QString &name);

    enum CardRole { Title, Words, CancelFill, CancelInk, CancelEdge, CardVeil };
    Q_ENUM(CardRole)
    static QColor cardColorFor(CardRole role, bool dark);
    Q_INVOKABLE static QColor cardColor(int role);

    static ShAccountRowSizes row() { return {}; }
    static ShConfirmCardSizes card() { return {}; }
};
