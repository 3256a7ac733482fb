#pragma once
// The calls a test asked the stand-in service to keep: off until asked, at most a set number of
// the latest, each with a bounded body. Secrets are replaced as they are logged by a keyed
// fingerprint, so a test can still tell which secret was sent without any being kept.

#include "ServiceTypes.h"

#include <QByteArrayView>
#include <QList>

class ServiceRequestLog
{
public:
    static constexpr qsizetype kBodyBytes = 16 * 1024;

    ServiceRequestLog();

    // 0 turns the log off (the default) and empties it.
    void setCapacity(qsizetype entries);
    bool enabled() const { return m_capacity > 0; }

    void add(const ServiceRequest &request, int status);
    const QList<LoggedRequest> &entries() const { return m_entries; }
    void clear() { m_entries.clear(); }

    // How a secret reads in the log: "[redacted:<12 hex digits>]".
    QByteArray redacted(QByteArrayView secret) const;
    // Whether a JSON member, form field, query item or header of this name holds a secret.
    static bool isSecretName(QStringView name);

private:
    QByteArray redactJson(const QByteArray &body) const;
    QByteArray redactForm(const QByteArray &text) const;
    QByteArray redactHeader(const QByteArray &name, const QByteArray &value) const;

    QByteArray m_key;
    qsizetype m_capacity = 0;
    QList<LoggedRequest> m_entries;
};
