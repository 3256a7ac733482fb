/*
 * Reads the system's name and version once at construction, and the desktop's proxy settings on
 * demand. desktopProxy() caches what readProxy() finds, which comes from the gsettings program
 * through gnomeProxy() or from KDE's kioslaverc file through parseKioslaverc(). The parsers are
 * static and work on plain bytes, apart from files and processes. Settings that cannot be read
 * give a default Proxy rather than an error.
 */
#include "LinuxSystemInfo.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>

#include <algorithm>

LinuxSystemInfo::LinuxSystemInfo()
{
    // The first file that opens wins, even if it lacks a key; the fallbacks below then fill the
    // gap.
    for (const char *path : {"/etc/os-release", "/usr/lib/os-release"}) {
        QFile file(QString::fromLatin1(path));
        if (file.open(QIODevice::ReadOnly)) {
            std::tie(m_name, m_version) = parseOsRelease(file.readAll());
            break;
        }
    }
    if (m_name.isEmpty())
        m_name = QStringLiteral("Linux");
    if (m_version.isEmpty())
        m_version = QSysInfo::kernelVersion();
}

std::pair<QString, QString> LinuxSystemInfo::parseOsRelease(const QByteArray &text)
{
    QString name;
    QString version;
    for (const QByteArray &raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        const qsizetype eq = line.indexOf('=');
        // Skips comments, blank lines and lines with nothing before the equals sign.
        if (eq <= 0 || line.startsWith('#'))
            continue;
        const QByteArray key = line.left(eq);
        QString value = QString::fromUtf8(line.mid(eq + 1)).trimmed();
        // Strips one matching pair of quotes: "24.04" with its quotes is 7 characters, and mid(1,
        // 5) leaves 24.04. The size test keeps a lone quote from counting as both ends.
        if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''))
            && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        if (key == "NAME")
            name = value;
        else if (key == "VERSION_ID")
            version = value;
    }
    return {name, version};
}

QString LinuxSystemInfo::computerName() const
{
    return QSysInfo::machineHostName();
}

namespace {

// One key of GNOME's settings; empty when gsettings does not answer in time.
QString gsettings(const QString &program, const QString &schema, const QString &key)
{
    QProcess p;
    p.start(program, {QStringLiteral("get"), schema, key});
    // Blocks for up to two seconds per key. A program that fails to start, crashes or returns an
    // error also gives an empty string.
    if (!p.waitForFinished(2000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        p.waitForFinished(500);
        return {};
    }
    return LinuxSystemInfo::gsettingsValue(p.readAllStandardOutput());
}

SystemInfo::Proxy gnomeProxy(const QString &program)
{
    SystemInfo::Proxy out;
    const QString schema = QStringLiteral("org.gnome.system.proxy");
    const QString mode = gsettings(program, schema, QStringLiteral("mode"));
    if (mode == QLatin1String("auto")) {
        out.mode = SystemInfo::Proxy::Mode::Auto;
    } else if (mode == QLatin1String("manual")) {
        out.mode = SystemInfo::Proxy::Mode::Manual;
        // The first kind with a host wins, so HTTPS is preferred and SOCKS comes last. With no
        // host at all the mode stays Manual and the host empty.
        for (const char *kind : {"https", "http", "socks"}) {
            const QString sub = schema + u'.' + QLatin1String(kind);
            const QString host = gsettings(program, sub, QStringLiteral("host"));
            if (host.isEmpty())
                continue;
            out.host = host;
            // toInt() gives 0 for an empty or unreadable answer, and max() turns a negative number
            // into 0 as well.
            out.port = std::max(0, gsettings(program, sub, QStringLiteral("port")).toInt());
            break;
        }
    }
    return out;
}

} // namespace

QString LinuxSystemInfo::gsettingsValue(const QByteArray &answer)
{
    // "uint32 8080" becomes 8080 and 'manual' loses its quotes. Text that starts with a quote is
    // not cut at a blank, since the blank belongs to the value.
    QString v = QString::fromUtf8(answer).trimmed();
    // Typed numbers come as "uint32 8080" where the type is not the key's default.
    if (const qsizetype blank = v.indexOf(u' '); blank > 0 && !v.startsWith(u'\''))
        v = v.mid(blank + 1);
    if (v.size() >= 2 && v.front() == u'\'' && v.back() == u'\'')
        v = v.mid(1, v.size() - 2);
    return v;
}

SystemInfo::Proxy LinuxSystemInfo::parseKioslaverc(const QByteArray &text)
{
    QString group;
    int type = 0;
    QHash<QString, QString> values;
    for (const QByteArray &raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            group = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // Keys count only inside the [Proxy Settings] group; the same key in another group is
        // ignored.
        if (group != QLatin1String("Proxy Settings") || eq <= 0 || line.startsWith(u'#'))
            continue;
        // Keys may carry a locale or an immutability mark: "ProxyType[$i]".
        QString key = line.left(eq).trimmed();
        if (const qsizetype bracket = key.indexOf(u'['); bracket > 0)
            key = key.left(bracket);
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("ProxyType"))
            type = value.toInt();
        else
            values.insert(key, value);
    }
    Proxy out;
    // 1 the addresses typed in, 2 a configuration script, 3 found on the network.
    if (type == 2 || type == 3) {
        out.mode = Proxy::Mode::Auto;
    } else if (type == 1) {
        out.mode = Proxy::Mode::Manual;
        for (const char *key : {"httpsProxy", "httpProxy", "socksProxy"}) {
            // "http://host 8080", "host:8080" or "host".
            QString v = values.value(QLatin1String(key)).trimmed();
            if (v.isEmpty())
                continue;
            int port = 0;
            if (const qsizetype blank = v.lastIndexOf(u' '); blank > 0) {
                port = v.mid(blank + 1).toInt();
                v = v.left(blank).trimmed();
            }
            if (const qsizetype scheme = v.indexOf(QLatin1String("://")); scheme >= 0)
                v = v.mid(scheme + 3);
            // "host:8080" splits at the last colon, and a port already found after a blank is
            // kept. An address ending in a bracket, such as [::1], has colons of its own and no
            // port, so it is left whole.
            if (const qsizetype colon = v.lastIndexOf(u':'); colon > 0 && !v.endsWith(u']')) {
                if (port == 0)
                    port = v.mid(colon + 1).toInt();
                v = v.left(colon);
            }
            while (v.endsWith(u'/'))
                v.chop(1);
            // Only a scheme or slashes were given, so the next kind is tried.
            if (v.isEmpty())
                continue;
            out.host = v;
            out.port = std::max(0, port);
            break;
        }
    }
    return out;
}

SystemInfo::Proxy LinuxSystemInfo::readProxy() const
{
    // KDE skips gsettings even where it is installed, as its own settings are in kioslaverc. Other
    // desktops fall back to that file only if gsettings is not found.
    const bool kde = qEnvironmentVariable("XDG_CURRENT_DESKTOP").contains(QLatin1String("KDE"), Qt::CaseInsensitive);
    if (!kde) {
        if (const QString program = QStandardPaths::findExecutable(QStringLiteral("gsettings")); !program.isEmpty())
            return gnomeProxy(program);
    }
    QFile file(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
               QStringLiteral("/kioslaverc"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parseKioslaverc(file.readAll());
}

SystemInfo::Proxy LinuxSystemInfo::desktopProxy() const
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Reading may start several processes, so a result is reused for five seconds: read at 10000,
    // it still serves at 15000 and is renewed at 15001. The last test renews it when the clock was
    // set back, which would otherwise keep it for too long.
    if (!m_proxy || now - m_proxyReadMs > 5000 || now < m_proxyReadMs) {
        m_proxy = readProxy();
        m_proxyReadMs = now;
    }
    return *m_proxy;
}
