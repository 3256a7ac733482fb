#pragma once
// The editing tools' geometry and bookkeeping: connector anchors and routes, resize handles,
// angle snapping, what a deletion takes along, copies, text size estimates and colour mixing.

#include "PgWbDoc.h"

#include <QStringList>

#include <optional>
#include <utility>

namespace PgWbTl {
quint32 tint(quint32 c, double t);
quint32 shade(quint32 c, double t);
bool blank(const QString &s);
std::pair<double, double> textSize(const QString &s, double size);
std::optional<PgWbElement> find(const PgWbDoc &doc, const QString &id);
QString tag(const QString &s);
PgWbBox geom(const PgWbElement &el);
int handleAt(const PgWbBox &b, double px, double py, double tol);
std::pair<PgWbPt, bool> anchor(const PgWbBox &b, PgWbPt toward);
QList<PgWbPt> route(const std::optional<PgWbBox> &fromBox, PgWbPt fromPt, const std::optional<PgWbBox> &toBox,
                    PgWbPt toPt);
QList<PgWbElement> reroute(const PgWbDoc &doc, const QStringList &ids);
PgWbPt snap45(double ax, double ay, double bx, double by);
PgWbBox resizeBox(const PgWbBox &b, int handle, double px, double py, bool keep, double min);
QStringList deleteSet(const PgWbDoc &doc, const QStringList &ids);
QList<PgWbElement> clone(const QList<PgWbElement> &els, double dx, double dy, quint64 zBase, const QString &idTag,
                         const QString &author);
} // namespace PgWbTl
