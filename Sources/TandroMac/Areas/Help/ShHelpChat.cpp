/*
 * Holds the assistant's conversation as a list model and decides who answers each question. ask
 * adds the user's row, tries the offline matcher, and either shows its answer at once or, for a
 * signed-in user, puts up a thinking row and hands over to askService. That coroutine later
 * removes the thinking row by its id and appends the reply. action handles the answers' buttons,
 * replying in the chat when the session state rules an action out and otherwise passing it to
 * ShHelp::runAction.
 */
#include "ShHelpChat.h"

#include "PgApi.h"
#include "ShHelp.h"
#include "TdxLog.h"

#include <QJsonObject>

ShHelpChat::ShHelpChat(QObject *parent)
    : QAbstractListModel(parent)
{
}

int ShHelpChat::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a row reports no children.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant ShHelpChat::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const ShHelpItem &it = m_items.at(index.row());
    switch (role) {
    case IdRole:
        return it.id;
    case KindRole:
        return it.kind == ShHelpItem::Kind::User ? QStringLiteral("user") : it.kind == ShHelpItem::Kind::Answer ? QStringLiteral("answer") : QStringLiteral("thinking");
    case TextRole:
        return it.text;
    case TitleRole:
        return it.answer.title;
    case BodyRole:
        return it.answer.body;
    case StepsRole:
        return it.answer.steps;
    case ActionRole:
        return it.answer.actionId;
    case ActionLabelRole:
        // An answer without its own label borrows the standard one for its action.
        return it.answer.actionLabel.isEmpty() ? ShHelp::defaultLabel(it.answer.actionId) : it.answer.actionLabel;
    case FollowUpsRole:
        return it.answer.followUps;
    default:
        return {};
    }
}

QHash<int, QByteArray> ShHelpChat::roleNames() const
{
    return {{IdRole, "itemId"},       {KindRole, "kind"},     {TextRole, "text"},
            {TitleRole, "title"},     {BodyRole, "body"},     {StepsRole, "steps"},
            {ActionRole, "actionId"}, {ActionLabelRole, "actionLabel"}, {FollowUpsRole, "followUps"}};
}

void ShHelpChat::setGiven(const QString &given)
{
    if (given == m_given)
        return;
    m_given = given;
    emit givenChanged();
}

void ShHelpChat::setInput(const QString &text)
{
    const QString cut = text.left(kInputMax);
    if (cut == m_input) {
        // Text typed past the limit is cut back to what is already stored. The signal is sent all
        // the same, so a bound field showing the longer text reads the stored value again.
        if (cut.size() != text.size())
            emit inputChanged();
        return;
    }
    m_input = cut;
    emit inputChanged();
}

void ShHelpChat::append(ShHelpItem::Kind kind, const QString &text, const ShHelpAnswer &answer)
{
    beginInsertRows({}, int(m_items.size()), int(m_items.size()));
    // Ids only go up and are not reused, so askService can find its row after others have been
    // added.
    m_items.append({m_nextId++, kind, text, answer});
    endInsertRows();
    emit countChanged();
}

QString ShHelpChat::greeting() const
{
    const QString c = ShHelp::context(m_given);
    if (c == QStringLiteral("meeting"))
        return QStringLiteral("Hi! Need a hand with this meeting? How may I help you today?");
    if (c == QStringLiteral("home"))
        return QStringLiteral("Hi! I'm the Tandro Assistant. How may I help you today?");
    return QStringLiteral("Hi! How can I help today?");
}

QStringList ShHelpChat::suggestions() const
{
    return ShHelpBot::suggestions(ShHelp::context(m_given));
}

void ShHelpChat::send()
{
    // Copied first, because clearing the input replaces m_input.
    const QString text = m_input;
    setInput(QString());
    ask(text);
}

void ShHelpChat::ask(const QString &text)
{
    const QString q = text.trimmed();
    if (q.isEmpty())
        return;
    append(ShHelpItem::Kind::User, q, {});
    ShHelpAnswer answer = ShHelpBot::ask(q, ShHelp::context(m_given));
    // The user's own agenda, meetings and tasks are the service's to tell, whatever how-to the
    // words come near; the table's answer stays for when it has nothing.
    const bool own = ShHelpBot::aboutOwnData(q);
    // The matcher's fallback also has a title and body, so a score above 0 is what marks a real
    // match.
    if (!own && answer.score > 0 && !answer.isEmpty()) {
        append(ShHelpItem::Kind::Answer, QString(), answer);
        return;
    }
    if (answer.isEmpty()) {
        answer.title = QStringLiteral("Sorry, I didn't get that");
        answer.body = QStringLiteral("Try asking in a few words, for example \"How do I join a meeting?\" or \"I forgot my password\".");
    }
    // Signed out, the service is not asked. The user gets the matcher's answer or its fallback,
    // even for a question about their own data.
    if (!ShHelp::signedIn()) {
        append(ShHelpItem::Kind::Answer, QString(), answer);
        return;
    }
    // Read before the append, which gives this very id to the thinking row and then moves the
    // counter on.
    const qint64 thinking = m_nextId;
    append(ShHelpItem::Kind::Thinking, QString(), {});
    askService(q, thinking, answer);
}

// The parameters are taken by value because the coroutine outlives the call that started it;
// references to the caller's locals would dangle after the first suspension. miss is shown
// whenever the service gives no usable text.
QCoro::Task<> ShHelpChat::askService(QString question, qint64 thinkingId, ShHelpAnswer miss)
{
    QPointer<ShHelpChat> self(this);
    QJsonObject body;
    body.insert(QStringLiteral("question"), question);
    const PgEnv env = co_await PgApi::send(QStringLiteral("POST"), QStringLiteral("/ai/ask"), QJsonValue(body));
    // The chat may have been destroyed during the wait, so no member can be touched before this
    // check.
    if (!self)
        co_return;
    ShHelpAnswer reply = miss;
    if (env.status == 200 || env.ok) {
        const QJsonValue a = env.object().value(QStringLiteral("answer"));
        if (a.isString() && !a.toString().isEmpty()) {
            // Clears the whole fallback first; otherwise its title, button and follow-ups would
            // stay attached to the service's text.
            reply = {};
            reply.body = a.toString();
        }
    }
    // Searched by id, not by a remembered row, since more questions and answers may have arrived
    // meanwhile. The removal sends no countChanged itself; the append that follows does.
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i).id == thinkingId) {
            beginRemoveRows({}, int(i), int(i));
            m_items.removeAt(i);
            endRemoveRows();
            break;
        }
    }
    append(ShHelpItem::Kind::Answer, QString(), reply);
}

void ShHelpChat::action(const QString &a)
{
    const bool in = ShHelp::signedIn();
    if (in && a == QStringLiteral("signin")) {
        ShHelpAnswer ans;
        ans.title = QStringLiteral("You're already signed in");
        ans.body = QStringLiteral("To use another account, open your profile picture at the top right and choose Switch account.");
        append(ShHelpItem::Kind::Answer, QString(), ans);
        return;
    }
    // Explains in the chat and offers a sign-in button, where runAction would have gone straight
    // to the sign-in view.
    if (!in && (a == QStringLiteral("schedule") || a == QStringLiteral("newmeeting") || a == QStringLiteral("feedback"))) {
        ShHelpAnswer ans;
        ans.title = QStringLiteral("Sign in first");
        ans.body = QStringLiteral("You need to sign in to Tandro before you can do this. Sign in, then ask me again.");
        ans.actionId = QStringLiteral("signin");
        ans.actionLabel = QStringLiteral("Sign in");
        append(ShHelpItem::Kind::Answer, QString(), ans);
        return;
    }
    // Stops ahead of runAction, so a refused address does not become the last action. The four
    // characters skipped are the "web:" prefix.
    if (a.startsWith(QStringLiteral("web:")) && !ShHelp::safeWebUrl(a.mid(4))) {
        TdxLog::line(QStringLiteral("help: blocked web action (not an Tandro https address)"));
        return;
    }
    ShHelp::runAction(a);
}
