/*
 * Binds global shortcuts through the desktop portal over D-Bus. add() and removeAll() only edit
 * the wanted set and queue one bind() for the next pass of the event loop. The first bind() asks
 * for a session, and the answer to that calls bind() again to send the set. Answers arrive as
 * Response signals on request objects, while key presses arrive as Activated signals.
 */
#include "PortalHotKeys.h"

#include <QDBusArgument>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QKeySequence>
#include <QTimer>

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kShortcuts = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");

// Travels as the D-Bus structure (sa{sv}), so both operators must keep the id ahead of the
// options.
struct PortalShortcut
{
    QString id;
    QVariantMap options;
};

QDBusArgument &operator<<(QDBusArgument &arg, const PortalShortcut &s)
{
    arg.beginStructure();
    arg << s.id << s.options;
    arg.endStructure();
    return arg;
}

const QDBusArgument &operator>>(const QDBusArgument &arg, PortalShortcut &s)
{
    arg.beginStructure();
    arg >> s.id >> s.options;
    arg.endStructure();
    return arg;
}

} // namespace

Q_DECLARE_METATYPE(PortalShortcut)

PortalHotKeys::PortalHotKeys(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
{
    // Without these, QtDBus cannot marshal the list that bind() wraps in a QVariant; the list type
    // needs its own registration besides the element's.
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    m_bus.connect(kService, kPath, kShortcuts, QStringLiteral("Activated"), this, SLOT(activated(QDBusMessage)));
}

// Any proper reply proves that the interface is there; the version in it is not looked at. The
// call blocks, for two seconds at most, and an error or a timeout counts as no.
bool PortalHotKeys::offered(const QDBusConnection &bus)
{
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << kShortcuts << QStringLiteral("version");
    const QDBusMessage reply = bus.call(call, QDBus::Block, 2000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

// Modifiers come in a fixed order, whatever order they were combined in: Ctrl, Alt and A give
// "CTRL+ALT+A". PortableText keeps the key's name untranslated.
QString PortalHotKeys::trigger(QKeyCombination chord)
{
    QStringList parts;
    const Qt::KeyboardModifiers m = chord.keyboardModifiers();
    if (m & Qt::ControlModifier)
        parts << QStringLiteral("CTRL");
    if (m & Qt::AltModifier)
        parts << QStringLiteral("ALT");
    if (m & Qt::ShiftModifier)
        parts << QStringLiteral("SHIFT");
    if (m & Qt::MetaModifier)
        parts << QStringLiteral("LOGO");
    parts << QKeySequence(chord.key()).toString(QKeySequence::PortableText);
    return parts.join(u'+');
}

// For the bus name ":1.42" and the token "tandro1" the path ends in "1_42/tandro1". Knowing it
// beforehand lets bind() subscribe before it calls; a quick answer could otherwise be missed.
QString PortalHotKeys::requestPath(const QString &token) const
{
    // The portal names the request object after the caller and the token.
    QString sender = m_bus.baseService().mid(1);
    sender.replace(u'.', u'_');
    return QStringLiteral("/org/freedesktop/portal/desktop/request/") + sender + u'/' + token;
}

// True means only that the chord is queued, as the portal decides later; a refusal comes through
// refused. An id added again replaces its chord.
bool PortalHotKeys::add(int id, QKeyCombination chord)
{
    m_wanted.insert(id, chord);
    bindSoon();
    return true;
}

// activated() checks the wanted set, so the chords fall silent at once, before the queued bind()
// runs.
void PortalHotKeys::removeAll()
{
    m_wanted.clear();
    bindSoon();
}

void PortalHotKeys::bindSoon()
{
    // The set is bound once, after the caller has added all of it.
    if (m_bindQueued)
        return;
    m_bindQueued = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before bind(), so that a change made from then on queues another pass.
        m_bindQueued = false;
        bind();
    });
}

void PortalHotKeys::bind()
{
    if (m_session.isEmpty()) {
        // One session request at a time. Chords added while it is pending are not lost, since
        // sessionResponse() calls bind(), which reads the wanted set afresh.
        if (m_creating || m_wanted.isEmpty())
            return;
        m_creating = true;
        const QString token = QStringLiteral("tandro%1").arg(++m_serial);
        m_bus.connect(kService, requestPath(token), kRequest, QStringLiteral("Response"), this,
                      SLOT(sessionResponse(uint, QVariantMap)));
        QDBusMessage call =
            QDBusMessage::createMethodCall(kService, kPath, kShortcuts, QStringLiteral("CreateSession"));
        call << QVariantMap{{QStringLiteral("handle_token"), token},
                            {QStringLiteral("session_handle_token"), QStringLiteral("tandro")}};
        m_bus.asyncCall(call);
        return;
    }
    QList<PortalShortcut> list;
    for (auto it = m_wanted.cbegin(); it != m_wanted.cend(); ++it)
        list.append({QString::number(it.key()),
                     {{QStringLiteral("description"), QStringLiteral("Tandro shortcut %1").arg(it.key())},
                      {QStringLiteral("preferred_trigger"), trigger(it.value())}}});
    // The wanted set may change before the answer comes, so bindResponse() compares the grant with
    // what was sent.
    m_asked = m_wanted;
    // The serial gives each request its own token, and so its own path to listen on.
    const QString token = QStringLiteral("tandro%1").arg(++m_serial);
    m_bus.connect(kService, requestPath(token), kRequest, QStringLiteral("Response"), this,
                  SLOT(bindResponse(uint, QVariantMap)));
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kShortcuts, QStringLiteral("BindShortcuts"));
    call << QVariant::fromValue(QDBusObjectPath(m_session)) << QVariant::fromValue(list) << QString()
         << QVariantMap{{QStringLiteral("handle_token"), token}};
    m_bus.asyncCall(call);
}

void PortalHotKeys::sessionResponse(uint response, const QVariantMap &results)
{
    // Cleared on failure as well: the session stays empty then, so a later add() asks for a new
    // one.
    m_creating = false;
    const QString handle = results.value(QStringLiteral("session_handle")).toString();
    if (response != 0 || handle.isEmpty()) {
        for (auto it = m_wanted.cbegin(); it != m_wanted.cend(); ++it) {
            if (refused)
                refused(it.key());
        }
        return;
    }
    m_session = handle;
    bind();
}

void PortalHotKeys::bindResponse(uint response, const QVariantMap &results)
{
    QList<PortalShortcut> granted;
    // A non-zero response leaves the granted list empty, so every chord asked for is refused. If
    // 1, 2 and 3 were asked for and 1 and 3 granted, refused is called with 2.
    if (response == 0)
        results.value(QStringLiteral("shortcuts")).value<QDBusArgument>() >> granted;
    QList<int> got;
    for (const PortalShortcut &s : granted)
        got.append(s.id.toInt());
    for (auto it = m_asked.cbegin(); it != m_asked.cend(); ++it) {
        if (!got.contains(it.key()) && refused)
            refused(it.key());
    }
}

void PortalHotKeys::activated(const QDBusMessage &message)
{
    const QVariantList args = message.arguments();
    if (args.size() < 2 || !pressed)
        return;
    // The subscription is to the portal's signal as such, not to one session, so signals of other
    // sessions are dropped here.
    if (args.at(0).value<QDBusObjectPath>().path() != m_session)
        return;
    const QString shortcut = args.at(1).toString();
    bool ok = false;
    const int id = shortcut.toInt(&ok);
    // The id must have been sent to the portal and still be wanted: a chord removed since the last
    // bind may still fire there.
    if (ok && m_asked.contains(id) && m_wanted.contains(id))
        pressed(id);
}
