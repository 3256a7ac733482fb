#pragma once
// The local recordings pane's rows over the library: texts, the search filter, and the open
// folder, play, convert and delete actions of a row. Main thread.

#include <QAbstractListModel>
#include <QDateTime>
#include <QPointer>
#include <QQmlEngine>

#include <functional>
#include <optional>

#include "RcLibrary.h"

struct PgLocalRecItem
{
    QString id;
    QString name;
    std::optional<QDateTime> date;
    double duration = 0;
    qint64 size = 0;
    QString fileURL;
    QString folderURL;
    bool isLive = false;
    bool isWaiting = false;
    bool canConvert = false;
    bool busy() const { return isLive || isWaiting; }
};

namespace PgLocalRec {
QString title(const PgLocalRecItem &item);
QString subText(const PgLocalRecItem &item);
QString sizeText(qint64 bytes);
QString a11y(const PgLocalRecItem &item);
} // namespace PgLocalRec

class PgRecLocalModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    // The library the rows come from and the actions go to; the pane sets the shared one.
    Q_PROPERTY(RcLibrary *library READ library WRITE setLibrary NOTIFY libraryChanged)
    Q_PROPERTY(QString folder READ folder NOTIFY reloaded)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY reloaded)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        TitleRole,
        SubRole,
        SizeRole,
        A11yRole,
        PlayableRole,
        ConvertRole,
        BusyRole
    };

    explicit PgRecLocalModel(QObject *parent = nullptr);
    ~PgRecLocalModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    RcLibrary *library() const { return m_library; }
    void setLibrary(RcLibrary *library);
    QString folder() const { return m_folder; }
    QString query() const { return m_query; }
    void setQuery(const QString &query);
    QString emptyTitle() const;

    Q_INVOKABLE void reload();
    Q_INVOKABLE void openFolder(int row);
    Q_INVOKABLE void play(int row);
    Q_INVOKABLE void convert(int row);
    Q_INVOKABLE bool remove(int row);
    // Return on a row: play a video, else show the folder.
    Q_INVOKABLE void activate(int row);
    Q_INVOKABLE void openRootFolder();

    // Where Play shows a recording's file (the app's own player); without one the desktop
    // opens it.
    using Player = std::function<void(const QString &path, const QString &title)>;
    static void setPlayer(Player player);

signals:
    void reloaded();
    void queryChanged();
    void libraryChanged();

private:
    void applyFilter();
    const PgLocalRecItem *at(int row) const;

    QPointer<RcLibrary> m_library;
    QList<PgLocalRecItem> m_items;
    QList<int> m_shown;
    QHash<QString, RcLibraryItem> m_byId;
    QString m_folder;
    QString m_query;
};
