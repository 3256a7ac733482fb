#include "ShDrawnText.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QJSValue>
#include <QMetaProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>
#include <array>

namespace {

struct Painted
{
    QQuickItem *item = nullptr;
    QRectF visible; // the item's rectangle in the scene, cut by its clipping parents
    qreal opacity = 1;
    QRectF clip; // what its clipping parents leave of the scene
};

// The scene's own order: a child with a negative z is drawn before its parent, the others after it,
// each set by z and then by declaration.
void paintOrder(QQuickItem *item, const QRectF &clip, qreal opacity, QList<Painted> &out)
{
    opacity *= item->opacity();
    if (!item->isVisible() || opacity <= 0.01)
        return;
    const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    const QRectF inner = item->clip() ? clip.intersected(rect) : clip;
    QList<QQuickItem *> children = item->childItems();
    std::stable_sort(children.begin(), children.end(),
                     [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
    auto child = children.cbegin();
    for (; child != children.cend() && (*child)->z() < 0; ++child)
        paintOrder(*child, inner, opacity, out);
    out.append({item, clip.intersected(rect), opacity, clip});
    for (; child != children.cend(); ++child)
        paintOrder(*child, inner, opacity, out);
}

bool isText(const QQuickItem *item)
{
    return item->inherits("QQuickText") || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
}

// Whether the item hides what lies under it: an opaque fill, a picture, a video or other drawn
// content. Text, vector shapes and a canvas mostly leave what is under them to be seen.
bool covers(const Painted &p)
{
    const QQuickItem *item = p.item;
    if (!(item->flags() & QQuickItem::ItemHasContents) || isText(item) || item->inherits("QQuickShape") ||
        item->inherits("QQuickCanvasItem"))
        return false;
    // A fill, the scene's own or one of ours: as opaque as its colour, unless it has a gradient.
    const QMetaObject *meta = item->metaObject();
    if (const int colour = meta->indexOfProperty("color");
        colour >= 0 && meta->property(colour).metaType() == QMetaType::fromType<QColor>()) {
        const QVariant gradient = item->property("gradient");
        bool hasGradient = false;
        if (gradient.canConvert<QJSValue>() && gradient.metaType() == QMetaType::fromType<QJSValue>())
            hasGradient = !gradient.value<QJSValue>().isUndefined() && !gradient.value<QJSValue>().isNull();
        else if (gradient.metaType() == QMetaType::fromType<int>())
            hasGradient = gradient.toInt() >= 0; // our fills name a theme gradient, or -1 for none
        else if (gradient.isValid())
            hasGradient = gradient.canConvert<QObject *>() && gradient.value<QObject *>();
        return hasGradient || item->property("color").value<QColor>().alphaF() * p.opacity > 0.6;
    }
    // A picture of ours that has not loaded draws nothing yet.
    if (const QVariant loaded = item->property("loaded");
        loaded.metaType() == QMetaType::fromType<bool>() && !loaded.toBool())
        return false;
    if (item->inherits("QQuickImageBase"))
        return item->property("status").toInt() == 1 && p.opacity > 0.6;
    return p.opacity > 0.6;
}

QString plain(const QString &text, int format)
{
    // PlainText 0, RichText 1, AutoText 2, MarkdownText 3, StyledText 4.
    if (format == 3) {
        QTextDocument doc;
        doc.setMarkdown(text);
        return doc.toPlainText();
    }
    if (format == 1 || format == 4 || (format == 2 && Qt::mightBeRichText(text)))
        return QTextDocumentFragment::fromHtml(text).toPlainText();
    return text;
}

// The letters' box in the item, from its content size, padding and alignment.
QRectF lettersIn(const QQuickItem *item)
{
    const qreal left = item->property("leftPadding").toReal(), right = item->property("rightPadding").toReal();
    const qreal top = item->property("topPadding").toReal(), bottom = item->property("bottomPadding").toReal();
    const qreal w = item->property("contentWidth").toReal(), h = item->property("contentHeight").toReal();
    const qreal roomW = item->width() - left - right, roomH = item->height() - top - bottom;
    const int ha = item->property("horizontalAlignment").toInt(), va = item->property("verticalAlignment").toInt();
    qreal x = left, y = top;
    if (ha & Qt::AlignRight)
        x += roomW - w;
    else if (ha & Qt::AlignHCenter)
        x += (roomW - w) / 2;
    if (va & Qt::AlignBottom)
        y += roomH - h;
    else if (va & Qt::AlignVCenter)
        y += (roomH - h) / 2;
    return QRectF(x, y, w, h);
}

QString shownText(const QQuickItem *item, bool *elided)
{
    *elided = false;
    if (item->inherits("QQuickTextInput"))
        return item->property("displayText").toString();
    const QString text = plain(item->property("text").toString(), item->property("textFormat").toInt());
    if (!item->inherits("QQuickText") || !item->property("truncated").toBool())
        return text;
    *elided = true;
    const int mode = item->property("elide").toInt();
    if (mode == Qt::ElideNone || item->property("lineCount").toInt() != 1)
        return text;
    return QFontMetricsF(item->property("font").value<QFont>())
        .elidedText(text, Qt::TextElideMode(mode), item->width());
}

} // namespace

QList<ShDrawnText> ShDrawnText::read(QQuickWindow *window, const QQuickItem *under, QStringList *covered)
{
    QList<ShDrawnText> out;
    if (!window || !window->isVisible())
        return out;
    const QRectF area(0, 0, window->width(), window->height());
    QList<Painted> order;
    paintOrder(window->contentItem(), area, 1, order);
    for (qsizetype i = 0; i < order.size(); ++i) {
        QQuickItem *item = order[i].item;
        if (!isText(item) || (under && under != item && !under->isAncestorOf(item)))
            continue;
        if (item->property("color").value<QColor>().alphaF() * order[i].opacity <= 0.05)
            continue;
        ShDrawnText t;
        t.text = shownText(item, &t.elided).trimmed();
        if (t.text.isEmpty())
            continue;
        const QRectF letters = item->mapRectToScene(lettersIn(item));
        if (letters.isEmpty())
            continue;
        t.letters = letters.intersected(order[i].clip);
        if (t.letters.isEmpty())
            continue;
        t.whole = t.letters.adjusted(-0.5, -0.5, 0.5, 0.5).contains(letters);
        // Covered where most of three points along the letters lie under something drawn later.
        const qreal midY = t.letters.center().y();
        const std::array<QPointF, 3> points{QPointF(t.letters.left() + t.letters.width() / 4, midY), t.letters.center(),
                                            QPointF(t.letters.right() - t.letters.width() / 4, midY)};
        int hidden = 0;
        const QQuickItem *by = nullptr;
        for (const QPointF &pt : points) {
            for (qsizetype j = i + 1; j < order.size(); ++j) {
                const Painted &over = order[j];
                if (over.item->isAncestorOf(item) || item->isAncestorOf(over.item))
                    continue;
                if (over.visible.contains(pt) && covers(over)) {
                    ++hidden;
                    by = over.item;
                    break;
                }
            }
        }
        if (hidden >= 2) {
            if (covered)
                covered->append(QStringLiteral("\"%1\" under %2")
                                    .arg(t.text, by->objectName().isEmpty()
                                                     ? QString::fromLatin1(by->metaObject()->className())
                                                     : by->objectName()));
            continue;
        }
        out.append(t);
    }
    return out;
}
