// libFuzzer target for the whiteboard's readers: a board's JSON (the streaming board reader and
// the codec over a parsed value) and a live operation applied to a board. Besides crashes and
// sanitizer reports it traps when the two readers disagree about a board, when a board read does
// not read back the same once written, and when an operation's inverse does not undo it.

#include "PgWb.h"
#include "PgWbBounds.h"
#include "PgWbOp.h"
#include "PgWbBoardReader.h"

#include <QJsonDocument>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

const char kBoard[] =
    R"({"v":1,"title":"Maths","bg":"#f2f2f2","els":[)"
    R"({"id":"a","k":"pen","x":0,"y":0,"w":10,"h":10,"pts":[0,0,5,5,10,10],"s":"#232333","sw":2,"z":1},)"
    R"({"id":"b","k":"sticky","x":40,"y":40,"w":120,"h":80,"f":"#ffe680","hf":true,"t":"hi","fs":16,"z":2},)"
    R"({"id":"c","k":"connector","from":"a","to":"b","pts":[5,5,100,80],"z":3}]})";

QList<PgWbElement> sorted(QList<PgWbElement> els)
{
    std::stable_sort(els.begin(), els.end(), [](const PgWbElement &l, const PgWbElement &r) { return l.id < r.id; });
    return els;
}

bool withinBounds(const QList<PgWbElement> &els)
{
    using namespace PgWbBounds;
    return std::all_of(els.begin(), els.end(), [](const PgWbElement &e) {
        const auto in = [](double v) { return std::abs(v) <= kMaxCoord; };
        return e.text.size() <= kMaxText && e.pts.size() <= kMaxPoints && in(e.x) && in(e.y) && in(e.w) && in(e.h) &&
               std::all_of(e.pts.begin(), e.pts.end(), [&](const PgWbPt &p) { return in(p.x) && in(p.y); });
    });
}

void board(const QByteArray &bytes)
{
    PgWbDoc streamed;
    const bool ok = PgWbBoardReader::read(bytes, streamed);
    PgWbDoc parsed;
    const QJsonValue root = PgWb::parse(bytes);
    const bool parsedOk = !root.isUndefined() && PgWb::fromJsonValue(root, parsed);
    if (!ok)
        return;
    // Both readers follow the same rules: what they read is written the same. (The writer rounds,
    // so the boards are compared as written.)
    const QString written = PgWb::toJson(streamed);
    if (parsedOk && PgWb::toJson(parsed) != written)
        std::abort();
    // A written board reads back as itself.
    PgWbDoc back;
    if (!PgWb::fromJson(written, back) || PgWb::toJson(back) != written)
        std::abort();
    // As another seat's board, it keeps within the live board's bounds once bounded.
    PgWbBounds::Trimmed trimmed;
    PgWbBounds::bound(streamed, trimmed);
    if (!withinBounds(streamed.elements) || streamed.elements.size() > PgWbBounds::kMaxElements ||
        streamed.title.size() > PgWbBounds::kMaxTitle)
        std::abort();
}

void operation(const QByteArray &bytes)
{
    static PgWbDoc base = [] {
        PgWbDoc doc;
        if (!PgWb::fromJson(QByteArray(kBoard), doc))
            std::abort();
        return doc;
    }();
    const std::optional<PgWbOp::Op> op = PgWbOp::decode(QString::fromUtf8(bytes));
    if (!op)
        return;
    // Bounded as another seat's, it adds nothing past the bounds.
    {
        PgWbOp::Op bounded = *op;
        PgWbBounds::Trimmed trimmed;
        PgWbBounds::bound(bounded, base, 2, trimmed);
        PgWbDoc doc = base;
        if (PgWbOp::apply(doc, bounded) &&
            (!withinBounds(doc.elements) && withinBounds(base.elements)))
            std::abort();
    }
    PgWbDoc doc = base;
    const std::optional<PgWbOp::Op> inverse = PgWbOp::inverseOf(doc, *op);
    if (!PgWbOp::apply(doc, *op) || !inverse)
        return;
    // The undo goes to the other seats as text: it must read back and still undo.
    const std::optional<PgWbOp::Op> sent = PgWbOp::decode(PgWbOp::encode(*inverse));
    if (!sent)
        std::abort();
    if (!PgWbOp::apply(doc, *sent))
        return;
    if (sorted(doc.elements) != sorted(base.elements) || doc.title != base.title)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    if (data[0] & 1)
        operation(bytes);
    else
        board(bytes);
    return 0;
}
