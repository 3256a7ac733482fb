#pragma once
// The rows of a page's popup menu as its list draws them (PgLook::rowLook), made from the
// caller's plain entries and the icons flag, and made again when either changes. Rows keep
// their identity by id, so a changed check mark redraws only its row.

#include "PgMenuEntry.h"
#include "PgLook.h"
#include "ShRowModel.h"

#include <QJSValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>

class PgLook;

class PgMenuRows : public QObject
{
    Q_OBJECT
    // The rows as drawn, made from the entries in the look; none until the look is set.
    Q_PROPERTY(ShRowModelBase *rows READ rows CONSTANT)
    QML_ELEMENT
    // Plain objects: {id, title, checked, separator, danger, action, glyph, tint}.
    Q_PROPERTY(QJSValue entries READ entries WRITE setEntries NOTIFY entriesChanged)
    Q_PROPERTY(bool icons READ icons WRITE setIcons NOTIFY iconsChanged)
    Q_PROPERTY(PgLook *look READ look WRITE setLook NOTIFY lookChanged)

public:
    explicit PgMenuRows(QObject *parent = nullptr);

    QJSValue entries() const { return m_entries; }
    void setEntries(const QJSValue &entries);
    bool icons() const { return m_icons; }
    void setIcons(bool icons);
    PgLook *look() const { return m_look; }
    void setLook(PgLook *look);
    ShRowModel<PgMenuRowLook> *rows() const { return m_rows; }

    static QList<PgMenuEntry> fromJs(const QJSValue &entries);
    static QList<PgMenuRowLook> rowsFor(const PgLook &look, const QList<PgMenuEntry> &entries, bool icons);

signals:
    void entriesChanged();
    void iconsChanged();
    void lookChanged();

private:
    void rebuild();

    QJSValue m_entries;
    bool m_icons = false;
    QPointer<PgLook> m_look;
    ShRowModel<PgMenuRowLook> *m_rows;
};
