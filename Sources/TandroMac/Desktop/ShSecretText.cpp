#include "ShSecretText.h"

#include "ShItemAccessible.h"

#include <QAccessible>
#include <QHash>
#include <QPointer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

// Qt Quick's text input, by the values of its `echoMode`.
enum EchoMode { Normal = 0, NoEcho = 1, Password = 2, PasswordEchoOnEdit = 3 };

bool hidesItsText(const QObject *object)
{
    const int echo = object->property("echoMode").toInt();
    return echo == NoEcho || echo == Password || echo == PasswordEchoOnEdit;
}

// A password field as the bus sees it: an editable text with the password state, whose text is
// what it draws. No children: a text input has none a reader walks to.
class PasswordField : public ShItemAccessible, public QAccessibleTextInterface
{
public:
    explicit PasswordField(QQuickItem *item)
        : ShItemAccessible(item)
    {
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QAccessible::Role role() const override { return QAccessible::EditableText; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.passwordEdit = true;
        s.editable = true;
        s.focusable = true;
        s.selectableText = true;
        if (!m_item)
            return s;
        s.invisible = !m_item->isVisible();
        s.offscreen = !m_item->isVisible();
        s.disabled = !m_item->isEnabled();
        s.focused = m_item->hasActiveFocus();
        s.readOnly = m_item->property("readOnly").toBool();
        return s;
    }
    QString text(QAccessible::Text t) const override
    {
        if (!m_item)
            return {};
        switch (t) {
        case QAccessible::Name: {
            const QString named = attached("name");
            return named.isEmpty() ? m_item->property("placeholderText").toString() : named;
        }
        case QAccessible::Description:
            return attached("description");
        case QAccessible::Value:
            return drawn();
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleObject::interface_cast(type);
    }

    // The text interface, over what the field draws.
    void selection(int index, int *start, int *end) const override
    {
        *start = *end = 0;
        if (index == 0 && m_item) {
            *start = m_item->property("selectionStart").toInt();
            *end = m_item->property("selectionEnd").toInt();
        }
    }
    int selectionCount() const override
    {
        return m_item && m_item->property("selectionStart") != m_item->property("selectionEnd") ? 1 : 0;
    }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return m_item ? m_item->property("cursorPosition").toInt() : 0; }
    void setCursorPosition(int position) override
    {
        if (m_item)
            m_item->setProperty("cursorPosition", position);
    }
    QString text(int startOffset, int endOffset) const override
    {
        const QString d = drawn();
        startOffset = qBound(0, startOffset, int(d.size()));
        endOffset = endOffset < 0 ? int(d.size()) : qBound(startOffset, endOffset, int(d.size()));
        return d.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(drawn().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return {};
    }

private:
    // As many of its mask characters as it holds: an echo while editing is for the eyes only.
    QString drawn() const
    {
        if (!m_item || m_item->property("echoMode").toInt() == NoEcho)
            return {};
        const QString mask = m_item->property("passwordCharacter").toString();
        return QString(m_item->property("displayText").toString().size(), mask.isEmpty() ? QChar(0x25CF) : mask.at(0));
    }
    QString attached(const char *name) const
    {
        QQmlContext *context = QQmlEngine::contextForObject(m_item);
        if (!context)
            return {};
        return QQmlProperty(m_item, QStringLiteral("Accessible.") + QLatin1String(name), context).read().toString();
    }
};

QAccessibleInterface *passwordFields(const QString &className, QObject *object)
{
    if (className != QLatin1String("QQuickTextInput") || !hidesItsText(object))
        return nullptr;
    auto *item = qobject_cast<QQuickItem *>(object);
    return item ? new PasswordField(item) : nullptr;
}

bool carriesText(QAccessible::Event type)
{
    switch (type) {
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
    case QAccessible::TextAttributeChanged:
    case QAccessible::TextColumnChanged:
    case QAccessible::ValueChanged:
        return true;
    default:
        return false;
    }
}

QAccessible::UpdateHandler s_next = nullptr;
void guard(QAccessibleEvent *event);

// A handler stands in for the platform's bridge: step aside while the event goes on to it.
void passOn(QAccessibleEvent *event)
{
    QAccessible::installUpdateHandler(s_next);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(guard);
}

// The text of each field a person edits, as last told; a field that said an edit itself has
// its next caret move taken as that edit.
struct Told
{
    QString text;
    bool saidItself = false;
};
QHash<QObject *, Told> &told()
{
    static QHash<QObject *, Told> fields;
    return fields;
}

// The field's entry, made with the text it holds now the first time it is asked for.
Told &toldOf(QObject *object, bool *made = nullptr)
{
    auto &fields = told();
    auto at = fields.find(object);
    if (made)
        *made = at == fields.end();
    if (at == fields.end()) {
        at = fields.insert(object, {object->property("text").toString(), false});
        QObject::connect(object, &QObject::destroyed, [object] { told().remove(object); });
    }
    return *at;
}

bool isTextField(const QObject *object)
{
    return object->inherits("QQuickTextInput") || object->inherits("QQuickTextEdit");
}

// Qt Quick's fields move their caret as a person types but do not say what went in: the
// difference from the text last told goes out as the edit, what was taken out and what put in.
void tellEdit(QObject *object)
{
    bool made = false;
    Told &field = toldOf(object, &made);
    if (made)
        return;
    const QString now = object->property("text").toString();
    const QString was = std::exchange(field.text, now);
    if (std::exchange(field.saidItself, false) || was == now)
        return;
    qsizetype head = 0;
    while (head < was.size() && head < now.size() && was[head] == now[head])
        ++head;
    qsizetype tail = 0;
    while (tail < was.size() - head && tail < now.size() - head &&
           was[was.size() - 1 - tail] == now[now.size() - 1 - tail])
        ++tail;
    if (const QString out = was.mid(head, was.size() - head - tail); !out.isEmpty()) {
        QAccessibleTextRemoveEvent removed(object, int(head), out);
        passOn(&removed);
    }
    if (const QString in = now.mid(head, now.size() - head - tail); !in.isEmpty()) {
        QAccessibleTextInsertEvent inserted(object, int(head), in);
        passOn(&inserted);
    }
}

// A text input reports its edits with the text it holds, not the one it draws: a password
// field's never go on. A field is made before its echo mode is set, and the bus may have asked
// for it by then: the interface it was given goes, and the next question makes the password one.
void guard(QAccessibleEvent *event)
{
    QObject *object = event->object();
    if (object && object->inherits("QQuickTextInput") && hidesItsText(object)) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
        if (iface && !dynamic_cast<PasswordField *>(iface))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
        if (carriesText(event->type()))
            return;
    } else if (object && isTextField(object)) {
        switch (event->type()) {
        case QAccessible::Focus: {
            Told &field = toldOf(object);
            field.text = object->property("text").toString();
            field.saidItself = false;
            break;
        }
        case QAccessible::TextCaretMoved:
            tellEdit(object);
            break;
        case QAccessible::TextInserted:
        case QAccessible::TextRemoved:
        case QAccessible::TextUpdated:
            toldOf(object).saidItself = true;
            break;
        default:
            break;
        }
    }
    passOn(event);
}

} // namespace

void ShSecretText::guardPasswordFields()
{
    QAccessible::installFactory(passwordFields);
    QAccessible::UpdateHandler was = QAccessible::installUpdateHandler(guard);
    if (was != guard)
        s_next = was;
}
