#include "LinuxAnnouncer.h"

#include <QAccessible>
#include <QObject>

void LinuxAnnouncer::announce(QObject *element, const QString &text, int priority)
{
    Q_UNUSED(priority); // the bridge has no priorities; every announcement is spoken in turn
    if (!element || text.isEmpty() || !QAccessible::isActive())
        return;
    QAccessibleValueChangeEvent event(element, text);
    QAccessible::updateAccessibility(&event);
}
