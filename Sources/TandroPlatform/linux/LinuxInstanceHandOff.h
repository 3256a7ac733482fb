#pragma once
// The hand-off channel over a local socket in the user's runtime folder, named after
// "com.tandro.mac.secondStart" and the user id. Only processes of the same user are talked
// to: both ends check the peer's credentials. A hand-off is one frame: "TDH1", the link's
// UTF-8 length as 4 bytes big-endian, the link. Main thread only.

#include "../InstanceHandOff.h"

#include <QByteArray>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

class LinuxInstanceHandOff : public InstanceHandOff
{
public:
    static constexpr int kMaxLinkBytes = 8192;
    static constexpr int kMaxWaiting = 32;
    static constexpr int kConnectMs = 1000;
    static constexpr int kReadMs = 5000;

    enum class Read { Incomplete, Done, Bad };

    explicit LinuxInstanceHandOff(QString path = defaultPath());
    ~LinuxInstanceHandOff() override;

    // <runtime folder>/com.tandro.mac.secondStart.<uid>
    static QString defaultPath();
    QString path() const { return m_path; }

    std::optional<qint64> handTo(const QString &link) override;
    bool claim() override;
    bool claimed() const override;
    void setReceiver(std::function<void(const QString &link)> receiver) override;

    static QByteArray frame(const QString &link);
    // Reads one frame from the start of the bytes received so far.
    static Read read(const QByteArray &bytes, QString *link);

private:
    bool holderAlive() const;
    bool listenNow();
    void accept();
    void deliver(const QString &link);

    QString m_path;
    QLocalServer *m_server = nullptr;
    std::function<void(const QString &link)> m_receiver;
    QStringList m_waiting;
};
