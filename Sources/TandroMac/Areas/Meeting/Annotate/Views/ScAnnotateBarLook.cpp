/*
 * Supplies the annotation toolbar's QML with its rows, icons, sizes and colours. The constructor
 * builds each list once and wraps it in a ShRowModel, which QML then reads through constant
 * properties. The remaining functions work from their arguments and the fixed colours, so the bar
 * passes in the current tool, the hover state and the pitch. Tool numbers tie the parts together:
 * those in the pen and shape rows come back as the tool in toolIcon(), lit() and fontRows(), and
 * must keep the same meaning in all of them.
 */
#include "ScAnnotateBarLook.h"

#include "ScAnnBarDock.h"
#include "ScAnnIcons.h"
#include "ScAnnotator.h"
#include "ScPenSwatches.h"
#include "ShRowModel.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include "TdxRoles.h"

namespace {

// A cell of the bar, by its action; the panel it opens, if any.
struct CellRow
{
    QString name;
    QString action;
    QString panel;
    QString unavailable;
    QString key() const { return action; }
    // The quoted names are what QML reads from a row, so renaming one means changing the QML that
    // uses it; the member names are free.
    static inline const ShRowFields<CellRow> fields{
        {"name", &CellRow::name}, {"action", &CellRow::action}, {"panel", &CellRow::panel},
        {"unavailable", &CellRow::unavailable}
    };
    bool operator==(const CellRow &) const = default;
};

// A pen or shape, by its tool number.
struct ToolRow
{
    int tool = 0;
    QString name;
    // The tool number as text, so a tool may appear only once in a list: the vanishing pen's key
    // is "15".
    QString key() const { return QString::number(tool); }
    static inline const ShRowFields<ToolRow> fields{
        {"tool", &ToolRow::tool},
        {"name", &ToolRow::name}
    };
    bool operator==(const ToolRow &) const = default;
};

// A line width in two measures: lineWidth is the width offered, sample the thinner stroke that
// widthIcon() draws for it on the chip.
struct WidthRow
{
    double lineWidth = 0;
    double sample = 0;
    QString name;
    QString key() const { return name; }
    static inline const ShRowFields<WidthRow> fields{
        {"lineWidth", &WidthRow::lineWidth},
        {"sample", &WidthRow::sample},
        {"name", &WidthRow::name}
    };
    bool operator==(const WidthRow &) const = default;
};

// A stamp: its drawn icon, or its text where it has none.
struct StampRow
{
    // Exposed to QML as "key", not "id"; it holds the stamp's character itself, such as the star.
    QString id;
    QString name;
    QVariantList icon;
    QString text;
    QString key() const { return id; }
    static inline const ShRowFields<StampRow> fields{
        {"key", &StampRow::id},
        {"name", &StampRow::name},
        {"icon", &StampRow::icon},
        {"text", &StampRow::text}
    };
    bool operator==(const StampRow &) const = default;
};

// The order here is the order of the bar. Each action string is matched again in lit(), icon() and
// tile(), so a renamed action must change there too.
QList<CellRow> cellRows()
{
    auto cell = [](const QString &name, const QString &action, const QString &panel = {}) {
        // The last field is the reason a cell cannot act; it is empty for every cell built here.
        return CellRow{name, action, panel, QString()};
    };
    return {
        cell(QStringLiteral("Mouse"), QStringLiteral("mouse")),
        cell(QStringLiteral("Select"), QStringLiteral("select")),
        cell(QStringLiteral("Text"), QStringLiteral("text")),
        cell(QStringLiteral("Draw"), QStringLiteral("draw"), QStringLiteral("ann.draw")),
        cell(QStringLiteral("Stamp"), QStringLiteral("stamp"), QStringLiteral("ann.stamp")),
        cell(QStringLiteral("Spotlight"), QStringLiteral("spotlight"), QStringLiteral("ann.spot")),
        cell(QStringLiteral("Eraser"), QStringLiteral("erase")),
        cell(QStringLiteral("Format"), QStringLiteral("format"), QStringLiteral("ann.format")),
        cell(QStringLiteral("Undo"), QStringLiteral("undo")),
        cell(QStringLiteral("Redo"), QStringLiteral("redo")),
        cell(QStringLiteral("Clear"), QStringLiteral("clear"), QStringLiteral("ann.clear")),
        cell(QStringLiteral("Save"), QStringLiteral("save"), QStringLiteral("ann.save")),
        cell(QString(), QStringLiteral("separator")),
        cell(QStringLiteral("More"), QStringLiteral("more"), QStringLiteral("ann.more")),
        cell(QStringLiteral("Annotators"), QStringLiteral("annotators"), QStringLiteral("ann.who")),
        cell(QStringLiteral("Close annotation"), QStringLiteral("close")),
    };
}

ToolRow tool(int raw, const QString &name)
{
    return {raw, name};
}

QList<ToolRow> penRows()
{
    return {tool(1, QStringLiteral("Pen")), tool(15, QStringLiteral("Vanishing pen")),
            tool(5, QStringLiteral("Highlighter")), tool(22, QStringLiteral("Smart recognition pen"))};
}

QList<WidthRow> widthRows()
{
    QList<WidthRow> out;
    // The first entry spells out std::pair so that the others can be bare braces. The name is also
    // the row's key and drops decimals, so a width of 2.5 would clash with 2.
    for (const auto &[w, sample] : {std::pair{2.0, 1.7}, {4.0, 2.6}, {6.0, 3.6}, {10.0, 4.8}})
        out.append({w, sample, QStringLiteral("Line width %1").arg(int(w))});
    return out;
}

// Row by row, four to a row.
QList<ToolRow> shapeRows()
{
    return {tool(6, QStringLiteral("Line")),
            tool(7, QStringLiteral("Rectangle")),
            tool(8, QStringLiteral("Oval")),
            tool(2, QStringLiteral("Arrow")),
            tool(17, QStringLiteral("Semi-transparent rectangle")),
            tool(18, QStringLiteral("Semi-transparent oval")),
            tool(9, QStringLiteral("Double arrow")),
            tool(10, QStringLiteral("Filled rectangle")),
            tool(11, QStringLiteral("Filled oval")),
            tool(19, QStringLiteral("Diamond")),
            tool(20, QStringLiteral("Semi-transparent diamond")),
            tool(21, QStringLiteral("Filled diamond"))};
}

// Five stamps are drawn from icon layers. The question and exclamation marks pass no icon name, so
// their layer list stays empty and their text is shown.
QList<StampRow> stampRows()
{
    auto stamp = [](const QString &key, const QString &name, const QString &icon, const QString &text = {}) {
        return StampRow{key, name, icon.isEmpty() ? QVariantList() : ScAnnotateBarLook::icon(icon), text};
    };
    return {stamp(QStringLiteral("\u2714"), QStringLiteral("Check mark"), QStringLiteral("stampCheck")),
            stamp(QStringLiteral("\u2794"), QStringLiteral("Arrow"), QStringLiteral("stampArrow")),
            stamp(QStringLiteral("\u2716"), QStringLiteral("X"), QStringLiteral("stampX")),
            stamp(QStringLiteral("\u2605"), QStringLiteral("Star"), QStringLiteral("stampStar")),
            stamp(QStringLiteral("\u2665"), QStringLiteral("Heart"), QStringLiteral("stampHeart")),
            stamp(QStringLiteral("?"), QStringLiteral("Question mark"), {}, QStringLiteral("?")),
            stamp(QStringLiteral("!"), QStringLiteral("Exclamation mark"), {}, QStringLiteral("!"))};
}

// Moves the rows into a new model that `parent` owns, and hides the row type so that different
// tables share one return type.
template <typename Row> QAbstractItemModel *table(QList<Row> rows, QObject *parent)
{
    auto *model = new ShRowModel<Row>(parent);
    model->setRows(std::move(rows));
    return model;
}

} // namespace

// Each model is a child of this object and goes with it; none is refilled later, which is what
// lets the properties be CONSTANT.
ScAnnotateBarLook::ScAnnotateBarLook(QObject *parent)
    : QObject(parent)
    , m_cells(table(cellRows(), this))
    , m_pens(table(penRows(), this))
    , m_widths(table(widthRows(), this))
    , m_shapes(table(shapeRows(), this))
    , m_swatches(table(scPenSwatches(), this))
    , m_stamps(table(stampRows(), this))
{
}

QAbstractItemModel *ScAnnotateBarLook::cells() const
{
    return m_cells;
}

QAbstractItemModel *ScAnnotateBarLook::pens() const
{
    return m_pens;
}

QAbstractItemModel *ScAnnotateBarLook::widths() const
{
    return m_widths;
}

QAbstractItemModel *ScAnnotateBarLook::shapes() const
{
    return m_shapes;
}

QAbstractItemModel *ScAnnotateBarLook::swatches() const
{
    return m_swatches;
}

QAbstractItemModel *ScAnnotateBarLook::stamps() const
{
    return m_stamps;
}

// Two actions do not carry their icon's name: "draw" shows the icon of `lastDraw`, the pen by
// default, and "erase" is stored as "eraser". Other names are looked up as they are, which is how
// the stamps get theirs.
QVariantList ScAnnotateBarLook::icon(const QString &name, int lastDraw)
{
    if (name == QLatin1String("draw"))
        return toolIcon(lastDraw);
    if (name == QLatin1String("erase"))
        return ScAnnIcons::forQml(ScAnnIcons::icon(QStringLiteral("eraser")));
    return ScAnnIcons::forQml(ScAnnIcons::icon(name));
}

QVariantList ScAnnotateBarLook::toolIcon(int tool)
{
    return ScAnnIcons::forQml(ScAnnIcons::draw(tool));
}

// A single layer whose path is in SVG syntax and whose stroke is `sample` wide; the samples run
// from 1.7 to 4.8 while the real widths run from 2 to 10.
QVariantList ScAnnotateBarLook::widthIcon(double sample)
{
    return ScAnnIcons::forQml({{QStringLiteral("M14.6,5.2 C9.6,4.2 8.4,9.6 11.8,11.6 C15.2,13.6 14.2,19.6 9,18.8"),
                                sample, scIconRgb(TdxRoles::mtBright()), false, true}});
}

// Leaves 8 of the pitch free, up to a tile of 32, or 24 for the close cell. A pitch of 36 gives 28
// and 24; a pitch of 30 gives 22 for both.
double ScAnnotateBarLook::tileSize(int pitch, bool close)
{
    const double tile = std::min(pitch - 8.0, 32.0);
    return close ? std::min(tile, 24.0) : tile;
}

// The close icon fills its tile, others take three quarters: a pitch of 36 gives 28 * 0.75 = 21,
// and from a pitch of 40 on it stays at 24.
double ScAnnotateBarLook::iconSize(int pitch, bool close)
{
    return close ? tileSize(pitch, true) : std::min(tileSize(pitch, false) * 0.75, 24.0);
}

// `selectionKind` counts only while the select tool (14) is current: (14, 3) shows the rows, (12,
// 3) does not.
bool ScAnnotateBarLook::fontRows(int tool, int selectionKind)
{
    return tool == 3 || (tool == 14 && selectionKind == 3);
}

// The annotators cell follows `allowViewers` and not the tool, so it can be lit beside a tool's
// cell. Two tools light the spotlight cell, and actions without a lasting state, such as undo or
// save, are never lit.
bool ScAnnotateBarLook::lit(const QString &action, int tool, bool allowViewers)
{
    if (action == QLatin1String("mouse"))
        return tool == 0;
    if (action == QLatin1String("select"))
        return tool == 14;
    if (action == QLatin1String("text"))
        return tool == 3;
    if (action == QLatin1String("draw"))
        return ScAnnotator::isDrawingTool(tool);
    if (action == QLatin1String("stamp"))
        return tool == 12;
    if (action == QLatin1String("spotlight"))
        return tool == 13 || tool == 16;
    if (action == QLatin1String("erase"))
        return tool == 4;
    if (action == QLatin1String("annotators"))
        return allowViewers;
    return false;
}

// The close cell is tested first, so it keeps its fill whether lit or hovered; for other cells lit
// wins over hovered.
QColor ScAnnotateBarLook::tile(const QString &action, bool on, bool hovered) const
{
    if (action == QLatin1String("close"))
        return m_closeFill;
    if (on)
        return m_highlight;
    if (hovered)
        return m_hover;
    return Qt::transparent;
}

int ScAnnotateBarLook::pitch(double screenLength)
{
    return ScAnnBarDock::pitch(screenLength);
}
