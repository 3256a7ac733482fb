/*
 * Builds the starter boards as documents, element by element. make creates one Builder, passes it
 * to the layout function that matches the key, then titles the finished doc with the text from
 * name. The layout functions place everything at fixed canvas coordinates, and each element goes
 * through Builder::put, which gives it its id and z. Call order therefore matters: a panel is
 * added before the text that lies on it, and a shape before the connector that needs its id.
 */
#include "PgWbTemplates.h"

#include "PgWb.h"
#include "TdxArt.h"

#include <cmath>
#include <numbers>

namespace {

// Gathers the elements of one board in doc. The adding helpers return the new id, so a layout
// function can keep it for link.
class Builder
{
public:
    PgWbDoc doc;

    // Works on its own copy and overwrites id and z, so values set there by a caller are lost.
    // Since z rises by one per call, the order of calls, the order in doc.elements and the order
    // of z agree.
    QString put(PgWbElement e)
    {
        e.id = PgWb::newId(QStringLiteral("t"));
        e.z = ++m_z;
        doc.elements.append(e);
        return e.id;
    }
    QString label(double x, double y, double w, double h, const QString &text, double fs, quint32 color)
    {
        return put(textEl(x, y, w, h, text, fs, color));
    }
    // Fills in a text element without adding it: it has no new id or z until it is passed to put,
    // as label does.
    static PgWbElement textEl(double x, double y, double w, double h, const QString &text, double fs, quint32 color)
    {
        PgWbElement e;
        e.kind = PgWbKind::text;
        e.x = x, e.y = y, e.w = w, e.h = h;
        e.stroke = color;
        e.width = 0;
        e.text = text;
        e.fontSize = fs;
        return e;
    }
    QString sticky(double x, double y, double w, double h, const QString &text, quint32 color)
    {
        PgWbElement e;
        e.kind = PgWbKind::sticky;
        e.x = x, e.y = y, e.w = w, e.h = h;
        e.stroke = TdxArt::Template::ink;
        e.fill = color;
        e.hasFill = true;
        e.width = 0;
        e.text = text;
        e.fontSize = 18;
        return put(e);
    }
    // The ids record which elements are joined, but the path comes from pts alone, so the caller
    // has to work out end points that touch both shapes. The width is left at the element's
    // default.
    QString link(const QList<PgWbPt> &pts, const QString &from, const QString &to, quint32 color)
    {
        PgWbElement e;
        e.kind = PgWbKind::connector;
        e.pts = pts;
        e.stroke = color;
        e.fromId = from;
        e.toId = to;
        return put(e);
    }
    // A closed outline needs its first point repeated at the end, since nothing here joins the
    // last point to the first.
    QString poly(const QList<PgWbPt> &pts, quint32 color, double width)
    {
        PgWbElement e;
        e.kind = PgWbKind::pen;
        e.pts = pts;
        e.stroke = color;
        e.width = width;
        return put(e);
    }
    QString box(PgWbKind kind, PgWbBox b, quint32 stroke, quint32 fill, double width, double radius)
    {
        PgWbElement e;
        e.kind = kind;
        e.x = b.x, e.y = b.y, e.w = b.w, e.h = b.h;
        e.stroke = stroke;
        e.fill = fill;
        e.hasFill = true;
        e.width = width;
        e.radius = radius;
        return put(e);
    }
    QString panel(double x, double y, double w, double h)
    {
        return box(PgWbKind::rect, {x, y, w, h}, TdxArt::Template::cardEdge, TdxArt::Template::white, 1, 12);
    }

private:
    // The last z handed out; put increments before use, so the first element gets 1.
    quint64 m_z = 0;
};

void kanban(Builder &b)
{
    b.label(0, 0, 1040, 48, QStringLiteral("Project board"), 32, TdxArt::Template::ink);
    b.label(0, 52, 1040, 28, QStringLiteral("Move the sticky notes from left to right as work progresses."), 16,
            TdxArt::Template::hint);
    // One column: its heading, the colour shared by its notes, and the note texts from top to
    // bottom.
    struct Col
    {
        QString title;
        quint32 color;
        QStringList notes;
    };
    const QList<Col> cols = {
        {QStringLiteral("To do"),
         TdxArt::Template::yellowNote,
         {QStringLiteral("Prepare slides"), QStringLiteral("Collect homework"), QStringLiteral("Book the room")}},
        {QStringLiteral("Doing"),
         TdxArt::Template::skyNote,
         {QStringLiteral("Grade quizzes"), QStringLiteral("Record lesson 4")}},
        {QStringLiteral("Done"), TdxArt::Template::mintNote, {QStringLiteral("Send the timetable")}},
    };
    for (int c = 0; c < 3; ++c) {
        // Columns are 320 wide at a step of 360, so they start at 0, 360 and 720 and the last ends
        // at 1040, the width of the title.
        const double x0 = 360.0 * c;
        b.panel(x0, 104, 320, 620);
        b.box(PgWbKind::rect, {x0, 104, 320, 56}, TdxArt::Template::blueTint, TdxArt::Template::blueTint, 1, 12);
        b.label(x0 + 20, 116, 280, 32, cols[c].title, 20, TdxArt::Template::blue);
        // Notes are 150 high at a step of 170: tops at 184, 354 and 524. The third ends at 674,
        // inside the panel that ends at 724; a fourth would end at 844 and stick out.
        for (int n = 0; n < cols[c].notes.size(); ++n)
            b.sticky(x0 + 20, 184 + 170.0 * n, 280, 150, cols[c].notes[n], cols[c].color);
    }
}

void brainstorm(Builder &b)
{
    b.label(75, 0, 600, 48, QStringLiteral("Brainstorm"), 32, TdxArt::Template::ink);
    // The box gives a centre of (600, 480) and radii of 140 and 75. The loop below repeats these
    // numbers, so they must change together.
    const QString hub =
        b.box(PgWbKind::ellipse, {460, 405, 280, 150}, TdxArt::Template::blue, TdxArt::Template::blueTint, 3, 0);
    b.label(480, 460, 240, 40, QStringLiteral("Central idea"), 24, TdxArt::Template::blue);
    // One colour for each of the six notes; the loop indexes this array by k.
    const quint32 colors[] = {TdxArt::Template::yellowNote, TdxArt::Template::pinkNote,  TdxArt::Template::skyNote,
                              TdxArt::Template::mintNote,   TdxArt::Template::peachNote, TdxArt::Template::lilacNote};
    for (int k = 0; k < 6; ++k) {
        // Starts at the top and goes round in steps of 60 degrees. For k = 0 the angle is -90
        // degrees, which puts the note's centre at (600, 140).
        const double th = k * 2 * std::numbers::pi / 6 - std::numbers::pi / 2;
        const double cx = 600 + 425 * std::cos(th), cy = 480 + 340 * std::sin(th);
        const QString note = b.sticky(cx - 100, cy - 70, 200, 140, QStringLiteral("Idea %1").arg(k + 1), colors[k]);
        // The connector starts on the hub's edge: the same angle with the hub's own radii, so
        // (600, 405) for k = 0.
        const PgWbPt s{600 + 140 * std::cos(th), 480 + 75 * std::sin(th)};
        // Unit vector from the note's centre towards the hub; it is used to find where the
        // connector meets the note.
        double dx = s.x - cx, dy = s.y - cy;
        const double len = std::hypot(dx, dy);
        if (len > 0.001)
            dx /= len, dy /= len;
        // Distance along that vector to the note's vertical sides (half width 100) and to its
        // horizontal sides (half height 70). A direction almost parallel to a pair of sides gets a
        // huge value, which avoids dividing by zero and lets the other pair win.
        const double bx = std::fabs(dx) > 1e-4 ? 100 / std::fabs(dx) : 1e9;
        const double by = std::fabs(dy) > 1e-4 ? 70 / std::fabs(dy) : 1e9;
        // The nearer side is the one the line crosses first. For k = 0 the direction is straight
        // down, so t is 70 and the connector ends at (600, 210), the middle of the note's bottom
        // edge.
        const double t = std::min(bx, by);
        b.link({s, {cx + dx * t, cy + dy * t}}, hub, note, TdxArt::Template::hint);
    }
}

void lesson(Builder &b)
{
    b.label(0, 0, 1080, 48, QStringLiteral("Lesson plan"), 32, TdxArt::Template::ink);
    b.label(0, 54, 1080, 28,
            QStringLiteral("Class: ________     Date: ________     Teacher: ________     Level: ________"), 16,
            TdxArt::Template::hint);
    struct Sec
    {
        QString title, hint;
        double x, y, w, h;
        quint32 accent;
    };
    // Three rows with gaps of 24: the first ends at 274 and the next starts at 298. The middle row
    // holds three cards of 344 with the same gap, which fills the full 1080.
    const QList<Sec> secs = {
        {QStringLiteral("Objectives"), QStringLiteral("By the end of the lesson, students will be able to..."), 0, 104,
         1080, 170, TdxArt::Template::blue},
        {QStringLiteral("Warm-up (10 min)"), QStringLiteral("Quick question or game to activate prior knowledge"), 0,
         298, 344, 330, TdxArt::Template::amber},
        {QStringLiteral("Main activity (25 min)"), QStringLiteral("Present the new language / concept and model it"),
         368, 298, 344, 330, TdxArt::Template::green},
        {QStringLiteral("Practice (15 min)"), QStringLiteral("Pairs or groups use it: role-play, quiz, worksheet"), 736,
         298, 344, 330, TdxArt::Template::violet},
        {QStringLiteral("Homework"), QStringLiteral("What students do before the next class"), 0, 652, 1080, 160,
         TdxArt::Template::red},
    };
    for (const Sec &s : secs) {
        b.panel(s.x, s.y, s.w, s.h);
        // A strip 8 wide over the panel's left edge; the texts start 28 in to stay clear of it.
        b.box(PgWbKind::rect, {s.x, s.y, 8, s.h}, s.accent, s.accent, 0, 4);
        b.label(s.x + 28, s.y + 18, s.w - 48, 30, s.title, 22, TdxArt::Template::ink);
        b.label(s.x + 28, s.y + 56, s.w - 48, 26, s.hint, 15, TdxArt::Template::hint);
    }
    // These two notes have absolute positions inside the Objectives and Practice cards, so they
    // don't follow if a card in secs is moved.
    b.sticky(28, 196, 220, 64, QStringLiteral("Students can..."), TdxArt::Template::yellowNote);
    b.sticky(764, 408, 288, 120, QStringLiteral("Exit ticket: one sentence using today's words"),
             TdxArt::Template::skyNote);
}

void flowchart(Builder &b)
{
    b.label(280, 0, 600, 48, QStringLiteral("Flowchart"), 32, TdxArt::Template::ink);
    const QString start =
        b.box(PgWbKind::ellipse, {300, 80, 200, 72}, TdxArt::Template::green, TdxArt::Template::greenTint, 2, 0);
    b.label(320, 100, 160, 32, QStringLiteral("Start"), 20, TdxArt::Template::ink);
    const QString step =
        b.box(PgWbKind::rect, {280, 216, 240, 96}, TdxArt::Template::blue, TdxArt::Template::blueTint, 2, 10);
    b.label(300, 248, 200, 32, QStringLiteral("Step"), 20, TdxArt::Template::ink);
    // A diamond drawn as a pen stroke, with its top corner repeated to close it. Its corners at
    // (400, 376), (400, 536) and (520, 456) are end points of the connectors below.
    const QString decision =
        b.poly({{400, 376}, {520, 456}, {400, 536}, {280, 456}, {400, 376}}, TdxArt::Template::amber, 2);
    b.label(330, 440, 140, 32, QStringLiteral("Decision?"), 18, TdxArt::Template::ink);
    const QString end =
        b.box(PgWbKind::ellipse, {300, 600, 200, 72}, TdxArt::Template::red, TdxArt::Template::redTint, 2, 0);
    b.label(320, 620, 160, 32, QStringLiteral("End"), 20, TdxArt::Template::ink);
    b.link({{400, 152}, {400, 216}}, start, step, TdxArt::Template::ink);
    b.link({{400, 312}, {400, 376}}, step, decision, TdxArt::Template::ink);
    b.link({{400, 536}, {400, 600}}, decision, end, TdxArt::Template::ink);
    b.label(410, 544, 60, 24, QStringLiteral("Yes"), 15, TdxArt::Template::hint);
    // The way back: out of the diamond's right corner, up at x = 640, and into the right side of
    // the step box at half its height (216 + 48 = 264).
    b.link({{520, 456}, {640, 456}, {640, 264}, {520, 264}}, decision, step, TdxArt::Template::ink);
    b.label(532, 428, 60, 24, QStringLiteral("No"), 15, TdxArt::Template::hint);
}

void weekly(Builder &b)
{
    b.label(0, 0, 1180, 48, QStringLiteral("Weekly planner"), 32, TdxArt::Template::ink);
    b.label(0, 52, 1180, 28, QStringLiteral("Week of ________"), 16, TdxArt::Template::hint);
    const QStringList days = {QStringLiteral("Monday"), QStringLiteral("Tuesday"), QStringLiteral("Wednesday"),
                              QStringLiteral("Thursday"), QStringLiteral("Friday")};
    for (int d = 0; d < 5; ++d) {
        // Days are 220 wide at a step of 240, so Friday covers 960 to 1180 and ends level with the
        // title.
        const double x0 = 240.0 * d;
        b.panel(x0, 96, 220, 600);
        b.box(PgWbKind::rect, {x0, 96, 220, 52}, TdxArt::Template::blue, TdxArt::Template::blue, 0, 12);
        b.label(x0 + 16, 108, 188, 28, days[d], 18, TdxArt::Template::white);
    }
    // Each note sits 16 inside its day: 16 is Monday, 496 is 2 * 240 + 16 for Wednesday, and 976
    // is Friday.
    b.sticky(16, 168, 188, 110, QStringLiteral("Plan the week"), TdxArt::Template::yellowNote);
    b.sticky(496, 168, 188, 110, QStringLiteral("Quiz: unit 3"), TdxArt::Template::pinkNote);
    b.sticky(976, 168, 188, 110, QStringLiteral("Review + homework"), TdxArt::Template::mintNote);
}

} // namespace

namespace PgWbTemplates {

// Keys match exactly, including case. A new template needs an entry both here and in make: without
// this one its board gets its elements but no title of its own.
QString name(const QString &key)
{
    if (key == QLatin1String("blank"))
        return QStringLiteral("Blank");
    if (key == QLatin1String("kanban"))
        return QStringLiteral("Kanban board");
    if (key == QLatin1String("brainstorm"))
        return QStringLiteral("Brainstorm");
    if (key == QLatin1String("lesson"))
        return QStringLiteral("Lesson plan");
    if (key == QLatin1String("flowchart"))
        return QStringLiteral("Flowchart");
    if (key == QLatin1String("weekly"))
        return QStringLiteral("Weekly planner");
    return {};
}

PgWbDoc make(const QString &key)
{
    Builder b;
    if (key == QLatin1String("kanban"))
        kanban(b);
    else if (key == QLatin1String("brainstorm"))
        brainstorm(b);
    else if (key == QLatin1String("lesson"))
        lesson(b);
    else if (key == QLatin1String("flowchart"))
        flowchart(b);
    else if (key == QLatin1String("weekly"))
        weekly(b);
    // Blank has a display name, but a board made from it keeps the document's default title, as
    // does one from an unknown key.
    const QString n = name(key);
    if (!n.isEmpty() && key != QLatin1String("blank"))
        b.doc.title = n;
    return b.doc;
}

} // namespace PgWbTemplates
