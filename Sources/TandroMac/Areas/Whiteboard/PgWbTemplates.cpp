#include "PgWbTemplates.h"

#include "PgWb.h"

#include <cmath>
#include <numbers>

namespace {

class Builder
{
public:
    PgWbDoc doc;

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
        e.stroke = 0x232333;
        e.fill = color;
        e.hasFill = true;
        e.width = 0;
        e.text = text;
        e.fontSize = 18;
        return put(e);
    }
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
        return box(PgWbKind::rect, {x, y, w, h}, 0xD5D9E0, 0xFFFFFF, 1, 12);
    }

private:
    quint64 m_z = 0;
};

void kanban(Builder &b)
{
    b.label(0, 0, 1040, 48, QStringLiteral("Project board"), 32, 0x232333);
    b.label(0, 52, 1040, 28, QStringLiteral("Move the sticky notes from left to right as work progresses."), 16,
            0x6E7680);
    struct Col
    {
        QString title;
        quint32 color;
        QStringList notes;
    };
    const QList<Col> cols = {
        {QStringLiteral("To do"),
         0xFFF59D,
         {QStringLiteral("Prepare slides"), QStringLiteral("Collect homework"), QStringLiteral("Book the room")}},
        {QStringLiteral("Doing"), 0xC9E4FF, {QStringLiteral("Grade quizzes"), QStringLiteral("Record lesson 4")}},
        {QStringLiteral("Done"), 0xCDEFC8, {QStringLiteral("Send the timetable")}},
    };
    for (int c = 0; c < 3; ++c) {
        const double x0 = 360.0 * c;
        b.panel(x0, 104, 320, 620);
        b.box(PgWbKind::rect, {x0, 104, 320, 56}, 0xE6EEFF, 0xE6EEFF, 1, 12);
        b.label(x0 + 20, 116, 280, 32, cols[c].title, 20, 0x0B5CFF);
        for (int n = 0; n < cols[c].notes.size(); ++n)
            b.sticky(x0 + 20, 184 + 170.0 * n, 280, 150, cols[c].notes[n], cols[c].color);
    }
}

void brainstorm(Builder &b)
{
    b.label(75, 0, 600, 48, QStringLiteral("Brainstorm"), 32, 0x232333);
    const QString hub = b.box(PgWbKind::ellipse, {460, 405, 280, 150}, 0x0B5CFF, 0xE6EEFF, 3, 0);
    b.label(480, 460, 240, 40, QStringLiteral("Central idea"), 24, 0x0B5CFF);
    const quint32 colors[] = {0xFFF59D, 0xFFC9DE, 0xC9E4FF, 0xCDEFC8, 0xFFD8A8, 0xE1D5FF};
    for (int k = 0; k < 6; ++k) {
        const double th = k * 2 * std::numbers::pi / 6 - std::numbers::pi / 2;
        const double cx = 600 + 425 * std::cos(th), cy = 480 + 340 * std::sin(th);
        const QString note = b.sticky(cx - 100, cy - 70, 200, 140, QStringLiteral("Idea %1").arg(k + 1), colors[k]);
        const PgWbPt s{600 + 140 * std::cos(th), 480 + 75 * std::sin(th)};
        double dx = s.x - cx, dy = s.y - cy;
        const double len = std::hypot(dx, dy);
        if (len > 0.001)
            dx /= len, dy /= len;
        const double bx = std::fabs(dx) > 1e-4 ? 100 / std::fabs(dx) : 1e9;
        const double by = std::fabs(dy) > 1e-4 ? 70 / std::fabs(dy) : 1e9;
        const double t = std::min(bx, by);
        b.link({s, {cx + dx * t, cy + dy * t}}, hub, note, 0x6E7680);
    }
}

void lesson(Builder &b)
{
    b.label(0, 0, 1080, 48, QStringLiteral("Lesson plan"), 32, 0x232333);
    b.label(0, 54, 1080, 28,
            QStringLiteral("Class: ________     Date: ________     Teacher: ________     Level: ________"), 16,
            0x6E7680);
    struct Sec
    {
        QString title, hint;
        double x, y, w, h;
        quint32 accent;
    };
    const QList<Sec> secs = {
        {QStringLiteral("Objectives"), QStringLiteral("By the end of the lesson, students will be able to..."), 0, 104,
         1080, 170, 0x0B5CFF},
        {QStringLiteral("Warm-up (10 min)"), QStringLiteral("Quick question or game to activate prior knowledge"), 0,
         298, 344, 330, 0xF5A623},
        {QStringLiteral("Main activity (25 min)"), QStringLiteral("Present the new language / concept and model it"),
         368, 298, 344, 330, 0x2FA84F},
        {QStringLiteral("Practice (15 min)"), QStringLiteral("Pairs or groups use it: role-play, quiz, worksheet"), 736,
         298, 344, 330, 0x8E5CF7},
        {QStringLiteral("Homework"), QStringLiteral("What students do before the next class"), 0, 652, 1080, 160,
         0xE5484D},
    };
    for (const Sec &s : secs) {
        b.panel(s.x, s.y, s.w, s.h);
        b.box(PgWbKind::rect, {s.x, s.y, 8, s.h}, s.accent, s.accent, 0, 4);
        b.label(s.x + 28, s.y + 18, s.w - 48, 30, s.title, 22, 0x232333);
        b.label(s.x + 28, s.y + 56, s.w - 48, 26, s.hint, 15, 0x6E7680);
    }
    b.sticky(28, 196, 220, 64, QStringLiteral("Students can..."), 0xFFF59D);
    b.sticky(764, 408, 288, 120, QStringLiteral("Exit ticket: one sentence using today's words"), 0xC9E4FF);
}

void flowchart(Builder &b)
{
    b.label(280, 0, 600, 48, QStringLiteral("Flowchart"), 32, 0x232333);
    const QString start = b.box(PgWbKind::ellipse, {300, 80, 200, 72}, 0x2FA84F, 0xDDF5E3, 2, 0);
    b.label(320, 100, 160, 32, QStringLiteral("Start"), 20, 0x232333);
    const QString step = b.box(PgWbKind::rect, {280, 216, 240, 96}, 0x0B5CFF, 0xE6EEFF, 2, 10);
    b.label(300, 248, 200, 32, QStringLiteral("Step"), 20, 0x232333);
    const QString decision = b.poly({{400, 376}, {520, 456}, {400, 536}, {280, 456}, {400, 376}}, 0xF5A623, 2);
    b.label(330, 440, 140, 32, QStringLiteral("Decision?"), 18, 0x232333);
    const QString end = b.box(PgWbKind::ellipse, {300, 600, 200, 72}, 0xE5484D, 0xFDE2E3, 2, 0);
    b.label(320, 620, 160, 32, QStringLiteral("End"), 20, 0x232333);
    b.link({{400, 152}, {400, 216}}, start, step, 0x232333);
    b.link({{400, 312}, {400, 376}}, step, decision, 0x232333);
    b.link({{400, 536}, {400, 600}}, decision, end, 0x232333);
    b.label(410, 544, 60, 24, QStringLiteral("Yes"), 15, 0x6E7680);
    b.link({{520, 456}, {640, 456}, {640, 264}, {520, 264}}, decision, step, 0x232333);
    b.label(532, 428, 60, 24, QStringLiteral("No"), 15, 0x6E7680);
}

void weekly(Builder &b)
{
    b.label(0, 0, 1180, 48, QStringLiteral("Weekly planner"), 32, 0x232333);
    b.label(0, 52, 1180, 28, QStringLiteral("Week of ________"), 16, 0x6E7680);
    const QStringList days = {QStringLiteral("Monday"), QStringLiteral("Tuesday"), QStringLiteral("Wednesday"),
                              QStringLiteral("Thursday"), QStringLiteral("Friday")};
    for (int d = 0; d < 5; ++d) {
        const double x0 = 240.0 * d;
        b.panel(x0, 96, 220, 600);
        b.box(PgWbKind::rect, {x0, 96, 220, 52}, 0x0B5CFF, 0x0B5CFF, 0, 12);
        b.label(x0 + 16, 108, 188, 28, days[d], 18, 0xFFFFFF);
    }
    b.sticky(16, 168, 188, 110, QStringLiteral("Plan the week"), 0xFFF59D);
    b.sticky(496, 168, 188, 110, QStringLiteral("Quiz: unit 3"), 0xFFC9DE);
    b.sticky(976, 168, 188, 110, QStringLiteral("Review + homework"), 0xCDEFC8);
}

} // namespace

namespace PgWbTemplates {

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
    const QString n = name(key);
    if (!n.isEmpty() && key != QLatin1String("blank"))
        b.doc.title = n;
    return b.doc;
}

} // namespace PgWbTemplates
