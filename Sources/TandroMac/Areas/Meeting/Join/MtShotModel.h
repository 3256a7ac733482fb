#pragma once
// Screenshot mode's sample meeting for one picture kind: the session that the meeting window's
// screens show, made once on first use and kept for the model's life.

#include "MeetingSession.h"

#include <QObject>
#include <QQmlEngine>

#include <memory>

class MtShotModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY sessionChanged)
    Q_PROPERTY(MeetingSession *session READ session NOTIFY sessionChanged)
    Q_PROPERTY(MtPrejoin *prejoin READ prejoin NOTIFY sessionChanged)

public:
    explicit MtShotModel(QObject *parent = nullptr);
    ~MtShotModel() override;

    QString kind() const { return m_kind; }
    void setKind(const QString &kind);
    // Null in QML until the kind is known, once the declaration is complete.
    MeetingSession *session();
    MtPrejoin *prejoin();

    void classBegin() override { m_declaring = true; }
    void componentComplete() override;

signals:
    void sessionChanged();

private:
    QString m_kind = QStringLiteral("meeting");
    bool m_declaring = false;
    std::unique_ptr<MeetingSession> m_session;
};
