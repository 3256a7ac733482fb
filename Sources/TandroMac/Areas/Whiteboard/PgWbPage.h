#pragma once
// The whiteboards page as a view model over the whiteboard store: the list state (filter, sort,
// owner, search, grid or list), the shown boards as a list model, the templates, the page's
// messages, and the actions its cards and menus start. Main thread only.

#include "TdxField.h"

#include <QAbstractListModel>
#include <QPointer>
#include <qqmlintegration.h>

#include "PgWbList.h"

#include "PgWbStore.h"
#include "PgWbMenuRows.h"
#include "ShRowModel.h"
#include "TdxPropertySignals.h"


// The empty state of the list: its title and body, and whether it offers "New whiteboard".
struct PgWbEmpty
{
    Q_GADGET
    QML_VALUE_TYPE(pgWbEmpty)
    TDX_FIELD(QString, title, {})
    TDX_FIELD(QString, body, {})
    TDX_FIELD(bool, button, false)
    bool operator==(const PgWbEmpty &) const = default;
};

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
    // The boards' store; the view sets the shared one, tests their own.
    Q_PROPERTY(PgWbStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(PgWbBoards *boards READ boards CONSTANT)
    Q_PROPERTY(int filter READ filter NOTIFY filterChanged)
    Q_PROPERTY(int sort READ sort NOTIFY sortChanged)
    Q_PROPERTY(bool grid READ grid NOTIFY gridChanged)
    Q_PROPERTY(QString query READ query NOTIFY queryChanged)
    Q_PROPERTY(QString owner READ owner NOTIFY ownerChanged)
    Q_PROPERTY(QString filterTitle READ filterTitle NOTIFY filterTitleChanged)
    Q_PROPERTY(QString sortTitle READ sortTitle NOTIFY sortTitleChanged)
    // "All owners" and the owners listed under the filter: {key, name}.
    Q_PROPERTY(QAbstractItemModel *owners READ owners CONSTANT)
    // The sort and owner drop-downs: their menus with the current entry checked, and the owner
    // drop-down's title ("Search owner" while no listed owner is chosen).
    Q_PROPERTY(QAbstractItemModel *sortMenu READ sortMenu CONSTANT)
    Q_PROPERTY(QAbstractItemModel *ownerMenu READ ownerMenu CONSTANT)
    Q_PROPERTY(QString ownerTitle READ ownerTitle NOTIFY ownerTitleChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(bool editorOpen READ editorOpen NOTIFY editorOpenChanged)
    Q_PROPERTY(QString pageToast READ pageToast NOTIFY pageToastChanged)
    Q_PROPERTY(bool pageToastOk READ pageToastOk NOTIFY pageToastOkChanged)
    Q_PROPERTY(QString listToast READ listToast NOTIFY listToastChanged)
    Q_PROPERTY(PgWbEmpty empty READ empty NOTIFY emptyChanged)
    // {filter, title, symbol} of each filter, {sort, title} of each sort, {key, name} of each template.
    Q_PROPERTY(QAbstractItemModel *filters READ filters CONSTANT)
    Q_PROPERTY(QAbstractItemModel *sorts READ sorts CONSTANT)
    Q_PROPERTY(QAbstractItemModel *templates READ templates CONSTANT)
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
    // An owner ("" for all of them) or a template, by its key.
    struct NamedRow
    {
        QString id;
        QString name;
        QString key() const { return id; }
        static inline const ShRowFields<NamedRow> fields{{"key", &NamedRow::id}, {"name", &NamedRow::name}};
        bool operator==(const NamedRow &) const = default;
    };
    // A filter of the list (with its symbol) or a sort, by its number.
    struct FilterRow
    {
        int filter = 0;
        QString title;
        QString symbol;
        QString key() const { return QString::number(filter); }
        static inline const ShRowFields<FilterRow> fields{
            {"filter", &FilterRow::filter}, {"title", &FilterRow::title},
            {"symbol", &FilterRow::symbol}
        };
        bool operator==(const FilterRow &) const = default;
    };
    struct SortRow
    {
        int sort = 0;
        QString title;
        QString key() const { return QString::number(sort); }
        static inline const ShRowFields<SortRow> fields{
            {"sort", &SortRow::sort},
            {"title", &SortRow::title}
        };
        bool operator==(const SortRow &) const = default;
    };
    ShRowModel<NamedRow> *owners() const { return m_owners; }
    PgWbMenuRows::Model *sortMenu() const { return m_sortMenu; }
    PgWbMenuRows::Model *ownerMenu() const { return m_ownerMenu; }
    QString ownerTitle() const;
    int count() const { return m_boards.rowCount(); }
    bool loaded() const;
    bool editorOpen() const;
    QString pageToast() const;
    bool pageToastOk() const;
    QString listToast() const;
    PgWbEmpty empty() const;
    ShRowModel<FilterRow> *filters() const { return m_filters; }
    ShRowModel<SortRow> *sorts() const { return m_sorts; }
    ShRowModel<NamedRow> *templates() const { return m_templates; }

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
    // A board's action entries as they stand, in a new menu model the caller owns (QML takes it
    // over), and running one.
    Q_INVOKABLE QAbstractItemModel *menuEntries(const QString &boardId) const;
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
    void storeChanged();
    // After each store change; the properties that differ then signal on their own.
    void changed();
    TDX_PROPERTY_SIGNAL void filterChanged();
    TDX_PROPERTY_SIGNAL void sortChanged();
    TDX_PROPERTY_SIGNAL void gridChanged();
    TDX_PROPERTY_SIGNAL void queryChanged();
    TDX_PROPERTY_SIGNAL void ownerChanged();
    TDX_PROPERTY_SIGNAL void filterTitleChanged();
    TDX_PROPERTY_SIGNAL void sortTitleChanged();
    TDX_PROPERTY_SIGNAL void ownerTitleChanged();
    TDX_PROPERTY_SIGNAL void countChanged();
    TDX_PROPERTY_SIGNAL void loadedChanged();
    TDX_PROPERTY_SIGNAL void editorOpenChanged();
    TDX_PROPERTY_SIGNAL void pageToastChanged();
    TDX_PROPERTY_SIGNAL void pageToastOkChanged();
    TDX_PROPERTY_SIGNAL void listToastChanged();
    TDX_PROPERTY_SIGNAL void emptyChanged();
    void dialogsChanged();

private:
    void refresh();
    const PgWbMeta *find(const QString &id) const;
    // The drop-downs' rows from the list state.
    void fillMenus();
    QList<NamedRow> ownerRows() const;
    QList<PgWbMenuRow> sortMenuRows() const;
    QList<PgWbMenuRow> ownerMenuRows() const;

    QString m_renameId, m_renameOld, m_renameText, m_renameError;
    QString m_deleteId, m_deleteTitle;
    QString m_menuFor;

    QPointer<PgWbStore> m_store;
    QMetaObject::Connection m_link;
    PgWbBoards m_boards;
    ShRowModel<NamedRow> *m_owners = nullptr;
    PgWbMenuRows::Model *m_sortMenu = nullptr;
    PgWbMenuRows::Model *m_ownerMenu = nullptr;
    ShRowModel<FilterRow> *m_filters = nullptr;
    ShRowModel<SortRow> *m_sorts = nullptr;
    ShRowModel<NamedRow> *m_templates = nullptr;
    TdxPropertySignals m_propertySignals;
};
