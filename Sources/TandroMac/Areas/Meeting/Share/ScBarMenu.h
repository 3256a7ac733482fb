#pragma once
// The rows of one share-bar flyout menu (the More menu, a caret menu): rows, separators,
// headers and notes. Features add or replace rows by id; a row whose feature cannot act yet is
// disabled and says why.

#include <QAbstractListModel>
#include <QQmlEngine>

#include <functional>

struct ScMenuRowData
{
    enum Kind { Row, Separator, Header, Note };
    Kind kind = Row;
    QString id;
    QString title;
    // A row that takes a tick: a screen reader reads it as checked or not.
    bool checkable = false;
    bool checked = false;
    bool enabled = true;
    QString reason; // why a disabled row cannot act
    QString trailing;
    QString tip;
    bool keepOpen = false;
    std::function<void()> action;
};

class ScBarMenu : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the share bar")
    Q_PROPERTY(qreal menuWidth READ menuWidth CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Roles {
        KindRole = Qt::UserRole + 1,
        TitleRole,
        CheckableRole,
        CheckedRole,
        EnabledRole,
        ReasonRole,
        TrailingRole,
        IdRole
    };

    ScBarMenu(const QString &owner, qreal width, QObject *parent = nullptr);

    QString owner() const { return m_owner; }
    qreal menuWidth() const { return m_width; }
    int count() const { return int(m_rows.size()); }
    const QList<ScMenuRowData> &rows() const { return m_rows; }
    int indexOf(const QString &id) const;
    const ScMenuRowData *row(const QString &id) const;

    void append(ScMenuRowData row);
    void appendSeparator();
    // Replaces the row with the same id in place, or appends it.
    void setRow(ScMenuRowData row);
    void removeRow(const QString &id);
    // The whole list at once, for a menu that follows its models while open.
    void setRows(QList<ScMenuRowData> rows);

    // A click on a row: a disabled row does nothing; a row without keepOpen asks its flyout to
    // close before the action runs.
    Q_INVOKABLE void activate(int index);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();
    void closeRequested();

private:
    QString m_owner;
    qreal m_width;
    QList<ScMenuRowData> m_rows;
};
