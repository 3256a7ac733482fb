/*
 * Gives a screen reader an interface for Qt Quick items that carry an action name and its signal.
 * The factory at the end picks out such items and wraps each one; the wrapper reads role, name and
 * states from the item's Accessible attached object at every query, so there is no copy to
 * refresh. A reader gets names from actionNames() and passes one back to doAction().
 */
#include "ShNamedAction.h"

#include "ShItemAccessible.h"

#include <QAccessible>
#include <functional>
#include <QMetaMethod>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

const char *const kNameProperty = "accessibleAction";
const char *const kSignal = "accessibleActionRequested()";

class NamedActionItem : public ShItemAccessible, public QAccessibleActionInterface
{
public:
    explicit NamedActionItem(QQuickItem *item)
        : ShItemAccessible(item)
    {
    }
    // value() gives null for an index out of range. Each call walks the items anew, so an index
    // holds only until the item tree changes.
    QAccessibleInterface *child(int index) const override { return children().value(index); }
    int childCount() const override { return int(children().size()); }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Compares pointers, which works because QAccessible keeps one interface for each object;
        // -1 when the child is not in the list.
        return int(children().indexOf(const_cast<QAccessibleInterface *>(child)));
    }

    QAccessible::Role role() const override
    {
        const QVariant r = attached("role");
        return r.isValid() ? QAccessible::Role(r.toInt()) : QAccessible::Client;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!m_item)
            return s;
        const QRect r = rect();
        const QWindow *w = m_item->window();
        s.invisible = !m_item->isVisible() || r.isEmpty() || !w;
        // Judged against the window's area in global coordinates, not the screen's: an item
        // scrolled out of the window counts as offscreen, while one in a window dragged past the
        // screen edge does not.
        s.offscreen = !w || !QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).intersects(r);
        s.disabled = !m_item->isEnabled();
        // Focusable as Qt Quick reads a control of that role, which a reader may then focus.
        const QAccessible::Role kind = role();
        s.focusable = m_item->activeFocusOnTab() || attached("focusable").toBool() || kind == QAccessible::Button ||
                      kind == QAccessible::CheckBox || kind == QAccessible::RadioButton || kind == QAccessible::MenuItem ||
                      kind == QAccessible::PageTab;
        s.focused = m_item->hasActiveFocus() || attached("focused").toBool();
        s.pressed = attached("pressed").toBool();
        s.checkable = attached("checkable").toBool();
        s.checked = attached("checked").toBool();
        return s;
    }
    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return attached("name").toString();
        case QAccessible::Description:
            return attached("description").toString();
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast must name the action interface: it is a second base class, so its address
        // differs from that of the object, and a void pointer carries no type to correct that
        // later.
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return QAccessibleObject::interface_cast(type);
    }

    QStringList actionNames() const override
    {
        QStringList names{pressAction()};
        if (const QString own = ownAction(); !own.isEmpty())
            names.append(own);
        // Follows state(), so a button offers focus even when Tab skips it.
        if (state().focusable)
            names.append(setFocusAction());
        return names;
    }
    QString localizedActionDescription(const QString &name) const override
    {
        return name == pressAction() ? QAccessibleActionInterface::localizedActionDescription(name) : name;
    }
    void doAction(const QString &name) override
    {
        if (!m_item)
            return;
        if (name == pressAction()) {
            // The attached object's class is private to Qt Quick, so its press signal is reached
            // by name. Without an attached object a press does nothing.
            if (QObject *a = accessibleAttached())
                QMetaObject::invokeMethod(a, "pressAction");
        } else if (name == setFocusAction()) {
            m_item->forceActiveFocus(Qt::OtherFocusReason);
        } else if (!name.isEmpty() && name == ownAction()) {
            // The name is compared with the property's present value, so a name listed before the
            // property changed no longer matches. A signal declared in QML has no C++ function to
            // call; invoking its meta-method emits it.
            const int at = m_item->metaObject()->indexOfSignal(kSignal);
            if (at >= 0)
                m_item->metaObject()->method(at).invoke(m_item);
        }
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QString ownAction() const { return m_item ? m_item->property(kNameProperty).toString() : QString(); }

    // Qt's Accessible attached object: it holds the item's role, name and states, and its
    // press handler.
    QObject *accessibleAttached() const
    {
        if (!m_item)
            return nullptr;
        // Qt Quick makes this object as a child of the item when QML uses Accessible on it.
        // Without one, attached() gives an invalid variant, which reads as false or as empty text.
        for (QObject *c : m_item->children()) {
            if (c->inherits("QQuickAccessibleAttached"))
                return c;
        }
        return nullptr;
    }
    QVariant attached(const char *name) const
    {
        const QObject *a = accessibleAttached();
        return a ? a->property(name) : QVariant();
    }

    // The accessible items below, through the ones the bus does not know.
    QList<QAccessibleInterface *> children() const
    {
        QList<QAccessibleInterface *> out;
        if (!m_item)
            return out;
        // Stops at the first accessible item on each branch, whose own interface answers for what
        // lies below. A plain Item holding two buttons is passed through, so both buttons become
        // direct children here.
        std::function<void(QQuickItem *)> collect = [&](QQuickItem *at) {
            for (QQuickItem *c : at->childItems()) {
                if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(c))
                    out.append(iface);
                else
                    collect(c);
            }
        };
        collect(m_item);
        return out;
    }
};

QAccessibleInterface *namedActionItems(const QString &, QObject *object)
{
    // Asked once for each class of the object, most derived first: the first answer is kept.
    if (!object || !object->isQuickItemType() || object->metaObject()->indexOfProperty(kNameProperty) < 0 ||
        object->metaObject()->indexOfSignal(kSignal) < 0)
        return nullptr;
    // The static cast relies on the isQuickItemType() test above.
    return new NamedActionItem(static_cast<QQuickItem *>(object));
}

} // namespace

void ShNamedAction::install()
{
    // Registers only the function; an interface is made when one is first asked for.
    QAccessible::installFactory(namedActionItems);
}
