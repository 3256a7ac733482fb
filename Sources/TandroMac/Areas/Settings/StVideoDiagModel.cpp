/*
 * Polls the recorder on a timer and turns its phase and frame count into the texts and enabled
 * state the view binds to. Starting the polling takes a baseline of the frame count and registers
 * a stop callback, which stopping removes again. Each poll works out all the values first and
 * signals once, only if one of them differs.
 */
#include "StVideoDiagModel.h"

#include "StLive.h"
#include "StVideoDiag.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QPointer>
#include <QUrl>

StVideoDiagModel::StVideoDiagModel(QObject *parent)
    : QObject(parent)
    , m_now([] { return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0; })
{
    m_timer.setInterval(250);
    connect(&m_timer, &QTimer::timeout, this, &StVideoDiagModel::refresh);
}

StVideoDiagModel::~StVideoDiagModel()
{
    stop();
}

// A recorder set directly wins over the hubs. The lookup is repeated on each use, so destroyed
// hubs read as null.
StVideoDiag *StVideoDiagModel::recorder() const
{
    return m_recorder ? m_recorder : m_hubs ? &m_hubs->hubs().diag() : nullptr;
}

void StVideoDiagModel::setHubs(StMediaHubs *hubs)
{
    if (hubs == m_hubs)
        return;
    // Polling stops before the switch and restarts after it, so the frame baseline comes from the
    // new recorder. With no recorder left, start() leaves it stopped.
    const bool running = m_timer.isActive();
    stop();
    m_hubs = hubs;
    emit hubsChanged();
    if (running)
        start();
}

void StVideoDiagModel::start()
{
    if (m_timer.isActive() || !recorder())
        return;
    // Frames seen before the row showed must not count as a running preview.
    m_lastCount = recorder()->framesSeenEver();
    m_timer.start();
    QPointer<StVideoDiagModel> self(this);
    m_stopToken = StLive::add([self] {
        // The guarded pointer makes a call after this object is gone do nothing.
        if (self)
            self->stop();
    });
    refresh();
}

void StVideoDiagModel::stop()
{
    m_timer.stop();
    if (!m_stopToken.isNull()) {
        StLive::remove(m_stopToken);
        m_stopToken = QUuid();
    }
}

void StVideoDiagModel::run()
{
    StVideoDiag *diag = recorder();
    if (!diag)
        return;
    m_startError.clear();
    // An empty refusal gets a general sentence, because an empty m_startError means no error.
    if (const auto refused = diag->start())
        m_startError = refused->isEmpty() ? QStringLiteral("The diagnostic could not start.") : *refused;
    refresh();
}

void StVideoDiagModel::openFolder()
{
    if (!m_folder.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(m_folder));
}

void StVideoDiagModel::refresh()
{
    using Phase = StVideoDiag::Phase;
    StVideoDiag *diag = recorder();
    if (!diag)
        return;
    const double now = m_now();
    const quint64 count = diag->framesSeenEver();
    if (count != m_lastCount) {
        m_lastCount = count;
        m_lastMove = now;
        m_sawMove = true;
    }
    // The last frame change stays valid for 1.2 s, several polls long: seen at 10.0, the link is
    // still enabled at 11.0 and off at 11.25.
    const bool moving = m_sawMove && now - m_lastMove < 1.2;
    const StVideoDiag::Progress p = diag->current();
    const bool busy = p.phase == Phase::Waiting || p.phase == Phase::Recording || p.phase == Phase::Writing;

    QString label = kIdle;
    if (p.phase == Phase::Waiting || p.phase == Phase::Recording)
        label = QStringLiteral("Recording diagnostic\u2026 ") + QString::number(p.secondsLeft);
    else if (p.phase == Phase::Writing)
        label = QStringLiteral("Saving diagnostic\u2026");
    const bool enabled = moving && !busy;
    const QString tip = moving || busy ? QString() : kTurnOn;
    QString status;
    // A refused start outranks an earlier failure and stays until the next run() clears it.
    if (!busy && !m_startError.isEmpty())
        status = m_startError;
    else if (p.phase == Phase::Failed)
        status = p.message;
    else if (busy)
        status = QStringLiteral("Keep moving as you normally do in class.");
    // Starting from the current values keeps the last result on show while the recorder is idle.
    QString saved = m_savedText;
    QString folder = m_folder;
    if (p.phase == Phase::Done && !p.folder.isEmpty()) {
        folder = p.folder;
        saved = QStringLiteral("Saved to ") + p.folder +
                (p.message.isEmpty() ? QString() : QStringLiteral(" (") + p.message + u')');
    } else if (busy) {
        saved.clear();
    } else if (p.phase == Phase::Failed) {
        saved.clear();
        // A recording the disk stopped keeps its folder.
        if (!p.folder.isEmpty())
            folder = p.folder;
    }
    if (label == m_label && enabled == m_enabled && tip == m_tip && status == m_status && saved == m_savedText &&
        folder == m_folder)
        return;
    m_label = label;
    m_enabled = enabled;
    m_tip = tip;
    m_status = status;
    m_savedText = saved;
    m_folder = folder;
    emit changed();
}
