/*
 * Turns the whiteboard store's state into what the page shows and the page's clicks into calls on
 * the store. The list state lives in the store: setters write it there and publish, and the
 * store's changed signal leads to refresh, which rebuilds the board rows and drop-downs and then
 * emits changed. Only the open menu and the rename and delete dialogs are kept here, and they
 * share one signal, dialogsChanged. Choosing a menu entry either calls the store at once or opens
 * a dialog, whose confirm method makes the call later. The store may be absent, in which case
 * getters fall back to defaults and actions do nothing.
 */
#include "PgWbPage.h"

#include "PgWbEditor.h"
#include "PgWbMenuRows.h"
#include "PgWbStore.h"
#include "PgWbTemplates.h"

namespace {

using PgWbMenuRows::entry;

// The rows of the filters, sorts and templates, which never change.
QList<PgWbPage::FilterRow> filterRows()
{
    // Indexed by filter number, so the order must match PgWbList::filterName and there must be a
    // symbol for each of the kFilters filters.
    static const QStringList symbols = {QStringLiteral("display"), QStringLiteral("clock.arrow.circlepath"),
                                        QStringLiteral("person"),  QStringLiteral("person.2"),
                                        QStringLiteral("star"),    QStringLiteral("trash")};
    QList<PgWbPage::FilterRow> out;
    for (int i = 0; i < PgWbList::kFilters; ++i)
        out << PgWbPage::FilterRow{i, PgWbList::filterName(i), symbols[i]};
    return out;
}

QList<PgWbPage::SortRow> sortRows()
{
    QList<PgWbPage::SortRow> out;
    for (int i = 0; i < PgWbList::kSorts; ++i)
        out << PgWbPage::SortRow{i, PgWbList::sortName(i)};
    return out;
}

QList<PgWbPage::NamedRow> templateRows()
{
    QList<PgWbPage::NamedRow> out;
    // The rows appear in this order. The key is what create passes on to the store's openEditor.
    for (const char *key : {"blank", "kanban", "brainstorm", "lesson", "flowchart", "weekly"}) {
        const QString k = QString::fromLatin1(key);
        out << PgWbPage::NamedRow{k, PgWbTemplates::name(k)};
    }
    return out;
}

} // namespace

int PgWbBoards::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant PgWbBoards::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const PgWbMeta &m = m_items.at(index.row()).meta;
    switch (role) {
    case IdRole:
        return m.id;
    case TitleRole:
        return m.title.isEmpty() ? QStringLiteral("Untitled whiteboard") : m.title;
    case OwnerRole:
        return m.ownerName;
    case ModifiedRole:
        return PgWbList::modifiedLine(m);
    case StarredRole:
        return m.starred;
    case TrashedRole:
        return m.trashed;
    case MineRole:
        return m.mine;
    case StampRole:
        return m.updatedAt;
    case ThumbRole:
        return m.thumb;
    default:
        return {};
    }
}

// These names are what QML delegates bind to, so renaming one here breaks them without a compile
// error.
QHash<int, QByteArray> PgWbBoards::roleNames() const
{
    return {
        {IdRole, "boardId"},      {TitleRole, "title"},     {OwnerRole, "ownerName"}, {ModifiedRole, "modifiedLine"},
        {StarredRole, "starred"}, {TrashedRole, "trashed"}, {MineRole, "mine"},       {StampRole, "stamp"},
        {ThumbRole, "thumb"}};
}

// Picks the smallest signal that fits: none for equal lists, dataChanged for the same boards in
// the same order, and a full reset for anything added, removed or moved. A reset makes views
// rebuild their rows, so a mere change of title or star avoids it.
void PgWbBoards::set(const QList<PgWbItem> &items)
{
    // Only `meta` is compared, so a difference elsewhere in an item does not update the rows.
    const bool same = items.size() == m_items.size() &&
                      std::equal(items.begin(), items.end(), m_items.begin(),
                                 [](const PgWbItem &a, const PgWbItem &b) { return a.meta == b.meta; });
    if (same)
        return;
    // Same boards in the same order: only the rows' contents changed.
    const bool sameRows = items.size() == m_items.size() &&
                          std::equal(items.begin(), items.end(), m_items.begin(),
                                     [](const PgWbItem &a, const PgWbItem &b) { return a.meta.id == b.meta.id; });
    if (sameRows) {
        m_items = items;
        // The last index is valid because the list cannot be empty here: two empty lists count as
        // equal and have already returned.
        emit dataChanged(index(0), index(int(m_items.size()) - 1));
        return;
    }
    beginResetModel();
    m_items = items;
    endResetModel();
}

// Filters, sorts and templates are filled once, here. The menus are filled too, although there is
// no store yet, so the owner list holds "All owners" from the start.
PgWbPage::PgWbPage(QObject *parent)
    : QObject(parent)
    , m_owners(new ShRowModel<NamedRow>(this))
    , m_sortMenu(new PgWbMenuRows::Model(this))
    , m_ownerMenu(new PgWbMenuRows::Model(this))
    , m_filters(new ShRowModel<FilterRow>(this))
    , m_sorts(new ShRowModel<SortRow>(this))
    , m_templates(new ShRowModel<NamedRow>(this))
{
    m_filters->setRows(filterRows());
    m_sorts->setRows(sortRows());
    m_templates->setRows(templateRows());
    fillMenus();
    m_propertySignals.follow(this);
}

void PgWbPage::setStore(PgWbStore *store)
{
    if (store == m_store)
        return;
    // The old store's link goes first, or its changes would go on refreshing this page.
    // Disconnecting the empty connection of the first call does no harm.
    disconnect(m_link);
    m_store = store;
    if (m_store)
        m_link = connect(m_store, &PgWbStore::changed, this, &PgWbPage::refresh);
    emit storeChanged();
    refresh();
}

// The boards and menus are brought up to date before changed is emitted, so whoever reacts to it
// reads a count and rows that match the new state.
void PgWbPage::refresh()
{
    if (m_store)
        m_boards.set(PgWbList::items(m_store->wbList(), m_store->listFilter(), m_store->listSort(),
                                     m_store->listOwner(), m_store->listQuery()));
    fillMenus();
    emit changed();
}

void PgWbPage::fillMenus()
{
    m_owners->setRows(ownerRows());
    m_sortMenu->setRows(sortMenuRows());
    m_ownerMenu->setRows(ownerMenuRows());
}

int PgWbPage::filter() const
{
    return m_store ? m_store->listFilter() : 0;
}

int PgWbPage::sort() const
{
    return m_store ? m_store->listSort() : 0;
}

// Without a store the page shows the grid; this getter and pageToastOk are the two that fall back
// to true.
bool PgWbPage::grid() const
{
    return !m_store || m_store->listGrid();
}

QString PgWbPage::query() const
{
    return m_store ? m_store->listQuery() : QString();
}

QString PgWbPage::owner() const
{
    return m_store ? m_store->listOwner() : QString();
}

QString PgWbPage::filterTitle() const
{
    return PgWbList::filterName(filter());
}

QString PgWbPage::sortTitle() const
{
    return PgWbList::sortName(sort());
}

// The first row has an empty key, and an empty owner is also what empty takes as no owner chosen,
// so picking "All owners" lifts the restriction.
QList<PgWbPage::NamedRow> PgWbPage::ownerRows() const
{
    QList<NamedRow> out{{QString(), QStringLiteral("All owners")}};
    if (m_store) {
        for (const auto &[key, name] : PgWbList::owners(m_store->wbList(), m_store->listFilter()))
            out << NamedRow{key, name};
    }
    return out;
}

bool PgWbPage::loaded() const
{
    return m_store && m_store->listLoaded();
}

bool PgWbPage::editorOpen() const
{
    return m_store && m_store->open();
}

QString PgWbPage::pageToast() const
{
    return m_store ? m_store->pageToast() : QString();
}

bool PgWbPage::pageToastOk() const
{
    return !m_store || m_store->pageToastOk();
}

QString PgWbPage::listToast() const
{
    return m_store ? m_store->listToast() : QString();
}

// The first reason that applies wins: a search text, then a chosen owner, then the filter.
// Searching within an owner's boards therefore speaks of the search.
PgWbEmpty PgWbPage::empty() const
{
    struct Rule
    {
        const char *title, *body;
        bool button;
    };
    // Row 0 is for a chosen owner, row 1 for the trash, rows 2 to 5 for the filters 1 to 4, and
    // row 6 for everything else. Reordering the rows means changing the choice below as well.
    static const Rule rules[] = {
        {"No whiteboards from this owner", "Choose \u201CAll owners\u201D under Search owner to see every whiteboard.",
         false},
        {"Trash is empty", "Whiteboards you move to trash appear here. You can restore them or delete them forever.",
         false},
        {"No recent whiteboards", "Whiteboards you open or edit appear here for 30 days.", false},
        {"You have no whiteboards yet", "Create one to plan a lesson, brainstorm or teach visually.", true},
        {"Nothing shared with you yet", "Whiteboards other people share with you appear here.", false},
        {"No starred whiteboards", "Star a whiteboard to find it here quickly.", false},
        {"No whiteboards yet", "Create a whiteboard to plan a lesson, brainstorm or teach visually.", true}};
    const auto out = [](const QString &title, const QString &body, bool button) {
        return PgWbEmpty{title, body, button};
    };
    if (!query().isEmpty())
        return out(QStringLiteral("No results for \u201C") + query() + QStringLiteral("\u201D"),
                   QStringLiteral("Try a different name, or press Enter to search all whiteboards."), false);
    const int f = filter();
    // Filter 3 gives rules[1 + 3], "Nothing shared with you yet"; filter 5 is above 4 and gives
    // the trash text; filter 0 falls through to rules[6].
    const Rule &r = !owner().isEmpty() ? rules[0] : f > 4 ? rules[1] : f >= 1 && f <= 4 ? rules[1 + f] : rules[6];
    return out(QString::fromUtf8(r.title), QString::fromUtf8(r.body), r.button);
}

void PgWbPage::appear()
{
    if (m_store && !m_store->listLoaded() && !m_store->listLoadAsked()) {
        // Marked as asked before the load starts, so coming on screen again while the list is
        // still on its way does not start a second load.
        m_store->setListLoadAsked();
        m_store->listLoad();
    }
}

void PgWbPage::setFilter(int i)
{
    if (!m_store || i == m_store->listFilter())
        return;
    // Numbers out of range go to the nearest end: -3 becomes 0, and kFilters becomes kFilters - 1.
    m_store->setListFilter(std::clamp(i, 0, PgWbList::kFilters - 1));
    // The owners on offer depend on the filter, so an owner chosen under the old one may not be
    // listed under the new one and would leave the page empty.
    m_store->setListOwner({});
    m_store->publish();
    m_store->listLoad();
}

// Nothing is loaded: refresh passes the sort to PgWbList::items together with the boards already
// held.
void PgWbPage::setSort(int i)
{
    if (!m_store)
        return;
    m_store->setListSort(std::clamp(i, 0, PgWbList::kSorts - 1));
    m_store->publish();
}

void PgWbPage::setGrid(bool on)
{
    if (!m_store || m_store->listGrid() == on)
        return;
    m_store->setListGrid(on);
    m_store->publish();
}

void PgWbPage::setOwner(const QString &key)
{
    if (!m_store)
        return;
    m_store->setListOwner(key);
    m_store->publish();
}

// Runs as the text changes and only narrows the boards at hand; submitQuery is the one that also
// asks for a load.
void PgWbPage::setQuery(const QString &text)
{
    if (!m_store || text == m_store->listQuery())
        return;
    m_store->setListQuery(text);
    m_store->publish();
}

// There is no check for an unchanged text, because setQuery has usually stored it already and
// Enter must still start the load.
void PgWbPage::submitQuery(const QString &text)
{
    if (!m_store)
        return;
    m_store->setListQuery(text);
    m_store->publish();
    m_store->listLoad();
}

void PgWbPage::openBoard(const QString &id)
{
    if (!m_store || id.isEmpty())
        return;
    // The list's menus go with the list; coming back starts with none open.
    setMenuFor(QString());
    // An id with no template opens an existing board; create does the reverse, with an empty id
    // and a template key.
    m_store->openEditor(id, QString());
}

void PgWbPage::activate(const QString &id)
{
    const PgWbMeta *m = find(id);
    if (!m)
        return;
    if (m->trashed)
        setMenuFor(m->id);
    else
        openBoard(m->id);
}

// Setting another id moves the one open menu to that board, and an empty id closes it.
void PgWbPage::setMenuFor(const QString &id)
{
    if (id == m_menuFor)
        return;
    m_menuFor = id;
    emit dialogsChanged();
}

void PgWbPage::create(const QString &templateKey)
{
    if (!m_store)
        return;
    setMenuFor(QString());
    m_store->openEditor(QString(), templateKey);
}

// Passes the action on as it is, "delete" included. The question before deleting is asked only on
// the way through choose.
void PgWbPage::act(const QString &id, const QString &action)
{
    if (m_store)
        m_store->action(id, action);
}

void PgWbPage::copyLink(const QString &id)
{
    if (!m_store || id.isEmpty())
        return;
    m_store->copy(PgWbEditor::link(id));
    m_store->toastList(QStringLiteral("Link copied"));
}

// The result points into the store's list and is good only until that list changes. Copy what is
// needed before calling anything that may change it.
const PgWbMeta *PgWbPage::find(const QString &id) const
{
    if (!m_store)
        return nullptr;
    for (const PgWbMeta &m : m_store->wbList()) {
        if (m.id == id)
            return &m;
    }
    return nullptr;
}

QAbstractItemModel *PgWbPage::menuEntries(const QString &boardId) const
{
    // Created without a parent, since the caller takes it over. An unknown board gives an empty
    // menu and not null.
    auto *menu = new PgWbMenuRows::Model;
    const PgWbMeta *m = find(boardId);
    if (!m)
        return menu;
    if (m->trashed) {
        // The ids are what choose receives. They must agree with its branch for boards in the
        // trash, where 2 means delete forever; in the other menu 2 means duplicate.
        menu->setRows({entry(0, QStringLiteral("Restore"), QStringLiteral("arrow.uturn.backward")),
                       PgWbMenuRows::separator(1),
                       entry(2, QStringLiteral("Delete forever"), QStringLiteral("trash"), true)});
        return menu;
    }
    QList<PgWbMenuRow> out = {entry(0, QStringLiteral("Open"), QStringLiteral("arrow.up.right.square")),
                        entry(1, QStringLiteral("Rename"), QStringLiteral("pencil")),
                        entry(2, QStringLiteral("Duplicate"), QStringLiteral("doc.on.doc")),
                        m->starred ? entry(3, QStringLiteral("Unstar"), QStringLiteral("star.fill"))
                                   : entry(3, QStringLiteral("Star"), QStringLiteral("star")),
                        entry(4, QStringLiteral("Copy link"), QStringLiteral("link"))};
    // A board that is not the user's own ends at entry 4, with neither the separator nor the trash
    // entry.
    if (m->mine)
        out << PgWbMenuRows::separator(5) << entry(6, QStringLiteral("Move to trash"), QStringLiteral("trash"), true);
    menu->setRows(out);
    return menu;
}

// The same id means different things in and out of the trash, so the board's present state is
// looked up first. Ids that fit no entry, such as those of the separators, do nothing.
void PgWbPage::choose(const QString &boardId, int id)
{
    const PgWbMeta *m = find(boardId);
    if (!m || !m_store)
        return;
    // A copy, because the calls below may change the store's list and leave `m` dangling.
    const PgWbMeta board = *m;
    if (board.trashed) {
        if (id == 0)
            m_store->action(board.id, QStringLiteral("restore"));
        else if (id == 2) {
            // Only opens the dialog; the store hears of it in confirmDelete. The title is kept
            // along with the id so that the question keeps its wording if the list changes
            // meanwhile.
            m_deleteId = board.id;
            m_deleteTitle = board.title;
            emit dialogsChanged();
        }
        return;
    }
    switch (id) {
    case 0:
        openBoard(board.id);
        break;
    case 1:
        // The old title is remembered so that confirmRename can tell whether anything changed. The
        // error of an earlier attempt is cleared, and all of it is announced by a single signal.
        m_renameOld = m_renameText = board.title;
        m_renameError.clear();
        m_renameId = board.id;
        emit dialogsChanged();
        break;
    case 2:
        m_store->action(board.id, QStringLiteral("duplicate"));
        break;
    case 3:
        m_store->action(board.id, board.starred ? QStringLiteral("unstar") : QStringLiteral("star"));
        break;
    case 4:
        copyLink(board.id);
        break;
    case 6:
        // Checked again here, as the menu may have been built before the board's state changed.
        if (board.mine)
            m_store->action(board.id, QStringLiteral("trash"));
        break;
    default:
        break;
    }
}

void PgWbPage::setRenameText(const QString &text)
{
    // Cuts at 200 UTF-16 units. When the unit at 199 is the first half of a surrogate pair, 201
    // are kept so that the character is not split; a text of 250 plain letters gives 200.
    const QString cut = text.size() > 200 ? text.left(text.at(199).isHighSurrogate() ? 201 : 200) : text;
    // A field holding more than the cut is told again even when the cut itself is unchanged.
    if (cut == m_renameText && cut == text)
        return;
    m_renameText = cut;
    emit dialogsChanged();
}

// Does nothing when no rename is open, so a second confirm cannot send the rename twice.
void PgWbPage::confirmRename()
{
    if (m_renameId.isEmpty())
        return;
    const QString next = m_renameText.trimmed();
    // A title of blanks only counts as empty. The id stays set, so the dialog remains open with
    // the error shown.
    if (next.isEmpty()) {
        m_renameError = QStringLiteral("Enter a name.");
        emit dialogsChanged();
        return;
    }
    // The id is copied and cleared before the store is called, so the dialog is already closed by
    // the time the action takes effect.
    const QString id = m_renameId;
    m_renameId.clear();
    emit dialogsChanged();
    // An unchanged name just closes the dialog. The comparison uses the trimmed text, so an old
    // title with blanks around it is renamed even when left untouched.
    if (next != m_renameOld && m_store)
        m_store->action(id, QStringLiteral("rename:") + next);
}

void PgWbPage::cancelRename()
{
    // Clearing the id is enough to close the dialog; the text and error left behind are set afresh
    // when choose opens the next one.
    m_renameId.clear();
    emit dialogsChanged();
}

QString PgWbPage::deleteText() const
{
    const QString title = m_deleteTitle.isEmpty() ? QStringLiteral("Untitled whiteboard") : m_deleteTitle;
    return QStringLiteral("\u201C") + title +
           QStringLiteral("\u201D will be deleted for everyone. This cannot be undone.");
}

// Follows confirmRename: take the id, close the dialog, then act. Without a store the dialog still
// closes.
void PgWbPage::confirmDelete()
{
    if (m_deleteId.isEmpty())
        return;
    const QString id = m_deleteId;
    m_deleteId.clear();
    emit dialogsChanged();
    if (m_store)
        m_store->action(id, QStringLiteral("delete"));
}

void PgWbPage::cancelDelete()
{
    // The store has not been told anything yet, so forgetting the id is the whole of cancelling.
    m_deleteId.clear();
    emit dialogsChanged();
}
