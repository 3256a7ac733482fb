#pragma once
// The board as a value: a flat list of drawn elements with a title and a background colour.
// Plain data, copied on assignment and compared field by field.

#include "TdxArt.h"

#include <QList>
#include <QString>

#include <array>
#include <cstdint>

enum class PgWbKind : int { pen = 0, highlighter, rect, ellipse, line, arrow, connector, sticky, text };

namespace PgWbKinds {
inline constexpr std::array<const char *, 9> names = {"pen",   "highlighter", "rect",   "ellipse", "line",
                                                      "arrow", "connector",   "sticky", "text"};
// Point-based kinds keep their geometry in `pts`; the others in x, y, w, h.
inline bool isPts(PgWbKind k)
{
    return k == PgWbKind::pen || k == PgWbKind::highlighter || k == PgWbKind::line || k == PgWbKind::arrow ||
           k == PgWbKind::connector;
}
} // namespace PgWbKinds

struct PgWbPt
{
    double x = 0;
    double y = 0;
    bool operator==(const PgWbPt &) const = default;
};

struct PgWbBox
{
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
    bool operator==(const PgWbBox &) const = default;
};

struct PgWbElement
{
    QString id;
    PgWbKind kind = PgWbKind::pen;
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
    QList<PgWbPt> pts;
    quint32 stroke = TdxArt::kBoardInk;
    quint32 fill = 0;
    bool hasFill = false;
    double width = 2;
    double opacity = 1;
    double radius = 0;
    QString text;
    double fontSize = 16;
    QString fromId;
    QString toId;
    quint64 z = 0;
    QString author;
    bool operator==(const PgWbElement &) const = default;
};

struct PgWbDoc
{
    static inline const QString kUntitled = QStringLiteral("Untitled whiteboard");
    static constexpr quint32 kDefaultBackground = TdxArt::kBoardPage;

    QString id;
    QString title = kUntitled;
    QList<PgWbElement> elements;
    quint32 background = kDefaultBackground;
    quint64 version = 0;
    bool operator==(const PgWbDoc &) const = default;
};
