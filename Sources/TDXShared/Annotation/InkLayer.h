#pragma once
// The sharer's drawing layer without its window: the objects over the shared rectangle, the
// pointer input that makes and edits them, the viewers' objects, and undo and redo. The window
// gives it its size in points and paints what it holds. One thread; not re-entrant.

#include "InkObject.h"

#include <functional>
#include <map>
#include <set>
#include <utility>

namespace tandro::annotation {

class InkLayer
{
public:
    // Milliseconds of uptime.
    using Clock = std::function<int64_t()>;
    // The width and height in points of a text or stamp set in its font.
    using Measure = std::function<std::pair<double, double>(const InkObject &)>;

    static constexpr size_t kMaxUndo = 200;
    static constexpr int64_t kVanishMs = 3000;

    explicit InkLayer(Clock clock, Measure measure = {});

    void setViewSize(double w, double h);
    double viewWidth() const { return m_w; }
    double viewHeight() const { return m_h; }

    bool isOpen() const { return m_open; }
    void open();
    // Forgets objects, history and the viewers' ids; numbering runs on.
    void close();

    InkTool tool() const { return m_tool; }
    void setTool(InkTool tool);
    InkStyle style;
    std::string stamp = "\u2714";
    std::string myId = "me";
    std::string myName;

    const std::vector<InkObject> &objects() const { return m_objects; }
    const std::vector<InkCmd> &undoList() const { return m_undo; }
    const std::vector<InkCmd> &redoList() const { return m_redo; }
    const std::set<uint64_t> &selection() const { return m_sel; }
    size_t remoteCount() const { return m_remoteIds.size(); }
    // Grows on every change a painter must show.
    uint64_t revision() const { return m_revision; }
    // The stroke under construction, 0 when none.
    uint64_t draftId() const { return m_inkId; }

    InkPoint toN(double vx, double vy) const;
    void bounds(InkObject &o) const;

    // Pointer input in view points.
    void press(double vx, double vy, bool shift = false);
    void dragTo(double vx, double vy);
    void release();
    void commitText(uint64_t id, InkPoint at, const std::string &text);
    // A double click with the select tool edits the text under it.
    void doubleClick(double vx, double vy);
    // Opens the text box for a new text (id 0) or an existing one, at a view point.
    void beginEditing(uint64_t id, InkPoint at, const std::string &text);

    void push(InkCmd cmd);
    void undo();
    void redo();
    void deleteSelection();
    void clearSelection();
    void applyStyleToSelection(int mask, const InkStyle &s);
    // 0 everything, 1 the sharer's own, 2 the viewers'; how many went.
    int clearScope(int scope);

    void remoteAdd(InkObject o, const std::string &remoteId);
    void remoteRemove(const std::vector<std::string> &remoteIds);
    void remoteClear();
    // The local id of a viewer's stroke, 0 when none is listed.
    uint64_t localIdOf(const std::string &remoteId) const;

    // Removes expired vanishing ink; true while some is still pending.
    bool tick();
    bool hasPendingExpiry() const;
    int hit(InkPoint n) const;

    std::function<void()> onChanged;
    std::function<void(int count, int kind)> onSelectionChanged;
    std::function<void(int tool)> onToolChanged;
    // The text box: open it with the text's id, view point, text and style; close it with or
    // without placing its text.
    std::function<void(uint64_t id, InkPoint at, const std::string &text, const InkStyle &style)> onOpenText;
    std::function<void(bool commit)> onCloseText;

private:
    enum class Drag { None, Ink, Move, Resize, Rubber, Erase };

    InkObject fresh(InkTool type, InkPoint n);
    void apply(const InkCmd &cmd, bool undoing);
    void reinsert(const std::vector<InkObject> &copies);
    void removeIds(const std::vector<InkObject> &copies);
    void sortByZ();
    int indexOf(uint64_t id) const;
    void selectionChanged();
    void changed();
    void touch() { ++m_revision; }
    bool moved() const;
    int handleAt(double vx, double vy) const;
    bool selBounds(double &x0, double &y0, double &x1, double &y1) const;
    void dragSelection(InkPoint n);

    Clock m_clock;
    Measure m_measure;
    double m_w = 0;
    double m_h = 0;
    bool m_open = false;
    InkTool m_tool = InkTool::Draw;
    std::vector<InkObject> m_objects;
    std::vector<InkCmd> m_undo;
    std::vector<InkCmd> m_redo;
    std::set<uint64_t> m_sel;
    std::map<std::string, uint64_t> m_remoteIds;
    uint64_t m_nextId = 1;
    int m_nextZ = 1;
    uint64_t m_revision = 0;

    Drag m_drag = Drag::None;
    InkPoint m_dragStart;
    InkPoint m_dragNow;
    int m_handle = -1;
    std::vector<InkObject> m_dragBefore;
    double m_bx = 0, m_by = 0, m_bw = 0, m_bh = 0;
    std::vector<InkObject> m_erased;
    bool m_smartStroke = false;
    uint64_t m_inkId = 0;
};

} // namespace tandro::annotation
