#pragma once
// The annotation toolbar's and its panels' line icons, on the share bar's 24-unit grid: the
// fixed ones by name and the icon of each drawing tool.

#include "ScBarIcons.h"

#include <QList>
#include <QString>
#include <QVariantList>

namespace ScAnnIcons {
// mouse select text stamp spotlight eraser undo redo clear save more annotators close stampArrow
// stampCheck stampX stampStar stampHeart spotPanel; empty for any other name.
QList<ScIconLayer> icon(const QString &name);
// The icon of a drawing tool; the pen for every tool without one of its own.
QList<ScIconLayer> draw(int tool);
QVariantList forQml(const QList<ScIconLayer> &layers);
} // namespace ScAnnIcons
