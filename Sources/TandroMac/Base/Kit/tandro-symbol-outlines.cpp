// Writes the symbols' outlines at the table's widths as C++ source: run by the build, which
// compiles the file into the kit.

#include "TdxSymbolOutlines.h"
#include "TdxSymbols.h"

#include <QFile>
#include <QTextStream>

#include <cstdio>

// The tool builds each outline from its drawing: it has no table of its own to look in.
std::optional<QPainterPath> TdxSymbolOutlines::find(const QString &, qreal)
{
    return std::nullopt;
}

namespace {

// Nine significant digits are enough to tell any two floats apart, so the literal compiles back to
// the same value: 0.1 is written as 0.100000001f.
QString number(qreal v)
{
    // Text that reads back as the same float, always with a point or an exponent.
    QString text = QString::number(float(v), 'g', 9);
    // A whole number such as 12 prints bare, and 12f is not a valid C++ literal, so it becomes
    // 12.0f; 1e-05 already has its exponent and stays as it is.
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    return text + QLatin1Char('f');
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tandro-symbol-outlines <output.cpp>\n");
        return 2;
    }
    // The whole source is built in memory first, so the output file is not opened or truncated
    // until the text is complete.
    QString out;
    QTextStream s(&out);
    s << "// Made by tandro-symbol-outlines from the symbols' drawings; not edited by hand.\n\n"
         "#include \"TdxSymbolOutlines.h\"\n\n"
         "#include <QtGlobal>\n\n"
         "namespace {\n\n"
         "struct OutlineElement\n{\n    unsigned char type;\n    float x;\n    float y;\n};\n\n"
         "struct OutlineEntry\n{\n    const char *name;\n    float width;\n    bool winding;\n"
         "    const OutlineElement *elements;\n    int count;\n};\n\n";
    // Table rows are gathered here while the element arrays go straight to the text, because the
    // table refers to the arrays by name and has to follow them.
    QStringList entries;
    // Runs on across names and widths, so each array gets a name of its own: with two widths the
    // second symbol would own s2 and s3.
    int index = 0;
    for (const QString &name : TdxSymbols::names()) {
        for (const qreal width : TdxSymbolOutlines::kWidths) {
            const QPainterPath path = TdxSymbols::built(name, width);
            s << "const OutlineElement s" << index << "[] = {";
            // Elements are copied one by one with their type number. A curve takes three in a row,
            // its first control point and then two data elements, and the generated reader relies
            // on that order.
            for (int i = 0; i < path.elementCount(); ++i) {
                const QPainterPath::Element e = path.elementAt(i);
                s << (i % 4 == 0 ? "\n    " : " ") << '{' << int(e.type) << ", " << number(e.x) << ", " << number(e.y)
                  << "},";
            }
            // C++ allows no array of zero length, so an empty path gets one filler element; its
            // row still says 0 elements, and the reader never looks at it.
            if (path.elementCount() == 0)
                s << "{0, 0.0f, 0.0f}";
            s << "\n};\n";
            // The first arg call fills %1 to %3 at once; the next two fill the lowest marker left,
            // so the index has to come before the count.
            entries << QStringLiteral("    {\"%1\", %2, %3, s%4, %5},")
                           .arg(name, number(width), path.fillRule() == Qt::WindingFill ? QStringLiteral("true") : QStringLiteral("false"))
                           .arg(index)
                           .arg(path.elementCount());
            ++index;
        }
    }
    // The generated lookup compares widths with a tolerance because the table holds floats and
    // callers pass qreal: 1.6 stored as a float is off by about 2e-8. A curve uses up three
    // elements, hence the extra step of 2.
    s << "\nconst OutlineEntry kOutlines[] = {\n" << entries.join(QLatin1Char('\n')) << "\n};\n\n"
         "} // namespace\n\n"
         "std::optional<QPainterPath> TdxSymbolOutlines::find(const QString &name, qreal strokeWidth)\n"
         "{\n"
         "    for (const OutlineEntry &entry : kOutlines) {\n"
         "        if (qAbs(entry.width - strokeWidth) > 1e-4 || name != QLatin1String(entry.name))\n"
         "            continue;\n"
         "        QPainterPath path;\n"
         "        path.setFillRule(entry.winding ? Qt::WindingFill : Qt::OddEvenFill);\n"
         "        for (int i = 0; i < entry.count; ++i) {\n"
         "            const OutlineElement &e = entry.elements[i];\n"
         "            if (e.type == QPainterPath::MoveToElement) {\n"
         "                path.moveTo(e.x, e.y);\n"
         "            } else if (e.type == QPainterPath::LineToElement) {\n"
         "                path.lineTo(e.x, e.y);\n"
         "            } else if (e.type == QPainterPath::CurveToElement && i + 2 < entry.count) {\n"
         "                const OutlineElement &c2 = entry.elements[i + 1];\n"
         "                const OutlineElement &end = entry.elements[i + 2];\n"
         "                path.cubicTo(e.x, e.y, c2.x, c2.y, end.x, end.y);\n"
         "                i += 2;\n"
         "            }\n"
         "        }\n"
         "        return path;\n"
         "    }\n"
         "    return std::nullopt;\n"
         "}\n";
    s.flush();
    QFile file(QString::fromLocal8Bit(argv[1]));
    // A write that takes fewer bytes than the text has fails the run just as a file that cannot be
    // opened does.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(out.toUtf8()) != out.toUtf8().size()) {
        std::fprintf(stderr, "tandro-symbol-outlines: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
