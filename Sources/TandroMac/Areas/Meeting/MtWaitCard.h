#pragma once
// The waiting room's card: the meeting's title, what the service says of its host, the spinner
// and the button's word. Its texts change together and tell once.

#include <QObject>
#include <QQmlEngine>
#include <QString>

class MtWaitCard : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the meeting session")
    Q_PROPERTY(QString topic READ topic NOTIFY changed)
    Q_PROPERTY(QString headline READ headline NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(bool statusBad READ statusBad NOTIFY changed)
    Q_PROPERTY(bool spin READ spin NOTIFY changed)
    Q_PROPERTY(QString leaveLabel READ leaveLabel NOTIFY changed)

public:
    struct Text
    {
        QString topic;
        QString headline = defaultHeadline();
        QString status;
        bool statusBad = false;
        bool spin = true;
        QString leaveLabel = QStringLiteral("Leave");

        bool operator==(const Text &) const = default;
    };

    using QObject::QObject;

    static QString defaultHeadline();
    // A fresh card for the meeting of that title; an untitled one has the app's word for it.
    void reset(const QString &topic);
    const Text &text() const { return m_text; }
    void setText(const Text &text);

    QString topic() const { return m_text.topic; }
    QString headline() const { return m_text.headline; }
    QString status() const { return m_text.status; }
    bool statusBad() const { return m_text.statusBad; }
    bool spin() const { return m_text.spin; }
    QString leaveLabel() const { return m_text.leaveLabel; }

signals:
    void changed();

private:
    Text m_text;
};
