#pragma once
// The speech models on this computer: their folder, one resumable download at a time from two
// sources in turn, the size and SHA-256 check before a file is installed under its own name,
// and removal. A model that fails its check is deleted and the reason kept for the user.
// Once a run, the models suited to this computer are also fetched in the background, slowly
// and with retries; their errors are logged only.

#include "CcModelInfo.h"

#include <QFile>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

class CcModelStore : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("one per app")
    Q_PROPERTY(int downloadingModel READ downloadingModel NOTIFY changed)
    Q_PROPERTY(bool verifying READ verifying NOTIFY changed)
    Q_PROPERTY(qint64 have READ have NOTIFY progress)
    Q_PROPERTY(QString downloadError READ downloadError NOTIFY changed)
    Q_PROPERTY(int downloadErrorModel READ downloadErrorModel NOTIFY changed)

public:
    // sources: the service's website, then the model-hosting service; a row's file is fetched
    // from the first at "/downloads/models/<file>", from the second at its urlPath.
    CcModelStore(QList<CcModelInfo> models, QList<QUrl> sources, QObject *parent = nullptr);
    ~CcModelStore() override;

    // The app's one store, over the catalogue and its sources.
    static CcModelStore &shared();
    static QList<CcModelInfo> catalogue();
    static QList<QUrl> catalogueSources();
    static QString modelDir();
    static qint64 fileSize(const QString &path);
    // Lowercase hex; absent when the file cannot be read or cancel answered true.
    static std::optional<QString> sha256(const QString &path, const std::function<bool()> &cancel = {});

    const QList<CcModelInfo> &models() const { return m_models; }
    QString modelPath(int index, bool part) const;
    int indexOf(const QString &id) const;
    bool modelOnDisk(int index) const;
    bool isVerified(int index) const;

    // An installed file's digest is checked once per run before its first use, off the main
    // thread; one that does not match is deleted and the reason kept as the model's error.
    // checked() follows on the main thread.
    void checkInstalled(int index);
    bool checking(int index) const { return index >= 0 && m_checking.contains(index); }

    // A model asked for while the automatic fetch downloads another one is fetched next.
    Q_INVOKABLE void download(int index);
    Q_INVOKABLE void stop();
    Q_INVOKABLE bool removeModel(int index);

    // Starts the background fetch; later calls in the same run do nothing.
    void autoFetch();
    bool autoRunning() const { return m_autoRunning; }
    // Turbo is fetched only on a computer with at least four cores.
    void setActiveCores(int cores) { m_cores = cores; }

    int downloadingModel() const { return m_model; }
    bool verifying() const { return m_verifying; }
    qint64 have() const { return m_have; }
    QString downloadError() const { return m_error; }
    int downloadErrorModel() const { return m_errorModel; }

signals:
    void changed();
    void progress(int index, qint64 have, qint64 total);
    // Empty error on success; "cancelled" after a stop.
    void finished(int index, const QString &error);
    void checked(int index, bool ok);

private:
    int validIndex(int index) const { return index >= 0 && index < m_models.size() ? index : 0; }
    qint64 partialSize();
    void trySource(int source);
    void onResponse();
    void onData();
    void onTransferDone();
    void sourceFailed(const QString &error);
    void verify();
    void finish(const QString &error);
    void takeSlot(int index, bool automatic, int slowMs);
    void startWorker();

    void autoNext();
    void autoEnd(bool stopped);
    int takeWish();
    // Outcome 0: the model is there; 1: gave up; 2: stopped by the user.
    void autoFetchOne(int index, int slowMs, std::function<void(int)> done);
    void autoAttempt();
    void autoFinished(const QString &error);
    void autoDone(int outcome);
    static int waitMs(int seconds);

    QList<CcModelInfo> m_models;
    QList<QUrl> m_sources;
    QNetworkAccessManager *m_net;
    QList<bool> m_verified;
    QList<int> m_checking;

    int m_model = -1;
    bool m_verifying = false;
    qint64 m_have = 0;
    QString m_error;
    int m_errorModel = -1;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    int m_slowMs = 0; // pause per 64 KiB received; 0 runs at full speed

    int m_userWant = -1;
    bool m_autoRunning = false;
    bool m_auto = false; // the running download is the automatic fetch's
    int m_cores;
    QList<int> m_autoQueue;
    int m_autoIndex = -1;
    int m_autoSlowMs = 0;
    int m_autoAttempt = 0;
    std::function<void(int)> m_autoDone;

    // The transfer under way.
    QPointer<QNetworkReply> m_reply;
    int m_source = 0;
    QFile m_part;
    QString m_transferError;
    qint64 m_sinceSleep = 0;
    bool m_paused = false;
    bool m_draining = false;
};
