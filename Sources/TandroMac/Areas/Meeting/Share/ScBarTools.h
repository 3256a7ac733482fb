#pragma once
// The share bar's tool strip: eleven fixed tools, each with its label, width, tip, icon, caret,
// and whether it is shown and able to act. The rows never move, so a change redraws one cell.

#include <QAbstractListModel>
#include <QQmlEngine>

struct ScBarTool
{
    QString key;
    QString label;
    qreal width = 80;
    bool struck = false;
    QString tip;
    bool caret = false;
    QString icon;
    bool shown = true;
    bool enabled = true;
    QString reason;

    bool operator==(const ScBarTool &) const = default;
};

class ScBarTools : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the share bar")

public:
    enum Roles {
        KeyRole = Qt::UserRole + 1,
        LabelRole,
        CellWidthRole,
        StruckRole,
        TipRole,
        CaretRole,
        IconRole,
        ShownRole,
        EnabledRole,
        ReasonRole
    };

    using QAbstractListModel::QAbstractListModel;

    const QList<ScBarTool> &tools() const { return m_tools; }
    const ScBarTool *tool(const QString &key) const;
    // Takes the new state; only changed cells are redrawn.
    void update(const QList<ScBarTool> &tools);
    // The strip's width: each shown cell plus 4, plus 8.
    qreal stripWidth() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<ScBarTool> m_tools;
};
