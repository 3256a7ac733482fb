#pragma once
// One panel's conversation with the assistant: questions, answers and the placeholder while the
// service is asked. Answers from the offline table at once; a miss goes to the service when
// someone is signed in. Main thread only.

#include "ShHelpBot.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QQmlEngine>

#include <QCoroTask>

struct ShHelpItem
{
    enum class Kind { User, Answer, Thinking };
    qint64 id = 0;
    Kind kind = Kind::User;
    QString text;
    ShHelpAnswer answer;
};

class ShHelpChat : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString given READ given WRITE setGiven NOTIFY givenChanged)
    Q_PROPERTY(QString input READ input WRITE setInput NOTIFY inputChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    static constexpr int kInputMax = 300;
    enum Roles { IdRole = Qt::UserRole + 1, KindRole, TextRole, TitleRole, BodyRole, StepsRole, ActionRole,
                 ActionLabelRole, FollowUpsRole };

    explicit ShHelpChat(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString given() const { return m_given; }
    void setGiven(const QString &given);
    QString input() const { return m_input; }
    // Longer text is cut to the panel's limit.
    void setInput(const QString &text);
    int count() const { return int(m_items.size()); }
    const QList<ShHelpItem> &items() const { return m_items; }

    Q_INVOKABLE void ask(const QString &text);
    // Empties the box and asks what it held.
    Q_INVOKABLE void send();
    Q_INVOKABLE void action(const QString &actionId);
    Q_INVOKABLE QString greeting() const;
    Q_INVOKABLE QStringList suggestions() const;

signals:
    void givenChanged();
    void inputChanged();
    void countChanged();

private:
    void append(ShHelpItem::Kind kind, const QString &text, const ShHelpAnswer &answer);
    QCoro::Task<> askService(QString question, qint64 thinkingId, ShHelpAnswer miss);

    QList<ShHelpItem> m_items;
    QString m_given;
    QString m_input;
    qint64 m_nextId = 1;
};
