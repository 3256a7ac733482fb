#pragma once
// How one cloud recording is shared by link: on or off, who may open it (named people, the
// academy, anyone with the link), the people's addresses, a passcode, an expiry and downloads;
// loaded from and saved to the service, with one status line for the share dialog. Part of one
// player; main thread only.

#include "TdxPropertySignals.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QQmlEngine>

#include <optional>

class Pasteboard;

class PgRecShare : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of a player")
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(int page READ page WRITE setPage NOTIFY pageChanged)
    Q_PROPERTY(QString line READ line NOTIFY lineChanged)
    Q_PROPERTY(bool on READ on NOTIFY onChanged)
    Q_PROPERTY(int mode READ mode NOTIFY modeChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged)
    Q_PROPERTY(QString accessText READ accessText NOTIFY accessTextChanged)
    Q_PROPERTY(QStringList accessNames READ accessNames CONSTANT)
    Q_PROPERTY(bool optsOpen READ optsOpen WRITE setOptsOpen NOTIFY optsOpenChanged)
    Q_PROPERTY(QString people READ people WRITE setPeople NOTIFY peopleChanged)
    Q_PROPERTY(bool passOn READ passOn WRITE setPassOn NOTIFY passOnChanged)
    Q_PROPERTY(QString pass READ pass WRITE setPass NOTIFY passChanged)
    Q_PROPERTY(QString passHint READ passHint NOTIFY passHintChanged)
    Q_PROPERTY(bool expOn READ expOn WRITE setExpOn NOTIFY expOnChanged)
    Q_PROPERTY(int expiry READ expiry WRITE setExpiry NOTIFY expiryChanged)
    Q_PROPERTY(bool download READ download WRITE setDownload NOTIFY downloadChanged)

public:
    // The pasteboard outlives the dialog.
    PgRecShare(const QString &recordingId, Pasteboard &pasteboard, QObject *parent = nullptr);

    bool shown() const { return m_shown; }
    void setShown(bool shown);
    int page() const { return m_page; }
    void setPage(int page);
    QString line() const { return m_line; }
    bool on() const { return m_on; }
    int mode() const { return m_mode; }
    bool loaded() const { return m_loaded; }
    bool enabled() const { return m_enabled; }
    QString accessText() const;
    static QStringList accessNames();
    // The access option list: open until an option or the access button is clicked again.
    bool optsOpen() const { return m_optsOpen; }
    void setOptsOpen(bool open);
    QString people() const { return m_people; }
    void setPeople(const QString &people);
    bool passOn() const { return m_passOn; }
    void setPassOn(bool on);
    QString pass() const { return m_pass; }
    void setPass(const QString &pass);
    QString passHint() const { return m_passHint; }
    bool expOn() const { return m_expOn; }
    void setExpOn(bool on);
    int expiry() const { return m_expiry; }
    void setExpiry(int expiry);
    bool download() const { return m_download; }
    void setDownload(bool download);
    QString link() const { return m_link; }
    // Requests in flight; tests wait for none.
    int busy() const { return m_busy; }

    // Opens the dialog on its main page and loads the settings.
    Q_INVOKABLE void open();
    Q_INVOKABLE void loadShare();
    // access 1 to 3 sets that mode; -1 keeps the service's.
    Q_INVOKABLE void makeShare(bool regenerate, int access);
    Q_INVOKABLE void shareOff();
    Q_INVOKABLE void pickAccess(int mode);
    Q_INVOKABLE void savePeople() { makeShare(false, 1); }
    // The dialog's Copy link: the known link, or a newly made one.
    Q_INVOKABLE void copyLink();
    // The player's files tab: as copyLink, without touching the status line.
    Q_INVOKABLE void copyLinkQuiet();
    // The player is closed: nothing more is sent or applied.
    void close() { m_closed = true; }

    // The people field cut into addresses, as they are sent.
    static QStringList addresses(const QString &text);
    QJsonObject saveBody(bool regenerate, int access, const QDateTime &now) const;

signals:
    void changed();
    // One signal per property, emitted by m_propertySignals after `changed`.
    TDX_PROPERTY_SIGNAL void shownChanged();
    TDX_PROPERTY_SIGNAL void pageChanged();
    TDX_PROPERTY_SIGNAL void lineChanged();
    TDX_PROPERTY_SIGNAL void onChanged();
    TDX_PROPERTY_SIGNAL void modeChanged();
    TDX_PROPERTY_SIGNAL void loadedChanged();
    TDX_PROPERTY_SIGNAL void enabledChanged();
    TDX_PROPERTY_SIGNAL void accessTextChanged();
    TDX_PROPERTY_SIGNAL void optsOpenChanged();
    TDX_PROPERTY_SIGNAL void peopleChanged();
    TDX_PROPERTY_SIGNAL void passOnChanged();
    TDX_PROPERTY_SIGNAL void passChanged();
    TDX_PROPERTY_SIGNAL void passHintChanged();
    TDX_PROPERTY_SIGNAL void expOnChanged();
    TDX_PROPERTY_SIGNAL void expiryChanged();
    TDX_PROPERTY_SIGNAL void downloadChanged();

private:
    QCoro::Task<void> send(QString method, std::optional<QJsonObject> body, int kind);
    void apply(int status, const std::optional<QJsonObject> &object, int kind);

    QString m_id;
    Pasteboard &m_pasteboard;
    bool m_closed = false;
    int m_busy = 0;
    bool m_shown = false;
    int m_page = 1;
    QString m_line;
    bool m_on = false;
    int m_mode = 0;
    bool m_loaded = false;
    bool m_enabled = false;
    bool m_optsOpen = false;
    QString m_people;
    bool m_passOn = false;
    QString m_pass;
    QString m_passHint = QStringLiteral("Passcode (6 to 64 characters)");
    bool m_expOn = false;
    int m_expiry = 0;
    bool m_download = false;
    QString m_link;
    bool m_hasPass = false;
    bool m_hasExp = false;
    bool m_expTouched = false;
    TdxPropertySignals m_propertySignals;
};
