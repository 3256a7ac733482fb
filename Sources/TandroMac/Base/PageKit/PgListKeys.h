#pragma once
// Keyboard navigation of one page list or grid by the rows' on-screen frames: arrows move to
// the nearest row above or below or along the row, Page Up/Down by eight, Home/End to the ends,
// Return, Enter and Space run the row under the cursor. One instance per slot for the life of
// the process. Main thread only.

#include <QHash>
#include <QJSValue>
#include <QObject>
#include <QQmlEngine>
#include <QRectF>
#include <QStringList>

#include <functional>
#include <optional>

class PgListKeys : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("obtained through PgFocus.keys(slot)")
    Q_PROPERTY(QString slot READ slot CONSTANT)
    Q_PROPERTY(QString cursor READ cursor WRITE setCursor NOTIFY cursorChanged)
    Q_PROPERTY(bool focused READ focused NOTIFY focusedChanged)

public:
    // Rows whose top edges differ by no more than this share a line.
    static constexpr qreal kSameRow = 2;

    explicit PgListKeys(const QString &slot, QObject *parent = nullptr);
    static PgListKeys &named(const QString &slot);

    QString slot() const { return m_slot; }
    QString cursor() const { return m_cursor; }
    void setCursor(const QString &cursor);
    bool focused() const { return m_focused; }

    // Rows report their frame (in the list's coordinates) and action on every layout; writing
    // them publishes nothing.
    void setRow(const QString &id, const QRectF &frame, std::function<void()> action);
    Q_INVOKABLE void setRow(const QString &id, const QRectF &frame, const QJSValue &action);
    Q_INVOKABLE void removeRow(const QString &id);

    // Row ids in reading order: by line (top edges within 2 points), then left to right.
    QStringList order() const;
    Q_INVOKABLE void gotFocus(bool on);
    // A Qt::Key; true when handled.
    Q_INVOKABLE bool key(int key);
    // Whether the row is drawn with the focus ring.
    Q_INVOKABLE bool isCursorRow(const QString &id) const { return m_focused && m_cursor == id; }

signals:
    void cursorChanged();
    void focusedChanged();

private:
    std::optional<QString> vertical(bool down) const;
    std::optional<QString> horizontal(bool right) const;

    QString m_slot;
    QString m_cursor;
    bool m_focused = false;
    QHash<QString, QRectF> m_frames;
    QHash<QString, std::function<void()>> m_actions;
};
