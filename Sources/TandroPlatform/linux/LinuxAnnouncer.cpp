#include "LinuxAnnouncer.h"

#include <QAccessible>
#include <QObject>
#include <QPointer>
#include <QWindow>

namespace {

constexpr auto kNotifierName = "tandroAnnouncement";

// The element's notification: no place on the screen, no children; its parent in the tree is the
// element, so a screen reader finds which window spoke.
class Notifier : public QObject
{
public:
    explicit Notifier(QObject *element) : QObject(element) { setObjectName(QLatin1String(kNotifierName)); }
    QString text;
    bool showing = false;
};

class NotifierAccessible : public QAccessibleInterface
{
public:
    explicit NotifierAccessible(Notifier *notifier) : m_notifier(notifier) {}

    bool isValid() const override { return !m_notifier.isNull(); }
    QObject *object() const override { return m_notifier; }
    QWindow *window() const override
    {
        QObject *element = m_notifier ? m_notifier->parent() : nullptr;
        if (auto *w = qobject_cast<QWindow *>(element))
            return w;
        QAccessibleInterface *up = parent();
        return up ? up->window() : nullptr;
    }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override
    {
        return m_notifier ? QAccessible::queryAccessibleInterface(m_notifier->parent()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        return m_notifier && t == QAccessible::Name ? m_notifier->text : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.invisible = !m_notifier || !m_notifier->showing;
        s.readOnly = true;
        return s;
    }

private:
    QPointer<Notifier> m_notifier;
};

} // namespace

void LinuxAnnouncer::announce(QObject *element, const QString &text, int priority)
{
    Q_UNUSED(priority); // the bridge has no priorities; every announcement is spoken in turn
    if (!element || text.isEmpty() || !QAccessible::isActive())
        return;
    auto *notifier = dynamic_cast<Notifier *>(
        element->findChild<QObject *>(QLatin1String(kNotifierName), Qt::FindDirectChildrenOnly));
    QAccessibleInterface *iface = nullptr;
    if (!notifier) {
        notifier = new Notifier(element);
        iface = new NotifierAccessible(notifier);
        // The cache owns it from here and lets it go with the notifier.
        QAccessible::registerAccessibleInterface(iface);
    } else {
        iface = QAccessible::queryAccessibleInterface(notifier);
    }
    if (!iface)
        return;
    // A notification that already shows is hidden first, so each text is a new one to speak.
    if (notifier->showing) {
        notifier->showing = false;
        QAccessibleEvent hide(iface, QAccessible::ObjectHide);
        QAccessible::updateAccessibility(&hide);
    }
    notifier->text = text;
    QAccessibleEvent named(iface, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    notifier->showing = true;
    QAccessibleEvent show(iface, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&show);
}
