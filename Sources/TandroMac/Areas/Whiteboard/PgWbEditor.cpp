/*
 * Puts a whiteboard store into the form the view shows: labels, flags, menu rows and palettes, and
 * turns the view's choices back into store calls. The getters read the store at the time of the
 * call, so besides the menu and palette models only the rename draft is kept here. `use` is the
 * one place that swaps the store and relays its change signal as `changed`, which in turn rebuilds
 * the board menu. The store may be null at any time, and then getters give a default and actions
 * do nothing.
 */
#include "PgWbEditor.h"

#include "PgWb.h"
#include "PgWbMenuRows.h"
#include "PgWbStore.h"
#include "PgWbTemplates.h"

#include "PgWeb.h"
#include "TdxArt.h"

#include "ShText.h"
#include <QTimer>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

namespace {

// Must stay in ascending order: zooming in takes the first step above the current zoom, zooming
// out scans from the back for the first one below. The ends equal the limits 0.1 and 4 written out
// in those two methods.
constexpr std::array<double, 10> kSteps = {0.1, 0.25, 0.5, 0.75, 1, 1.25, 1.5, 2, 3, 4};
// The position of a key fixes its menu id: index i becomes id 8 + i, so "lesson" at index 3 is id
// 11. `choose` subtracts the 8 again to find the key.
const QStringList kTemplateKeys = {QStringLiteral("blank"),  QStringLiteral("kanban"),    QStringLiteral("brainstorm"),
                                   QStringLiteral("lesson"), QStringLiteral("flowchart"), QStringLiteral("weekly")};

using PgWbMenuRows::entry;

QList<PgWbMenuRow> insertRows()
{
    // These ids are what `choose` tests for the "insert" menu, so both places change together. The
    // separator 6 and the heading 7 match no branch there.
    QList<PgWbMenuRow> out = {
        entry(0, QStringLiteral("Sticky note"), QStringLiteral("note.text")),
        entry(1, QStringLiteral("Text"), QStringLiteral("textformat")),
        entry(2, QStringLiteral("Rectangle"), QStringLiteral("square")),
        entry(3, QStringLiteral("Ellipse"), QStringLiteral("circle")),
        entry(4, QStringLiteral("Arrow"), QStringLiteral("arrow.right")),
        entry(5, QStringLiteral("Connector"), QStringLiteral("arrow.triangle.branch")),
        PgWbMenuRows::separator(6),
        entry(7, QStringLiteral("New whiteboard from template"), QStringLiteral("square.grid.2x2"), false, true)};
    for (int i = 0; i < kTemplateKeys.size(); ++i) {
        PgWbMenuRow row = entry(8 + i, QStringLiteral("    ") + PgWbTemplates::name(kTemplateKeys[i]), QString());
        row.templateKey = kTemplateKeys[i];
        out << row;
    }
    return out;
}

} // namespace

PgWbEditor::PgWbEditor(QObject *parent)
    : QObject(parent)
    , m_menuItems(new PgWbMenuRows::Model(this))
    , m_insertItems(new PgWbMenuRows::Model(this))
{
    m_insertItems->setRows(insertRows());
    // No store is set yet, which counts as editable but without an id, so the first rows are just
    // Rename and Keyboard shortcuts.
    m_menuItems->setRows(menuRows());
    // The rows depend on the read-only state, the board id and the owner, all of which can change
    // with the store, so they are built anew on each change.
    connect(this, &PgWbEditor::changed, this, [this] { m_menuItems->setRows(menuRows()); });
    m_propertySignals.follow(this);
}

void PgWbEditor::setStore(PgWbStore *store)
{
    if (store == m_ownStore)
        return;
    // The store is remembered even while a live board is in use. It is then only taken up when
    // `setLive` gets null.
    m_ownStore = store;
    if (!m_live)
        use(store);
    emit storeChanged();
}

void PgWbEditor::use(PgWbStore *store)
{
    // Without this a change in the store left behind would still come through as a change of this
    // editor. On the first call the connection is empty and nothing happens.
    disconnect(m_link);
    m_store = store;
    if (m_store)
        m_link = connect(m_store, &PgWbStore::changed, this, [this] {
            // A board turning read-only ends a rename without saving it.
            if (m_renaming && readOnly())
                m_renaming = false;
            emit changed();
        });
    emit changed();
}

void PgWbEditor::setLive(PgWbMeeting *live)
{
    if (live == m_live)
        return;
    m_live = live;
    // Leaving the live board falls back to the editor's own store, which may be null.
    use(live ? &live->store() : m_ownStore.data());
    emit liveChanged();
}

bool PgWbEditor::open() const
{
    return m_store && m_store->open();
}

QString PgWbEditor::boardId() const
{
    return m_store ? m_store->wb().id : QString();
}

QString PgWbEditor::title() const
{
    // A stored title that is empty shows the same placeholder as a missing store.
    return !m_store || m_store->wb().title.isEmpty() ? QStringLiteral("Untitled whiteboard") : m_store->wb().title;
}

QString PgWbEditor::titleTip() const
{
    return readOnly() ? title() : title() + QStringLiteral(" (click to rename)");
}

bool PgWbEditor::readOnly() const
{
    // No store reads as not read-only, so a method that writes has to check the store pointer as
    // well.
    return m_store && m_store->readOnly();
}

int PgWbEditor::saveState() const
{
    return m_store ? m_store->saveState() : 0;
}

QString PgWbEditor::saveText(int state)
{
    if (state == 1)
        return QStringLiteral("Saving\u2026");
    if (state == 2)
        return QStringLiteral("Offline \u2013 changes will be saved when you're back online");
    // Any state but 1 and 2 ends here, including the 0 that `saveState` gives without a store.
    return QStringLiteral("All changes saved");
}

QString PgWbEditor::zoomText(double zoom)
{
    // Rounded to the nearest whole percent: 0.666 shows as 67%.
    return QString::number(std::llround(zoom * 100)) + QLatin1Char('%');
}

QString PgWbEditor::zoomLabel() const
{
    return zoomText(m_store ? m_store->zoom() : 1);
}

double PgWbEditor::zoomInTarget(double zoom)
{
    // The small nudge keeps a zoom a hair below a step from landing on that same step. From 0.9995
    // the search starts at 1.0005 and gives 1.25; without it the result would be 1, a click with
    // no visible effect.
    const double z = zoom + 0.001;
    if (z < 0.1)
        return 0.1;
    const auto it = std::find_if(kSteps.begin(), kSteps.end(), [z](double s) { return s > z; });
    // Nothing lies above the last step, so a zoom of 4 or more gives 4.
    return it == kSteps.end() ? 4 : *it;
}

double PgWbEditor::zoomOutTarget(double zoom)
{
    // The mirror of zooming in: 1.0005 is searched from 0.9995 and gives 0.75 rather than 1.
    const double z = zoom - 0.001;
    if (z > 4)
        return 4;
    const auto it = std::find_if(kSteps.rbegin(), kSteps.rend(), [z](double s) { return s < z; });
    return it == kSteps.rend() ? 0.1 : *it;
}

bool PgWbEditor::canUndo() const
{
    return m_store && m_store->history().undoCount() > 0;
}

bool PgWbEditor::canRedo() const
{
    return m_store && m_store->history().redoCount() > 0;
}

int PgWbEditor::tool() const
{
    return m_store ? m_store->tool() : 0;
}

QString PgWbEditor::toast() const
{
    return m_store ? m_store->editorToast() : QString();
}

QString PgWbEditor::meName() const
{
    return m_store ? m_store->meName() : QString();
}

int PgWbEditor::elementCount() const
{
    return m_store ? int(m_store->wb().elements.size()) : 0;
}

void PgWbEditor::setRenameText(const QString &text)
{
    // At most 200 characters as the user sees them; a pair of surrogates stays whole.
    QString cut = text;
    // A string of up to 200 UTF-16 units cannot hold more than 200 code points, so only longer
    // ones are counted. For example 201 emoji of two units each are 402 units and are cut to 400.
    if (cut.size() > 200) {
        qsizetype n = 0;
        int seen = 0;
        while (n < cut.size() && seen < 200) {
            n += cut.at(n).isHighSurrogate() && n + 1 < cut.size() ? 2 : 1;
            ++seen;
        }
        cut.truncate(n);
    }
    if (cut == m_renameText)
        return;
    m_renameText = cut;
    emit changed();
}

bool PgWbEditor::owned() const
{
    if (!m_store)
        return true;
    // Searched from the back, so if an id is listed twice the later entry decides. A board that is
    // not in the list counts as the user's own, as does having no store.
    for (auto it = m_store->wbList().crbegin(); it != m_store->wbList().crend(); ++it) {
        if (it->id == m_store->wb().id)
            return it->mine;
    }
    return true;
}

QList<PgWbMenuRow> PgWbEditor::menuRows() const
{
    // An entry that does not apply is left out, and the others keep their ids, because `choose`
    // switches on them. Moving to trash asks for the most: an editable board with an id that the
    // user owns.
    const bool editable = !readOnly(), hasId = !boardId().isEmpty();
    QList<PgWbMenuRow> out;
    if (editable)
        out << entry(0, QStringLiteral("Rename"), QStringLiteral("pencil"));
    if (hasId) {
        out << entry(1, QStringLiteral("Copy link"), QStringLiteral("link"));
        out << entry(2, QStringLiteral("Duplicate"), QStringLiteral("doc.on.doc"));
    }
    out << entry(3, QStringLiteral("Keyboard shortcuts"), QStringLiteral("keyboard"));
    if (editable && hasId && owned()) {
        out << PgWbMenuRows::separator(4);
        out << entry(5, QStringLiteral("Move to trash"), QStringLiteral("trash"));
    }
    return out;
}

void PgWbEditor::back()
{
    // Done before the store closes the editor, so a title still being typed goes to the board it
    // was typed for.
    commitRename(true);
    if (m_store)
        m_store->closeEditor();
}

void PgWbEditor::startRename()
{
    if (!m_store || readOnly())
        return;
    // The draft starts from the stored title, not from `title()`, so the placeholder text never
    // becomes the name of an untitled board by itself.
    m_renameText = m_store->wb().title;
    m_renaming = true;
    emit changed();
    // Waits for the next turn of the event loop, so that listeners of `changed` can show the field
    // before it is asked to take focus. The rename may have ended by then, hence the second check.
    QTimer::singleShot(0, this, [this] {
        if (m_renaming)
            emit renameFocus();
    });
}

void PgWbEditor::commitRename(bool save)
{
    // A second call for the same rename stops here, so ending it twice neither saves again nor
    // moves the focus again.
    if (!m_renaming)
        return;
    // Cleared before the store is called, so whatever those calls set off already sees the rename
    // as over.
    m_renaming = false;
    const QString next = m_renameText.trimmed();
    // A title is written only if it has something visible, the board is still writable and the
    // trimmed text differs. With "Plan" stored, typing " Plan " sends no operation.
    if (save && m_store && !ShText::drawsNothing(next) && !readOnly() && next != m_store->wb().title)
        m_store->localOp(PgWbOp::Title{next});
    if (m_store)
        m_store->publish();
    emit changed();
    emit boardFocus();
}

void PgWbEditor::zoomTo(double zoom)
{
    // Passes the middle of the view along with the zoom: 400 and 300 for a view of 800 by 600.
    if (m_store)
        m_store->zoomTo(zoom, m_store->viewSize().width() * 0.5, m_store->viewSize().height() * 0.5);
}

void PgWbEditor::zoomIn()
{
    if (m_store)
        zoomTo(zoomInTarget(m_store->zoom()));
}

void PgWbEditor::zoomOut()
{
    if (m_store)
        zoomTo(zoomOutTarget(m_store->zoom()));
}

void PgWbEditor::zoomFit()
{
    if (m_store)
        m_store->zoomFit();
}

void PgWbEditor::undo()
{
    if (m_store)
        m_store->undo();
}

void PgWbEditor::redo()
{
    if (m_store)
        m_store->redo();
}

void PgWbEditor::setTool(int tool)
{
    // The live board checks the meeting's editing right first.
    if (m_live)
        m_live->setTool(tool);
    else if (m_store)
        m_store->setTool(tool);
}

QString PgWbEditor::link(const QString &id)
{
    return id.isEmpty() ? QString() : PgWeb::base() + QStringLiteral("/whiteboards/") + id;
}

void PgWbEditor::copyLink()
{
    // A board without an id has no link, so neither the clipboard nor the toast is touched.
    if (!m_store || boardId().isEmpty())
        return;
    m_store->copy(link(boardId()));
    m_store->toastEditor(QStringLiteral("Link copied"));
}

void PgWbEditor::choose(const QString &menu, int id)
{
    if (!m_store)
        return;
    PgWbStore &s = *m_store;
    if (menu == QLatin1String("insert")) {
        if (id == 0)
            s.setTool(2);
        else if (id == 1)
            s.setTool(8);
        else if (id >= 2 && id <= 4) {
            PgWbToolOptions o = s.options();
            // Three entries share tool 6 and differ in the shape: rectangle 2 gives 0, ellipse 3
            // gives 1, arrow 4 gives 3. The shape is set before the tool becomes current.
            o.shape = id == 2 ? 0 : id == 3 ? 1 : 3;
            s.setOptions(o);
            s.setTool(6);
        } else if (id == 5)
            s.setTool(7);
        else if (id >= 8 && id < 8 + kTemplateKeys.size()) {
            // Unsaved edits go out before another board takes this one's place in the store. Id 9,
            // for instance, then opens key index 1, "kanban".
            if (s.dirty())
                s.saveNow();
            s.openEditor(QString(), kTemplateKeys[id - 8]);
        }
        return;
    }
    // Any menu name other than "insert" is handled as the board menu from here on. The id is held
    // as a copy, so it stays the same through the calls below even if the store's board changes.
    const QString board = s.wb().id;
    switch (id) {
    case 0:
        startRename();
        break;
    case 1:
        copyLink();
        break;
    case 2:
        if (board.isEmpty())
            break;
        // The copy is requested by id alone, so pending edits are saved first.
        if (s.dirty())
            s.saveNow();
        s.action(board, QStringLiteral("duplicate"));
        s.toastEditor(QStringLiteral("A copy was added to your whiteboards"));
        break;
    case 5:
        if (board.isEmpty())
            break;
        s.action(board, QStringLiteral("trash"));
        s.closeEditor();
        break;
    default:
        break;
    }
}

QAbstractItemModel *PgWbEditor::palette(const QString &which)
{
    using Swatches = std::span<const TdxArt::Swatch>;
    // An unknown name falls back to the pen colours.
    const int kind = which == QLatin1String("highlighter") ? 1 : which == QLatin1String("sticky") ? 2 : 0;
    // A reference to the hash slot, which is created null on first use. Assigning the new model
    // through it below is what stores it, so nothing may be added to the hash in between.
    ShRowModel<SwatchRow> *&model = m_palettes[kind];
    if (model)
        return model;
    // Viewing the arrays as spans gives the three branches one common type, whatever their
    // lengths.
    const Swatches list = kind == 1   ? Swatches(TdxArt::kBoardHighlighters)
                          : kind == 2 ? Swatches(TdxArt::kBoardStickies)
                                      : Swatches(TdxArt::kBoardPens);
    QList<SwatchRow> rows;
    for (const TdxArt::Swatch &s : list)
        rows << SwatchRow{int(s.rgb), QString::fromLatin1(s.name)};
    model = new ShRowModel<SwatchRow>(this);
    model->setRows(std::move(rows));
    return model;
}

PgWbToolState PgWbEditor::toolState() const
{
    // The default state has tool -1, whereas `tool()` gives 0 without a store.
    if (!m_store)
        return {};
    const PgWbStore &s = *m_store;
    const PgWbToolOptions &o = s.options();
    return {.tool = s.tool(),
            .color = int(o.color),
            .hlColor = int(o.hlColor),
            .width = o.width,
            .hlWidth = o.hlWidth,
            .shape = o.shape,
            .shapeStroke = int(o.shapeStroke),
            .shapeFill = o.shapeFill,
            .stickyColor = int(o.stickyColor),
            .textSize = o.textSize,
            .readOnly = s.readOnly()};
}

void PgWbEditor::pick(const QString &field, const QVariant &value)
{
    if (!m_store)
        return;
    PgWbStore &s = *m_store;
    // Keeps only the 24 colour bits: 0xFF112233 becomes 0x112233. Reading it as a 64-bit number
    // first leaves room for values beyond the range of int.
    const auto colour = [&value] {
        return quint32(value.toLongLong()) & 0xFFFFFF;
    };
    // A copy is changed and written back whole, so the other options keep their values.
    PgWbToolOptions o = s.options();
    // Stays -1 for an unknown field, and then the current tool is left alone.
    int tool = -1;
    if (field == QLatin1String("stickyColor"))
        o.stickyColor = colour(), tool = 2;
    else if (field == QLatin1String("color"))
        o.color = colour(), tool = 3;
    else if (field == QLatin1String("width"))
        o.width = value.toDouble(), tool = 3;
    else if (field == QLatin1String("hlColor"))
        o.hlColor = colour(), tool = 4;
    else if (field == QLatin1String("hlWidth"))
        o.hlWidth = value.toDouble(), tool = 4;
    else if (field == QLatin1String("shape"))
        o.shape = std::clamp(value.toInt(), 0, 3), tool = 6;
    else if (field == QLatin1String("shapeStroke"))
        o.shapeStroke = colour(), tool = 6;
    else if (field == QLatin1String("shapeFill"))
        o.shapeFill = value.toBool(), tool = 6;
    else if (field == QLatin1String("textSize"))
        o.textSize = value.toDouble(), tool = 8;
    // The options go in before the tool, so the tool is already set up with the new choice when it
    // becomes current.
    s.setOptions(o);
    if (tool >= 0)
        s.setTool(tool);
}
