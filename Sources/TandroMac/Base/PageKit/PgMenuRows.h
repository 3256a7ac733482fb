#pragma once
// The rows of a page's popup menu as its list draws them (PgLook::rowLook), made from the
// caller's plain entries and the icons flag, and made again when either changes. Rows keep
// their identity by id, so a changed check mark redraws only its row.

#include "PgMenuEntry.h"
#include "ShListModel.h"

#include <QJSValue>
#include <QList>
#include <QObject>
#include <QQmlEngine>

class PgMenuRows : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Plain objects: {id, title, checked, separator, danger, action, glyph, tint}.
    Q_PROPERTY(QJSValue entries READ entries WRITE setEntries NOTIFY entriesChanged)
    Q_PROPERTY(bool icons READ icons WRITE setIcons NOTIFY iconsChanged)
    Q_PROPERTY(ShListModel *rows READ rows CONSTANT)

public:
    explicit PgMenuRows(QObject *parent = nullptr);

    QJSValue entries() const { return m_entries; }
    void setEntries(const QJSValue &entries);
    bool icons() const { return m_icons; }
    void setIcons(bool icons);
    ShListModel *rows() const { return m_rows; }

    static QList<PgMenuEntry> fromJs(const QJSValue &entries);
    static QList<QVariantMap> rowsFor(const QList<PgMenuEntry> &entries, bool icons);

signals:
    void entriesChanged();
    void iconsChanged();

private:
    void rebuild();

    QJSValue m_entries;
    bool m_icons = false;
    ShListModel *m_rows;
};
