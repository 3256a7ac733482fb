#pragma once
// The kind of network this computer uses now: NetworkManager's primary connection over the
// system bus where it runs, else the kernel's interfaces under /sys/class/net (the first one
// up that is wireless, a mobile modem, or wired with a device behind it). Main thread.

#include <QObject>

#include <functional>

class StNetPath : public QObject
{
    Q_OBJECT

public:
    explicit StNetPath(QObject *parent = nullptr);

    // Asks again; the answer arrives as typeChanged, at once when it comes from the kernel.
    void refresh();
    QString type() const { return m_type; }
    // Tests point the kernel's files at a recorded tree and leave the system bus alone.
    void setRoot(const QString &root) { m_root = root; }
    void setUseBus(bool use) { m_useBus = use; }

    // "Wi-Fi", "Cellular", "Wired", "Other", or empty while not connected.
    static QString fromManager(const QString &primaryType, uint state);
    static QString fromKernel(const QString &root);

signals:
    void typeChanged(const QString &type);

private:
    void set(const QString &type);

    QString m_root = QStringLiteral("/");
    bool m_useBus = true;
    bool m_asking = false;
    QString m_type;
};
