#pragma once
// What the account rows and the confirmation cards show: a saved account's display text,
// initial, avatar address, tooltips and spoken labels, the cards' explanations, and their
// colours and sizes by the shell's dark flag and the pointer.

#include "ShRowFields.h"
#include "ShAccountSizes.h"

#include "ShSavedAccount.h"
#include "TdxRoles.h"

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QUrl>
#include <QVariantMap>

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

    // A saved account as the list shows it, `current` for the signed-in one; the token stays out.
    struct AccountRow
    {
        QString email;
        QString name;
        QString avatarUrl;
        bool current = false;
        QString key() const { return email; }
        static inline const ShRowFields<AccountRow> fields{
            {"email", &AccountRow::email},
            {"name", &AccountRow::name},
            {"avatarUrl", &AccountRow::avatarUrl},
            {"current", &AccountRow::current}
        };
        bool operator==(const AccountRow &) const = default;
    };
    static AccountRow rowAccount(const ShSavedAccount &account, bool current);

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
