#pragma once
// The GIF picker's results: each load() asks the service's GIF search (no credentials) and the
// newest search's answer alone is applied, so a late answer never replaces a newer one. An
// empty query asks for what is trending. Main thread.

#include "MtApiResult.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QQmlEngine>

#include <optional>

struct MtGifItem
{
    int id = 0;
    QString url;
    QString preview;
    QString title;
};

class MtGifSearch : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString stateText READ stateText NOTIFY stateChanged)

public:
    enum State { Loading = 0, Results = 1, Nothing = 2, Failed = 3 };
    Q_ENUM(State)
    enum Roles { IdRole = Qt::UserRole + 1, UrlRole, PreviewRole, TitleRole, LabelRole };

    explicit MtGifSearch(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int state() const { return m_state; }
    // The quiet text the result area shows; empty while the grid is shown.
    QString stateText() const;
    const QList<MtGifItem> &items() const { return m_items; }

    Q_INVOKABLE void load(const QString &query);

    // "/gifs/search?q=" with the query's letters, marks, digits and "-_.~" kept, the rest as
    // percent-encoded UTF-8.
    static QString path(const QString &query);
    // The answer's items, or none when it is no list of GIFs.
    static std::optional<QList<MtGifItem>> parse(const MtApiResult &result);

signals:
    void stateChanged();

private:
    QCoro::Task<> run(QString query, int gen);
    void setState(int state);

    QList<MtGifItem> m_items;
    int m_state = Loading;
    int m_gen = 0;
};
