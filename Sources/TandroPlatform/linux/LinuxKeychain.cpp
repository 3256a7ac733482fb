/*
 * Runs each keychain operation as one QtKeychain job, awaited in a coroutine. The public methods
 * build a job with makeJob(), hand it to run() and keep owning it until the answer has been taken
 * from it. Errors are folded into a few statuses, with the library's own code kept beside them.
 */
#include "LinuxKeychain.h"
#include "KeychainJobEnd.h"

#include <QCoroSignal>

#include <qt6keychain/keychain.h>

#include <memory>

namespace {

// A job deleted from the event loop, never inside its own finished() delivery.
struct LaterDelete
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

template <typename JobType>
std::unique_ptr<JobType, LaterDelete> makeJob(const QString &service, const QString &account)
{
    std::unique_ptr<JobType, LaterDelete> job(new JobType(service));
    // By default a job deletes itself after finishing, but its error and data are still read after
    // that point.
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(account);
    return job;
}

Keychain::Status statusOf(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::NoError:
        return Keychain::Status::Ok;
    case QKeychain::EntryNotFound:
        return Keychain::Status::Missing;
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
    // A failed delete counts as refused, not as a missing entry.
    case QKeychain::CouldNotDeleteEntry:
        return Keychain::Status::Refused;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
    case QKeychain::OtherError:
        break;
    }
    return Keychain::Status::Unavailable;
}

QCoro::Task<Keychain::Answer> run(QKeychain::Job *job)
{
    // The job's end, connected by name: the keychain library is opened on its first call, and a
    // connection by address would need it at start.
    KeychainJobEnd end;
    // Connected before the start, so the relay is in place whenever the job ends.
    QObject::connect(job, SIGNAL(finished(QKeychain::Job*)), &end, SIGNAL(finished()));
    job->start();
    co_await qCoro(&end, &KeychainJobEnd::finished);
    Keychain::Answer answer;
    answer.status = statusOf(job->error());
    answer.code = static_cast<int>(job->error());
    if (!answer.ok())
        answer.detail = job->errorString();
    co_return answer;
}

} // namespace

QCoro::Task<Keychain::Answer> LinuxKeychain::read(QString service, QString account)
{
    auto job = makeJob<QKeychain::ReadPasswordJob>(service, account);
    // The job lives in this coroutine's frame, so the bare pointer stays valid across the wait.
    Answer answer = co_await run(job.get());
    if (answer.ok())
        answer.data = job->binaryData();
    co_return answer;
}

QCoro::Task<Keychain::Answer> LinuxKeychain::write(QString service, QString account, QByteArray data)
{
    auto job = makeJob<QKeychain::WritePasswordJob>(service, account);
    job->setBinaryData(data);
    co_return co_await run(job.get());
}

QCoro::Task<Keychain::Answer> LinuxKeychain::remove(QString service, QString account)
{
    auto job = makeJob<QKeychain::DeletePasswordJob>(service, account);
    co_return co_await run(job.get());
}
