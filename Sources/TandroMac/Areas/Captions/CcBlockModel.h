#pragma once
// The caption lines as the box draws them: runs of lines by one speaker in one script joined
// into blocks, oldest first. Reset on every change: it holds at most six lines.

#include <QAbstractListModel>
#include <QList>
#include <QQmlEngine>

struct CcShownLine
{
    QString who;
    QString text;
    bool operator==(const CcShownLine &) const = default;
};

struct CcBlock
{
    QString who;
    QString text;
    int script = 0;
};

class CcBlockModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the captions controller")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
    // Counts every change of the lines, also those that keep the number of blocks.
    Q_PROPERTY(int revision READ revision NOTIFY linesChanged)

public:
    enum Roles { WhoRole = Qt::UserRole + 1, TextRole, RightToLeftRole, NewestRole, TailRole };

    using QAbstractListModel::QAbstractListModel;

    static QList<CcBlock> blocks(const QList<CcShownLine> &lines);
    void setLines(const QList<CcShownLine> &lines);
    const QList<CcShownLine> &lines() const { return m_lines; }
    int revision() const { return m_revision; }
    // The last two lines, for the captions window while sharing.
    Q_INVOKABLE QVariantList tail() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();
    void linesChanged();

private:
    QList<CcShownLine> m_lines;
    QList<CcBlock> m_blocks;
    int m_revision = 0;
};
