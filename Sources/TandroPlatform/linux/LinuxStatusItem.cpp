/*
 * Exports a status icon and its menu as two D-Bus objects and turns the calls a host makes on them
 * into the application's handlers. add() registers both objects, then a service name, and
 * announces that name to the watcher. Calls come back through StatusNotifierObject and
 * StatusMenuObject into click() and choose(), which queue the handlers on the event loop; choices
 * in the popup window also go through choose(). An entry is known by its index in the list given
 * to add(), and on the bus by that index plus one. remove() undoes the whole registration.
 */
#include "LinuxStatusItem.h"

#include "StatusMenuPopup.h"

#include <QCursor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QtEndian>

namespace {
// registerWithWatcher() announces a bare service name, so hosts look for the item at this
// conventional path. The menu's path is free to differ, because the item's Menu property tells it.
const QString kItemPath = QStringLiteral("/StatusNotifierItem");
const QString kMenuPath = QStringLiteral("/MenuBar");
const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
// Slots, signals and properties are exported under their C++ names, so renaming one in the two
// exported classes changes the protocol a host sees.
constexpr auto kExport =
    QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals | QDBusConnection::ExportAllProperties;

// A named connection must have been made beforehand; with an unknown name the result is simply not
// connected, which the callers test through isConnected().
QDBusConnection busOf(const QString &connection)
{
    return connection.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(connection);
}
} // namespace

// One picture of the icon: width, height and ARGB32 pixels in network byte order.
struct SniPixmap {
    int width = 0;
    int height = 0;
    // Holds width * height * 4 bytes, rows from the top without padding: 1936 for a 22 by 22
    // picture.
    QByteArray bytes;
};
using SniPixmaps = QList<SniPixmap>;

// Travels as (sa(iiay)ss); the stream operators below must keep this field order.
struct SniToolTip {
    QString iconName;
    SniPixmaps pixmaps;
    QString title;
    QString text;
};

// A menu node and, each wrapped in a variant on the wire, its children.
struct MenuLayout {
    int id = 0;
    QVariantMap properties;
    QList<MenuLayout> children;
};

// One item's properties as (ia{sv}), used in the reply of GetGroupProperties and in
// ItemsPropertiesUpdated.
struct MenuItemProperties {
    int id = 0;
    QVariantMap properties;
};

// Names the properties an item no longer has, as (ias). A property merely absent from an update
// would keep its old value at the host.
struct MenuItemRemoved {
    int id = 0;
    QStringList names;
};

// One element of an EventGroup call, as (isvu). Only id and eventId are acted on here.
struct MenuEvent {
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};

// These declarations let the types travel in a QVariant; registerTypes() then adds the D-Bus side,
// which uses the stream operators below.
Q_DECLARE_METATYPE(SniPixmap)
Q_DECLARE_METATYPE(SniToolTip)
Q_DECLARE_METATYPE(MenuLayout)
Q_DECLARE_METATYPE(MenuItemProperties)
Q_DECLARE_METATYPE(MenuItemRemoved)
Q_DECLARE_METATYPE(MenuEvent)

QDBusArgument &operator<<(QDBusArgument &arg, const SniPixmap &p)
{
    // The order of the fields makes the signature (iiay). The reading operator must take them in
    // the same order, as must each pair below.
    arg.beginStructure();
    arg << p.width << p.height << p.bytes;
    arg.endStructure();
    return arg;
}

const QDBusArgument &operator>>(const QDBusArgument &arg, SniPixmap &p)
{
    arg.beginStructure();
    arg >> p.width >> p.height >> p.bytes;
    arg.endStructure();
    return arg;
}

QDBusArgument &operator<<(QDBusArgument &arg, const SniToolTip &t)
{
    arg.beginStructure();
    arg << t.iconName << t.pixmaps << t.title << t.text;
    arg.endStructure();
    return arg;
}

const QDBusArgument &operator>>(const QDBusArgument &arg, SniToolTip &t)
{
    arg.beginStructure();
    arg >> t.iconName >> t.pixmaps >> t.title >> t.text;
    arg.endStructure();
    return arg;
}

QDBusArgument &operator<<(QDBusArgument &arg, const MenuLayout &node)
{
    arg.beginStructure();
    arg << node.id << node.properties;
    // The element type is given explicitly so that a node without children still writes a valid
    // empty array. Children go in variants because a D-Bus signature cannot contain itself: the
    // node is (ia{sv}av) at any depth.
    arg.beginArray(QMetaType::fromType<QDBusVariant>());
    for (const MenuLayout &child : node.children)
        arg << QDBusVariant(QVariant::fromValue(child));
    arg.endArray();
    arg.endStructure();
    return arg;
}

const QDBusArgument &operator>>(const QDBusArgument &arg, MenuLayout &node)
{
    arg.beginStructure();
    arg >> node.id >> node.properties;
    // The target may already hold children from an earlier read, and the loop below only appends.
    node.children.clear();
    arg.beginArray();
    while (!arg.atEnd()) {
        QDBusVariant wrapped;
        arg >> wrapped;
        MenuLayout child;
        // A structure inside a variant arrives as an undecoded QDBusArgument, so it is streamed
        // out here, which calls this operator again for each level below.
        wrapped.variant().value<QDBusArgument>() >> child;
        node.children.append(child);
    }
    arg.endArray();
    arg.endStructure();
    return arg;
}

QDBusArgument &operator<<(QDBusArgument &arg, const MenuItemProperties &item)
{
    arg.beginStructure();
    arg << item.id << item.properties;
    arg.endStructure();
    return arg;
}

const QDBusArgument &operator>>(const QDBusArgument &arg, MenuItemProperties &item)
{
    arg.beginStructure();
    arg >> item.id >> item.properties;
    arg.endStructure();
    return arg;
}

QDBusArgument &operator<<(QDBusArgument &arg, const MenuItemRemoved &item)
{
    arg.beginStructure();
    arg << item.id << item.names;
    arg.endStructure();
    return arg;
}

const QDBusArgument &operator>>(const QDBusArgument &arg, MenuItemRemoved &item)
{
    arg.beginStructure();
    arg >> item.id >> item.names;
    arg.endStructure();
    return arg;
}

QDBusArgument &operator<<(QDBusArgument &arg, const MenuEvent &event)
{
    arg.beginStructure();
    arg << event.id << event.eventId << event.data << event.timestamp;
    arg.endStructure();
    return arg;
}

const QDBusArgument &operator>>(const QDBusArgument &arg, MenuEvent &event)
{
    arg.beginStructure();
    arg >> event.id >> event.eventId >> event.data >> event.timestamp;
    arg.endStructure();
    return arg;
}

namespace {
// Must run before the objects are registered on the bus, since their properties, slots and signals
// use these types. The static initialiser makes later calls do nothing.
void registerTypes()
{
    static const bool done = [] {
        qDBusRegisterMetaType<SniPixmap>();
        qDBusRegisterMetaType<SniPixmaps>();
        qDBusRegisterMetaType<SniToolTip>();
        qDBusRegisterMetaType<MenuLayout>();
        qDBusRegisterMetaType<MenuItemProperties>();
        qDBusRegisterMetaType<QList<MenuItemProperties>>();
        qDBusRegisterMetaType<MenuItemRemoved>();
        qDBusRegisterMetaType<QList<MenuItemRemoved>>();
        qDBusRegisterMetaType<MenuEvent>();
        qDBusRegisterMetaType<QList<MenuEvent>>();
        return true;
    }();
    Q_UNUSED(done);
}

// Renders the icon into the protocol's pixel format. An icon that yields no image gives an empty
// list.
SniPixmaps pixmapsOf(const QIcon &icon)
{
    SniPixmaps out;
    // A host picks the size nearest its panel's; two cover the usual panel and a doubled one.
    for (const int side : {22, 44}) {
        // The ratio 1.0 keeps the sizes in real pixels whatever the screen's scaling. ARGB32 has
        // colours not multiplied by alpha, and one 32-bit value per pixel as the loop below reads
        // them.
        const QImage image = icon.pixmap(QSize(side, side), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
        if (image.isNull())
            continue;
        // QIcon may return a picture smaller than asked for. An icon that has only 16 by 16 can
        // give that size for both requests, and the second is then left out.
        bool seen = false;
        for (const SniPixmap &p : std::as_const(out))
            seen = seen || (p.width == image.width() && p.height == image.height());
        if (seen)
            continue;
        SniPixmap p{image.width(), image.height(), QByteArray(image.width() * image.height() * 4, Qt::Uninitialized)};
        auto *to = reinterpret_cast<uchar *>(p.bytes.data());
        for (int y = 0; y < image.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            // QRgb is a number in the machine's own byte order; big endian puts alpha first.
            // Half-transparent red, 0x80FF0000, becomes the bytes 80 FF 00 00 on any machine.
            for (int x = 0; x < image.width(); ++x, to += 4)
                qToBigEndian<quint32>(line[x], to);
        }
        out.append(p);
    }
    return out;
}
} // namespace

// The object a host reads and calls for the icon. Its values are fixed at construction, so a new
// icon or tooltip takes another add(). The owner holds this object and outlives it, which is why a
// plain pointer back is enough.
class StatusNotifierObject : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category CONSTANT)
    Q_PROPERTY(QString Id READ id CONSTANT)
    Q_PROPERTY(QString Title READ title CONSTANT)
    Q_PROPERTY(QString Status READ status CONSTANT)
    Q_PROPERTY(int WindowId READ windowId CONSTANT)
    Q_PROPERTY(QString IconName READ iconName CONSTANT)
    Q_PROPERTY(SniPixmaps IconPixmap READ iconPixmap CONSTANT)
    Q_PROPERTY(QString OverlayIconName READ none CONSTANT)
    Q_PROPERTY(SniPixmaps OverlayIconPixmap READ noPixmaps CONSTANT)
    Q_PROPERTY(QString AttentionIconName READ none CONSTANT)
    Q_PROPERTY(SniPixmaps AttentionIconPixmap READ noPixmaps CONSTANT)
    Q_PROPERTY(QString AttentionMovieName READ none CONSTANT)
    Q_PROPERTY(SniToolTip ToolTip READ toolTip CONSTANT)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu CONSTANT)
    Q_PROPERTY(QDBusObjectPath Menu READ menu CONSTANT)

public:
    StatusNotifierObject(LinuxStatusItem *owner, const QIcon &icon, const QString &toolTip)
        : m_owner(owner), m_iconName(icon.name()), m_pixmaps(pixmapsOf(icon)), m_toolTip(toolTip)
    {
    }

    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const { return QStringLiteral("tandro"); }
    QString title() const { return QStringLiteral("Tandro"); }
    QString status() const { return QStringLiteral("Active"); }
    int windowId() const { return 0; }
    QString iconName() const { return m_iconName; }
    SniPixmaps iconPixmap() const { return m_pixmaps; }
    QString none() const { return {}; }
    SniPixmaps noPixmaps() const { return {}; }
    // The tooltip text goes into the title field; the pixmaps and the longer text stay empty.
    SniToolTip toolTip() const { return {m_iconName, {}, m_toolTip, {}}; }
    // False tells the host that a click should call Activate instead of just opening the exported
    // menu.
    bool itemIsMenu() const { return false; }
    QDBusObjectPath menu() const { return QDBusObjectPath(kMenuPath); }

public slots:
    void Activate(int x, int y)
    {
        Q_UNUSED(x);
        Q_UNUSED(y);
        // The call carries no modifier keys, so the keyboard is asked at the moment it arrives.
        // Control with a click counts as asking for the menu.
        const bool control = QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier;
        m_owner->click(control ? StatusItem::Click::Menu : StatusItem::Click::Primary);
    }
    // Does nothing, but stays exported so that a host's call gets a normal reply rather than an
    // unknown-method error. Scroll is kept for the same reason.
    void SecondaryActivate(int x, int y)
    {
        Q_UNUSED(x);
        Q_UNUSED(y);
    }
    // The host gives the position, so the popup opens there rather than at the cursor as in
    // popUpMenu().
    void ContextMenu(int x, int y) { m_owner->popUpMenuAt(QPoint(x, y)); }
    void Scroll(int delta, const QString &orientation)
    {
        Q_UNUSED(delta);
        Q_UNUSED(orientation);
    }

signals:
    void NewTitle();
    void NewIcon();
    void NewAttentionIcon();
    void NewOverlayIcon();
    void NewToolTip();
    void NewStatus(const QString &status);

private:
    LinuxStatusItem *m_owner;
    QString m_iconName;
    SniPixmaps m_pixmaps;
    QString m_toolTip;
};

// The menu as a host sees it: a flat list below one root. Titles and their order are fixed at
// construction, and only the enabled state and its reason change. QDBusContext lets the slots
// answer with a D-Bus error.
class StatusMenuObject : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ version CONSTANT)
    Q_PROPERTY(QString TextDirection READ textDirection CONSTANT)
    Q_PROPERTY(QString Status READ status CONSTANT)
    Q_PROPERTY(QStringList IconThemePath READ iconThemePath CONSTANT)

public:
    struct Entry {
        // An empty title makes the entry a separator.
        QString title;
        bool enabled = true;
        // Why the entry is disabled; empty while it is enabled.
        QString why;
    };

    StatusMenuObject(LinuxStatusItem *owner, const QStringList &titles) : m_owner(owner)
    {
        for (const QString &title : titles)
            m_entries.append({title, true, {}});
    }

    uint version() const { return 3; }
    QString textDirection() const { return QStringLiteral("ltr"); }
    QString status() const { return QStringLiteral("normal"); }
    QStringList iconThemePath() const { return {}; }

    const QList<Entry> &entries() const { return m_entries; }

    // Changes one entry and tells hosts, but only if something really changed. Indexes out of
    // range and separators are ignored.
    void setEnabled(int entry, bool enabled, const QString &why)
    {
        if (entry < 0 || entry >= m_entries.size() || m_entries[entry].title.isEmpty())
            return;
        Entry &e = m_entries[entry];
        // A reason passed along with enabled = true is dropped, so repeating such a call is seen
        // as no change.
        const QString said = enabled ? QString() : why;
        if (e.enabled == enabled && e.why == said)
            return;
        e.enabled = enabled;
        e.why = said;
        ++m_revision;
        QList<MenuItemProperties> updated{{idOf(entry), propertiesOf(idOf(entry), {})}};
        QList<MenuItemRemoved> removed;
        // The updated map leaves accessible-desc out when there is no reason, and that alone would
        // not clear it at the host, so it is listed as removed.
        if (said.isEmpty())
            removed.append({idOf(entry), {QStringLiteral("accessible-desc")}});
        emit ItemsPropertiesUpdated(updated, removed);
    }

public slots:
    // The return value and the reference parameter are both outputs on the bus, in that order:
    // revision, then layout.
    uint GetLayout(int parentId, int depth, const QStringList &names, MenuLayout &layout)
    {
        if (!known(parentId)) {
            sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("no menu item %1").arg(parentId));
            return 0;
        }
        layout = {parentId, propertiesOf(parentId, names), {}};
        // Only the root has children and they have none themselves, so any depth but 0, including
        // -1 for unlimited, gives the same single level.
        if (parentId == 0 && depth != 0) {
            for (int i = 0; i < m_entries.size(); ++i)
                layout.children.append({idOf(i), propertiesOf(idOf(i), names), {}});
        }
        return m_revision;
    }

    QList<MenuItemProperties> GetGroupProperties(const QList<int> &ids, const QStringList &names)
    {
        QList<MenuItemProperties> out;
        QList<int> wanted = ids;
        // An empty list asks for all items. The loop includes the upper bound because 0 is the
        // root: three entries give ids 0 to 3.
        if (wanted.isEmpty()) {
            for (int i = 0; i <= m_entries.size(); ++i)
                wanted.append(i);
        }
        for (const int id : std::as_const(wanted)) {
            // Unknown ids are left out of the answer without an error.
            if (known(id))
                out.append({id, propertiesOf(id, names)});
        }
        return out;
    }

    QDBusVariant GetProperty(int id, const QString &name)
    {
        const QVariantMap properties = known(id) ? propertiesOf(id, {}) : QVariantMap();
        if (!properties.contains(name)) {
            sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("no property %1 of item %2").arg(name).arg(id));
            // Once an error reply has been sent, QtDBus ignores the returned value; it only
            // satisfies the signature.
            return QDBusVariant(QString());
        }
        return QDBusVariant(properties.value(name));
    }

    void Event(int id, const QString &eventId, const QDBusVariant &data, uint timestamp)
    {
        Q_UNUSED(data);
        Q_UNUSED(timestamp);
        if (!known(id)) {
            sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("no menu item %1").arg(id));
            return;
        }
        handle(id, eventId);
    }

    QList<int> EventGroup(const QList<MenuEvent> &events)
    {
        QList<int> errors;
        for (const MenuEvent &event : events) {
            // One unknown id does not stop the rest: the known ones are handled, and the unknown
            // ones are returned to the caller.
            if (known(event.id))
                handle(event.id, event.eventId);
            else
                errors.append(event.id);
        }
        return errors;
    }

    bool AboutToShow(int id)
    {
        Q_UNUSED(id);
        // False says the layout the host already has is still good; state changes reach it through
        // ItemsPropertiesUpdated.
        return false;
    }

    // Answers with two lists: items needing a refresh, which is empty here, and ids that do not
    // exist.
    QList<int> AboutToShowGroup(const QList<int> &ids, QList<int> &idErrors)
    {
        idErrors.clear();
        for (const int id : ids) {
            if (!known(id))
                idErrors.append(id);
        }
        return {};
    }

signals:
    void ItemsPropertiesUpdated(const QList<MenuItemProperties> &updatedProps,
                                const QList<MenuItemRemoved> &removedProps);
    void LayoutUpdated(uint revision, int parent);

private:
    // The root is 0; entry i is i + 1, separators included, so ids and entries map one to one.
    static int idOf(int entry) { return entry + 1; }
    bool known(int id) const { return id >= 0 && id <= m_entries.size(); }

    // Builds the properties of one item, limited to the names asked for; no names means all of
    // them. The id must have passed known(), since it indexes m_entries unchecked.
    QVariantMap propertiesOf(int id, const QStringList &names) const
    {
        QVariantMap all;
        if (id == 0) {
            all.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
        } else {
            const Entry &e = m_entries[id - 1];
            if (e.title.isEmpty()) {
                all.insert(QStringLiteral("type"), QStringLiteral("separator"));
            } else {
                // An underscore marks a mnemonic in the label: a plain one is doubled.
                QString label = e.title;
                // "save_as" is sent as "save__as" and shown with one underscore.
                label.replace(u'_', QStringLiteral("__"));
                all.insert(QStringLiteral("label"), label);
                all.insert(QStringLiteral("enabled"), e.enabled);
                if (!e.why.isEmpty())
                    all.insert(QStringLiteral("accessible-desc"), e.why);
            }
        }
        if (names.isEmpty())
            return all;
        QVariantMap some;
        for (const QString &name : names) {
            if (all.contains(name))
                some.insert(name, all.value(name));
        }
        return some;
    }

    // Expects an id that passed known(). Events other than "clicked", and any on the root, whose
    // entry would be -1, are ignored.
    void handle(int id, const QString &eventId)
    {
        const int entry = id - 1;
        if (eventId != QLatin1String("clicked") || entry < 0)
            return;
        const Entry &e = m_entries[entry];
        // A host may act on an old picture of the menu, so the entry's state is checked again
        // here.
        if (!e.title.isEmpty() && e.enabled)
            m_owner->choose(entry);
    }

    LinuxStatusItem *m_owner;
    QList<Entry> m_entries;
    uint m_revision = 1;
};

LinuxStatusItem::LinuxStatusItem(const QString &connection) : m_connection(connection) {}

LinuxStatusItem::~LinuxStatusItem()
{
    remove();
}

bool LinuxStatusItem::platformShows() const
{
    if (!m_connection.isEmpty())
        return true;
    // Offscreen and minimal platforms have no status area, ever.
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

bool LinuxStatusItem::available() const
{
    if (!platformShows())
        return false;
    QDBusConnection bus = busOf(m_connection);
    // Asking the bus whether the name is taken comes first, so that the property is not requested
    // from a watcher that is not running.
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(kWatcher))
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(kWatcher, kWatcherPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    // A watcher can run with no host to draw icons, so its presence alone is not enough.
    get << kWatcher << QStringLiteral("IsStatusNotifierHostRegistered");
    // Blocks the caller for up to two seconds. A timeout or an error is not a ReplyMessage and
    // counts as not available.
    const QDBusMessage reply = bus.call(get, QDBus::Block, 2000);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

void LinuxStatusItem::add(const QIcon &icon, const QString &toolTip, const QStringList &menu)
{
    // The object paths are the same for each item, so the old one must be off the bus before they
    // can be registered again. If a later step fails, there is no item at all and exists() is
    // false.
    remove();
    if (!platformShows())
        return;
    QDBusConnection bus = busOf(m_connection);
    if (!bus.isConnected())
        return;
    registerTypes();
    // Each item shown gets a name of its own, so that a host never mixes it up with the last one.
    static int shown = 0;
    // In process 4321 the first item is org.kde.StatusNotifierItem-4321-1 and the next ends in -2.
    const QString service =
        QStringLiteral("org.kde.StatusNotifierItem-%1-%2").arg(QCoreApplication::applicationPid()).arg(++shown);
    // Both objects stay local until registration has succeeded, so an early return destroys them
    // and leaves the members empty.
    auto item = std::make_unique<StatusNotifierObject>(this, icon, toolTip);
    auto entries = std::make_unique<StatusMenuObject>(this, menu);
    if (!bus.registerObject(kItemPath, item.get(), kExport))
        return;
    // The name is taken last, so whoever sees it appear finds both objects already in place.
    if (!bus.registerObject(kMenuPath, entries.get(), kExport) || !bus.registerService(service)) {
        bus.unregisterObject(kItemPath);
        bus.unregisterObject(kMenuPath);
        return;
    }
    m_item = std::move(item);
    m_menu = std::move(entries);
    m_service = service;
    // A host that starts (or starts again) after the item was shown learns of it from its watcher.
    m_watcher = std::make_unique<QDBusServiceWatcher>(kWatcher, bus, QDBusServiceWatcher::WatchForOwnerChange);
    // With m_item as context the connection ends with the item. An empty owner means the watcher
    // has left the bus, and there is nobody to register with.
    QObject::connect(m_watcher.get(), &QDBusServiceWatcher::serviceOwnerChanged, m_item.get(),
                     [this](const QString &, const QString &, const QString &owner) {
                         if (!owner.isEmpty())
                             registerWithWatcher();
                     });
    registerWithWatcher();
}

void LinuxStatusItem::registerWithWatcher()
{
    QDBusMessage call = QDBusMessage::createMethodCall(kWatcher, kWatcherPath, kWatcher,
                                                       QStringLiteral("RegisterStatusNotifierItem"));
    // m_service must be set by now. The reply is not looked at.
    call << m_service;
    // Asynchronous: the watcher may be slow or gone, and the app must not wait on it.
    busOf(m_connection).asyncCall(call);
}

void LinuxStatusItem::remove()
{
    // The popup and the watcher go first, as both call back into this object. The two exported
    // objects are destroyed only after leaving the bus, and with them go the handlers that click()
    // and choose() queued on them. Without an item this changes nothing.
    m_popup.reset();
    m_watcher.reset();
    if (m_item) {
        QDBusConnection bus = busOf(m_connection);
        bus.unregisterObject(kItemPath);
        bus.unregisterObject(kMenuPath);
        bus.unregisterService(m_service);
    }
    m_item.reset();
    m_menu.reset();
    m_service.clear();
}

bool LinuxStatusItem::exists() const
{
    return m_item != nullptr;
}

void LinuxStatusItem::setEntryEnabled(int entry, bool enabled, const QString &why)
{
    if (m_menu)
        m_menu->setEnabled(entry, enabled, why);
}

void LinuxStatusItem::popUpMenu()
{
    popUpMenuAt(QCursor::pos());
}

void LinuxStatusItem::popUpMenuAt(const QPoint &at)
{
    if (!m_menu)
        return;
    QList<StatusMenuPopup::Entry> entries;
    // Separators are copied too, so an index in the popup is the same as in the exported menu and
    // can go straight to choose().
    for (const StatusMenuObject::Entry &e : m_menu->entries())
        entries.append({e.title, e.enabled, e.why});
    // Assigning the new popup destroys one that is still held from an earlier request.
    m_popup = std::make_unique<StatusMenuPopup>(entries, [this](int entry) { choose(entry); });
    m_popup->popUp(at);
}

void LinuxStatusItem::click(Click how)
{
    // The handler may remove the item whose call is being answered: it runs after the answer.
    QTimer::singleShot(0, m_item.get(), [this, how] {
        // Looked up when the timer fires, so a handler replaced in the meantime is the one that
        // runs.
        if (m_clicked)
            m_clicked(how);
    });
}

void LinuxStatusItem::choose(int entry)
{
    // Deferred like click(), since the handler may call remove() and destroy the menu object or
    // the popup that reported the choice. Removal before the timer fires drops the choice.
    QTimer::singleShot(0, m_menu.get(), [this, entry] {
        if (m_chosen)
            m_chosen(entry);
    });
}

void LinuxStatusItem::setHandlers(std::function<void(Click)> clicked, std::function<void(int entry)> chosen)
{
    m_clicked = std::move(clicked);
    m_chosen = std::move(chosen);
}

#include "LinuxStatusItem.moc"
