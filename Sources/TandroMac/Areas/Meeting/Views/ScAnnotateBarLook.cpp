/*
 * Supplies the annotation bar's contents and look. A cell's action string is the key that ties it
 * together: cells() hands it out, and lit() and tile() take it back to choose the state and
 * colour. An action changed in one place must change in the others, or the cell silently falls
 * through to unlit or transparent.
 */
#include "ScAnnotateBarLook.h"

#include "ScAnnotator.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace {

QVariantMap cell(const QString &name, const QString &glyph, const QString &action, const QString &why = {})
{
    return {{QStringLiteral("name"), name},
            {QStringLiteral("glyph"), glyph},
            {QStringLiteral("action"), action},
            {QStringLiteral("unavailable"), why}};
}

} // namespace

QVariantList ScAnnotateBarLook::cells() const
{
    // Goes after a subject to make a full sentence, such as "Text entry is not available in this
    // version."
    const QString later = QStringLiteral(" is not available in this version.");
    return {
        cell(QStringLiteral("Mouse"), QStringLiteral("\u2196"), QStringLiteral("mouse")),
        cell(QStringLiteral("Select"), QStringLiteral("\u2b1a"), QStringLiteral("select")),
        cell(QStringLiteral("Text"), QStringLiteral("T"), QStringLiteral("text"), QStringLiteral("Text entry") + later),
        cell(QStringLiteral("Draw"), QStringLiteral("\u270e"), QStringLiteral("draw")),
        cell(QStringLiteral("Stamp"), QStringLiteral("\u2714"), QStringLiteral("stamp")),
        cell(QStringLiteral("Spotlight"), QStringLiteral("\u25c9"), QStringLiteral("spotlight")),
        cell(QStringLiteral("Eraser"), QStringLiteral("\u232b"), QStringLiteral("erase")),
        cell(QStringLiteral("Format"), QStringLiteral("\u25cf"), QStringLiteral("format"),
             QStringLiteral("The format panel") + later),
        cell(QStringLiteral("Undo"), QStringLiteral("\u21b6"), QStringLiteral("undo")),
        cell(QStringLiteral("Redo"), QStringLiteral("\u21b7"), QStringLiteral("redo")),
        cell(QStringLiteral("Clear"), QStringLiteral("\u2715"), QStringLiteral("clear")),
        cell(QStringLiteral("Save"), QStringLiteral("\u2913"), QStringLiteral("save"),
             QStringLiteral("Saving a picture") + later),
        cell(QString(), QString(), QStringLiteral("separator")),
        cell(QStringLiteral("More"), QStringLiteral("\u22ef"), QStringLiteral("more"), QStringLiteral("More") + later),
        cell(QStringLiteral("Annotators"), QStringLiteral("\u263a"), QStringLiteral("annotators")),
        cell(QStringLiteral("Close annotation"), QStringLiteral("\u2715"), QStringLiteral("close")),
    };
}

// Compares the tool number with the ones that belong to the action. Drawing tools are asked of
// ScAnnotator, so that list is kept in one place, and "annotators" follows the viewers' permission
// instead of the tool.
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
    // One-off commands such as undo, redo and clear are never lit, and neither is an unknown
    // action.
    return false;
}

// The order of the tests is the priority: the close cell stays red even when hovered, and a lit
// cell does not change under the pointer.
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
    // Rounded down so the strip does not outgrow the side, then held to 28 to 40. A side of 500
    // gives 474 / 15.67 = 30.2, so 30; 800 gives 49, cut to 40; 400 gives 23, raised to 28.
    return std::clamp(int(std::floor((screenLength - 16 - 10) / 15.67)), 28, 40);
}
