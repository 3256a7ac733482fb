#pragma once
// How a chat line is drawn: a line that is nothing but the address of a GIF on the GIF
// service's media hosts shows the picture, nothing but a chat file's address a file card, and
// anything else stays text. Plain rules over the text, for the bubble's body.

#include <QObject>
#include <QQmlEngine>
#include <QUrl>
#include <QVariantMap>

#include <optional>

class SettingsStore;
class Workspace;

class MtChatRich : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // The desktop is read at each open, since tests install their own.
    MtChatRich(Workspace &(*workspace)(), const SettingsStore &settings, QObject *parent);
    static MtChatRich *create(QQmlEngine *, QJSEngine *);

    // No space, carriage return, line feed or tab.
    static bool oneToken(const QString &text);
    // The GIF's address when the whole line is one on the GIF service's media hosts.
    static std::optional<QUrl> gifUrl(const QString &text, const QString &domain);
    // The same, where a loopback origin ("http://127.0.0.1:8080") stands in for the media hosts
    // as well; an origin off this machine is never taken.
    static std::optional<QUrl> gifUrl(const QString &text, const QString &domain, const QString &localOrigin);
    static std::optional<QUrl> gifUrl(const QString &text) { return gifUrl(text, gifDomain(), gifLocalOrigin()); }
    // The display name of a chat file's address: what follows "?n=", decoded; else "File".
    static QString fileName(const QString &address);
    // True when the whole line is one chat-file address under the service's base.
    static bool isChatFile(const QString &text, const QString &apiBase);
    // The domain of the GIF service's media hosts: TANDRO_GIF_DOMAIN, else the service's own.
    static QString gifDomain();
    // The stand-in's media origin: TANDRO_GIF_MEDIA, else the REST base's origin; empty unless
    // it is on this machine.
    static QString gifLocalOrigin();

    // {kind: "gif" | "file" | "text", url, name} for the body view.
    Q_INVOKABLE static QVariantMap body(const QString &text);
    // "accessibility.disableGif": pictures stand still.
    static bool gifStill(const SettingsStore &settings);
    Q_INVOKABLE bool gifStill() const { return gifStill(m_settings); }
    // Hands a chat file's address to the default application; false when it does not parse.
    Q_INVOKABLE bool openFile(const QString &address) const;

private:
    Workspace &(*m_workspace)();
    const SettingsStore &m_settings;
};
