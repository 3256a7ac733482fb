#pragma once
// The whiteboards page as a view model over the whiteboard store: the list state (filter, sort,
// owner, search, grid or list), the shown boards as a list model, the templates, the page's
// messages, and the actions its cards and menus start. Main thread only.

#include <QAbstractListModel>
#include <QPointer>
#include <QVariantList>
#include <qqmlintegration.h>

#include "PgWbList.h"

#include "PgWbStore.h"

class PgWbBoards : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Roles {
        IdRole = Qt::UserRole + 1,
        TitleRole,
        OwnerRole,
        ModifiedRole,
        StarredRole,
        TrashedRole,
        MineRole,
        StampRole,
        ThumbRole
    };
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void set(const QList<PgWbItem> &items);
    const QList<PgWbItem> &items() const { return m_items; }

private:
    QList<PgWbItem> m_items;
};

class PgWbPage : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PgWbBoards *boards READ boards CONSTANT)
    Q_PROPERTY(int filter READ filter NOTIFY changed)
    Q_PROPERTY(int sort READ sort NOTIFY changed)
    Q_PROPERTY(bool grid READ grid NOTIFY changed)
    Q_PROPERTY(QString query READ query NOTIFY changed)
    Q_PROPERTY(QString owner READ owner NOTIFY changed)
    Q_PROPERTY(QString filterTitle READ filterTitle NOTIFY changed)
    Q_PROPERTY(QString sortTitle READ sortTitle NOTIFY changed)
    Q_PROPERTY(QVariantList owners READ owners NOTIFY changed)
    // The sort and owner drop-downs: their menus with the current entry checked, and the owner
    // drop-down's title ("Search owner" while no listed owner is chosen).
    Q_PROPERTY(QVariantList sortMenu READ sortMenu NOTIFY changed)
    Q_PROPERTY(QVariantList ownerMenu READ ownerMenu NOTIFY changed)
    Q_PROPERTY(QString ownerTitle READ ownerTitle NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool editorOpen READ editorOpen NOTIFY changed)
    Q_PROPERTY(QString pageToast READ pageToast NOTIFY changed)
    Q_PROPERTY(bool pageToastOk READ pageToastOk NOTIFY changed)
    Q_PROPERTY(QString listToast READ listToast NOTIFY changed)
    Q_PROPERTY(QVariantMap empty READ empty NOTIFY changed)
    Q_PROPERTY(QVariantList filters READ filters CONSTANT)
    Q_PROPERTY(QVariantList sorts READ sorts CONSTANT)
    Q_PROPERTY(QVariantList templates READ templates CONSTANT)
    // The rename and delete-forever dialogs: shown while their board id is not empty.
    Q_PROPERTY(QString renameId READ renameId NOTIFY dialogsChanged)
    Q_PROPERTY(QString renameText READ renameText WRITE setRenameText NOTIFY dialogsChanged)
    Q_PROPERTY(QString renameError READ renameError NOTIFY dialogsChanged)
    Q_PROPERTY(QString deleteId READ deleteId NOTIFY dialogsChanged)
    Q_PROPERTY(QString deleteText READ deleteText NOTIFY dialogsChanged)
    // The board whose action menu is open, empty for none: at most one menu at a time.
    Q_PROPERTY(QString menuFor READ menuFor WRITE setMenuFor NOTIFY dialogsChanged)

public:
    explicit PgWbPage(QObject *parent = nullptr);
    void setStore(PgWbStore *store);
    PgWbStore *store() const { return m_store; }

    PgWbBoards *boards() { return &m_boards; }
    int filter() const;
    int sort() const;
    bool grid() const;
    QString query() const;
    QString owner() const;
    QString filterTitle() const;
    QString sortTitle() const;
    QVariantList owners() const;
    QVariantList sortMenu() const;
    QVariantList ownerMenu() const;
    QString ownerTitle() const;
    int count() const { return m_boards.rowCount(); }
    bool loaded() const;
    bool editorOpen() const;
    QString pageToast() const;
    bool pageToastOk() const;
    QString listToast() const;
    // The empty state: title, body, and whether it offers "New whiteboard".
    QVariantMap empty() const;
    QVariantList filters() const;
    QVariantList sorts() const;
    QVariantList templates() const;

    // The page came on screen: the first load, once.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void setFilter(int i);
    Q_INVOKABLE void setSort(int i);
    Q_INVOKABLE void setGrid(bool on);
    Q_INVOKABLE void setOwner(const QString &key);
    // An entry of the sort or owner menu chosen, by its id.
    Q_INVOKABLE void chooseSort(int id);
    Q_INVOKABLE void chooseOwner(int id);
    Q_INVOKABLE static int gridColumns(double width) { return PgWbList::gridColumns(width); }
    Q_INVOKABLE void setQuery(const QString &text);
    Q_INVOKABLE void submitQuery(const QString &text);
    Q_INVOKABLE void openBoard(const QString &id);
    // A card or row clicked, or Return, Enter or Space on it: a board in the trash cannot be
    // opened, so it offers its actions instead.
    Q_INVOKABLE void activate(const QString &id);
    Q_INVOKABLE void create(const QString &templateKey);
    // star, unstar, trash, restore, delete, duplicate, or "rename:" and the new title.
    Q_INVOKABLE void act(const QString &id, const QString &action);
    Q_INVOKABLE void copyLink(const QString &id);
    // A board's action entries {id, title, symbol, danger, separator, disabled}, and running one.
    Q_INVOKABLE QVariantList menuEntries(const QString &boardId) const;
    Q_INVOKABLE void choose(const QString &boardId, int entry);
    Q_INVOKABLE void confirmRename();
    Q_INVOKABLE void cancelRename();
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void cancelDelete();

    QString renameId() const { return m_renameId; }
    QString renameText() const { return m_renameText; }
    void setRenameText(const QString &text);
    QString renameError() const { return m_renameError; }
    QString deleteId() const { return m_deleteId; }
    QString deleteText() const;
    QString menuFor() const { return m_menuFor; }
    void setMenuFor(const QString &id);

signals:
    void changed();
    void dialogsChanged();

private:
    void refresh();
    const PgWbMeta *find(const QString &id) const;

    QString m_renameId, m_renameOld, m_renameText, m_renameError;
    QString m_deleteId, m_deleteTitle;
    QString m_menuFor;

    QPointer<PgWbStore> m_store;
    QMetaObject::Connection m_link;
    PgWbBoards m_boards;
};
