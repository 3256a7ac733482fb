/*
 * Converts a queue of recordings one at a time. startNext() gives a converter to the thread pool;
 * the result is posted back to the main thread, where finished() goes on to the next file, shows a
 * message or closes. m_index marks the current file, and the paths from there on stand in lower
 * case in RcConvertWindow::converting() until release() or finished() takes them out. didClose()
 * ends the model's work, and a result arriving after it is dropped.
 */
#include "RcConvertModel.h"

#include "RcConvertWindow.h"
#include "RcConverter.h"
#include "RcFolders.h"
#include "RcLibrary.h"
#include "TdxLog.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QThreadPool>
#include <QUrl>

#include <cmath>
#include <vector>

namespace {

// The conversions under way (main thread). The application's end stops them before it waits for
// its worker threads: a quit then neither outlives its windows until a long conversion is done
// nor leaves the recording under its working name.
std::vector<std::weak_ptr<RcConverter>> &running()
{
    // Weak pointers, so the list does not keep a finished converter alive.
    static std::vector<std::weak_ptr<RcConverter>> list;
    return list;
}

void stopAtExit(const std::shared_ptr<RcConverter> &converter)
{
    // The static's initializer runs once, so the exit routine is registered once however many
    // conversions start.
    static const bool hooked = [] {
        qAddPostRoutine([] {
            for (const auto &weak : running())
                if (const auto c = weak.lock())
                    c->stop();
        });
        return true;
    }();
    Q_UNUSED(hooked);
    std::erase_if(running(), [](const std::weak_ptr<RcConverter> &w) { return w.expired(); });
    running().push_back(converter);
}

// Names the recording by its folder: "/r/Demo/a.rec" as the first of three gives "Demo  (1 of 3)".
// A file directly under the root has no folder name and shows its own.
QString titleLine(const QString &path, int index, int count)
{
    QString t = QFileInfo(QFileInfo(path).absolutePath()).fileName();
    if (t.isEmpty())
        t = QFileInfo(path).fileName();
    if (count > 1)
        t += QStringLiteral("  (%1 of %2)").arg(index + 1).arg(count);
    return t;
}

// Prefers the stored topic, then the folder name without its leading time stamp: "2030-01-02
// 09.30.00 Planning" gives "Planning". A name of another shape is returned whole.
QString meetingName(const QString &folder)
{
    if (const QString topic = RcFolders::meetingTopic(folder); !topic.isEmpty())
        return topic;
    const QString name = QFileInfo(folder).fileName();
    static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d\\.\\d\\d\\.\\d\\d (.+)$"));
    const auto m = shape.match(name);
    return m.hasMatch() ? m.captured(1).trimmed() : name;
}

} // namespace

RcConvertModel::RcConvertModel(const QStringList &queue, std::function<void()> onDone, RcLibrary &library,
                               SettingsStore &settings)
    : m_library(library)
    , m_settings(settings)
    , m_queue(queue)
    , m_onDone(std::move(onDone))
{
    m_propertySignals.follow(this);
    // Progress is polled five times a second on the main thread; the worker does not signal it.
    m_timer.setInterval(200);
    connect(&m_timer, &QTimer::timeout, this, &RcConvertModel::tick);
}

RcConvertModel::~RcConvertModel()
{
    // Covers a model destroyed without a close: the paths are still released and m_onDone still
    // runs. After an earlier didClose() this does nothing.
    didClose();
}

void RcConvertModel::release(int from)
{
    for (int i = from; i < m_queue.size(); ++i)
        RcConvertWindow::converting().remove(m_queue[i].toLower());
}

// Only asks the window to close; the state is wound up in didClose().
void RcConvertModel::close()
{
    if (!m_closed && onClose)
        onClose();
}

void RcConvertModel::startNext()
{
    if (m_closed || m_converting)
        return;
    if (m_index >= m_queue.size()) {
        close();
        return;
    }
    const QString path = m_queue[m_index];
    m_head = QStringLiteral("Converting meeting recording…");
    m_file = titleLine(path, m_index, int(m_queue.size()));
    m_fileTip = path;
    m_percent = 0;
    m_busy = true;
    // State 0 shows progress, 1 a message and 2 the question where to keep the recording.
    m_state = 0;
    m_stopEnabled = true;
    m_showOpen = false;
    // A missing file ends the whole queue. With m_index at the end, didClose() has nothing left to
    // release and a further startNext() closes the window.
    if (!QFileInfo(path).isFile()) {
        release(m_index);
        m_index = int(m_queue.size());
        showMessage(QStringLiteral("The recording was not found"),
                    QStringLiteral("The file ") + path +
                        QStringLiteral(" could not be found. It may have been converted, moved or deleted."),
                    {});
        return;
    }
    m_converting = true;
    m_converter = std::make_shared<RcConverter>();
    stopAtExit(m_converter);
    TdxLog::line(QStringLiteral("lrec: converting ") + path);
    m_timer.start();
    emit changed();
    QPointer<RcConvertModel> self(this);
    // The worker shares ownership, so the converter lives until convert() returns even if the
    // model goes first.
    std::shared_ptr<RcConverter> converter = m_converter;
    QThreadPool::globalInstance()->start([self, converter, path] {
        const RcConvertResult result = converter->convert(path);
        // Posted to the application object because the model may be gone by then; the guarded
        // pointer is tested on the main thread, just before use.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, result] {
                if (self)
                    self->finished(result);
            },
            Qt::QueuedConnection);
    });
}

// Two levels up from the file, the folder that holds the meeting folders: "/r/Demo/a.rec" gives
// "/r".
QUrl RcConvertModel::askRoot() const
{
    if (m_index >= m_queue.size())
        return {};
    return QUrl::fromLocalFile(QFileInfo(QFileInfo(m_queue[m_index]).absolutePath()).absolutePath());
}

void RcConvertModel::ask()
{
    m_converting = false;
    m_head = QStringLiteral("Where do you want to keep this recording?");
    m_message = QStringLiteral("It is in ") + askRoot().toLocalFile() +
                QStringLiteral(" now. Choose another folder, or keep it here. The recording is converted next.");
    m_state = 2;
    emit changed();
}

// Empty means nothing was moved: the folder is missing, already lies in dest or is dest itself, no
// name is free, or the rename failed.
QString RcConvertModel::moveMeetingFolder(const QString &file, const QString &dest)
{
    const QFileInfo meeting(QFileInfo(file).absolutePath());
    if (!meeting.isDir())
        return {};
    const QString from = QDir::cleanPath(meeting.absoluteFilePath());
    const QString to = QDir::cleanPath(QFileInfo(dest).absoluteFilePath());
    if (QDir::cleanPath(meeting.absolutePath()) == to || from == to)
        return {};
    QString target = QDir(to).filePath(meeting.fileName());
    // If "Demo" is taken it tries "Demo (2)" and so on up to "Demo (99)", then gives up.
    for (int n = 2; QFileInfo::exists(target); ++n) {
        if (n > 99)
            return {};
        target = QDir(to).filePath(meeting.fileName() + QStringLiteral(" (%1)").arg(n));
    }
    if (!QDir().rename(from, target)) {
        TdxLog::line(QStringLiteral("lrec: moving ") + from + QStringLiteral(" to ") + target +
                     QStringLiteral(" did not happen"));
        return {};
    }
    return QDir(target).filePath(QFileInfo(file).fileName());
}

void RcConvertModel::choose(const QUrl &folder)
{
    if (m_closed || m_converting || !folder.isLocalFile())
        return;
    const QString dest = folder.toLocalFile();
    bool moved = false;
    for (int i = m_index; i < m_queue.size(); ++i) {
        const QString now = moveMeetingFolder(m_queue[i], dest);
        // A recording that did not move keeps its path and is converted where it is.
        if (now.isEmpty() || now.toLower() == m_queue[i].toLower())
            continue;
        // The set must follow the new path, since release() and finished() look entries up by what
        // m_queue holds.
        RcConvertWindow::converting().remove(m_queue[i].toLower());
        RcConvertWindow::converting().insert(now.toLower());
        m_queue[i] = now;
        moved = true;
        TdxLog::line(QStringLiteral("lrec: the recording was moved to ") + QFileInfo(now).absolutePath());
    }
    // The choice is remembered only when at least one folder really moved there.
    if (moved)
        RcFolders::rememberRoot(m_settings, dest);
    startNext();
}

void RcConvertModel::tick()
{
    if (!m_converting || !m_converter)
        return;
    // Rounds to the nearest whole percent: 0.126 gives 13. The shown value never falls within one
    // file, and startNext() sets it back to 0.
    const int value = std::clamp(int(m_converter->progress() * 100 + 0.5), 0, 100);
    m_busy = false;
    if (value > m_percent)
        m_percent = value;
    emit changed();
}

void RcConvertModel::finished(const RcConvertResult &result)
{
    m_timer.stop();
    // didClose() has already released the paths and run m_onDone.
    if (m_closed)
        return;
    m_converting = false;
    const QString path = m_index < m_queue.size() ? m_queue[m_index] : QString();
    const QString folder = QFileInfo(path).absolutePath();
    RcConvertWindow::converting().remove(path.toLower());
    if (result.ok) {
        TdxLog::line(QStringLiteral("lrec: converted ") + path + QStringLiteral(" -> ") + result.mp4);
        emit m_library.converted(result.mp4, result.m4a, meetingName(folder));
        emit m_library.changed();
        m_okFolder = folder;
        // The finished path is already out of the set, so the index moves past it before the next
        // start or a close.
        ++m_index;
        if (m_index < m_queue.size()) {
            startNext();
            return;
        }
        if (m_unattended) {
            showMessage(QStringLiteral("The recording is converted"),
                        QStringLiteral("The meeting recording is in ") + m_okFolder + u'.', m_okFolder);
            return;
        }
        m_library.show(m_okFolder);
        close();
        return;
    }
    // A stop or a failure also gives up the files behind this one. The current path was removed
    // above, so release starts one further on.
    release(m_index + 1);
    m_index = int(m_queue.size());
    if (result.cancelled) {
        TdxLog::line(QStringLiteral("lrec: conversion stopped by the user - ") + path);
        showMessage(QStringLiteral("The recording was not converted"),
                    QStringLiteral("The recording was not converted. You can convert it later by double-clicking "
                                   "the file in ") +
                        folder + u'.',
                    folder);
    } else {
        TdxLog::line(QStringLiteral("lrec: conversion failed - ") + path + QStringLiteral(" - ") + result.error);
        // The reason is a sentence of its own: inside the brackets it ends without its full stop.
        QString reason = result.error;
        if (reason.endsWith(u'.'))
            reason.chop(1);
        showMessage(QStringLiteral("The recording was not converted"),
                    QStringLiteral("The recording could not be converted") +
                        (reason.isEmpty() ? QString() : QStringLiteral(" (") + reason + u')') +
                        QStringLiteral(". The file is kept in ") + folder +
                        QStringLiteral(" - double-click it to try again."),
                    folder);
    }
}

void RcConvertModel::showMessage(const QString &head, const QString &message, const QString &folder)
{
    m_converting = false;
    m_head = head;
    m_message = message;
    m_state = 1;
    // openFolder() reads this later; an empty folder hides the button and leaves just the closing.
    m_msgFolder = folder;
    m_showOpen = !folder.isEmpty();
    emit changed();
}

// A request only: m_converting stays true until the worker returns and finished() receives the
// result, so no other conversion can start meanwhile.
void RcConvertModel::stop()
{
    if (!m_converting || !m_converter)
        return;
    m_stopEnabled = false;
    m_head = QStringLiteral("Stopping…");
    m_converter->stop();
    emit changed();
}

void RcConvertModel::openFolder()
{
    if (!m_msgFolder.isEmpty())
        m_library.show(m_msgFolder);
    close();
}

void RcConvertModel::didClose()
{
    if (m_closed)
        return;
    // Set before anything else, so a nested call returns at once.
    m_closed = true;
    m_timer.stop();
    if (m_converter)
        m_converter->stop();
    release(m_index);
    // The callback is taken out of the member before it is called, so it cannot run twice.
    if (auto done = std::exchange(m_onDone, {}))
        done();
}
