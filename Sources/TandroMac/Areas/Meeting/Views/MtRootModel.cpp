/*
 * Builds the live parts of one meeting around its session and wires them together with signals.
 * The session comes first, because the share, the captions and the shared-content window are made
 * from its data channel, hubs and tiles. The share and captions are then handed back to the
 * session, and start() sets it going only after all of that wiring.
 */
#include "MtRootModel.h"

#include "MeetingTiles.h"
#include "MtViewerTools.h"
#include "RmViewer.h"
#include "ScViewerAnnotate.h"

#include "MeetingWindowBehaviour.h"
#include "MtMeetingMaker.h"
#include "MtPrejoin.h"

MtRootModel::MtRootModel(const MeetingJoin &join, MtMeetingMaker &sessions, QObject *parent)
    : QObject(parent)
    , m_join(join)
    , m_session(sessions.makeMeeting(join, this))
{
    MeetingWindowBehaviour::install(*m_session);
    // The features that reach the room do so through the meeting's data channel.
    MeetingDataChannel *bridge = m_session->features()->dataChannel;
    m_share = new ShareController(bridge, sessions.shareHubs(), this);
    m_captions = new CaptionsController(bridge, m_session->hubs().settings, m_session->hubs().share,
                                        m_session->hubs().captionModels(), this);
    // The signal reports later changes only, so the current state is copied once by hand.
    m_captions->setInRoom(m_session->inRoom());
    connect(m_session, &MeetingSession::cardsChanged, m_captions,
            [this] { m_captions->setInRoom(m_session->inRoom()); });
    m_dual =
        new MtDualShare(*m_session->features()->tiles, m_session->dualShareHost(), sessions.shareHubs().settings, this);
    connect(m_session, &MeetingSession::cardsChanged, m_dual, &MtDualShare::phaseChanged);
    MtViewerTools *viewerTools = m_session->features()->tiles->viewerTools();
    connect(viewerTools, &MtViewerTools::popOutRequested, m_dual, &MtDualShare::popOut);
    ScViewerAnnotate *annotator = ScViewerAnnotate::shared(bridge, m_share->hubs().flyout, m_share->hubs().pasteboard);
    // The share may have no viewer, and then neither remote control connection is made.
    if (RmViewer *rc = m_share->viewer()) {
        // With `viewerTools` as the context the connection ends when either object goes, so both
        // captured pointers are valid whenever the lambda runs.
        connect(rc, &RmViewer::changed, viewerTools,
                [rc, viewerTools] { viewerTools->remoteControlChanged(rc->state()); });
        connect(rc, &RmViewer::changed, annotator, &ScViewerAnnotate::endIfGone);
    }
    m_session->setShareController(m_share);
    m_session->setCaptionsController(m_captions);
    MeetingSession *session = m_session;
    connect(m_captions, &CaptionsController::announce, session,
            [session](const QString &text) { emit session->announce(text, true); });
    m_captions->settingsOpener = [session] {
        if (session->prejoin())
            session->prejoin()->openSettings(QStringLiteral("Accessibility"));
    };
}

// Deleting a child here also takes it off the child list, so QObject's own cleanup does not delete
// it twice.
MtRootModel::~MtRootModel()
{
    // The shared-content window asks the session, an earlier child that would go first.
    delete m_dual;
}

void MtRootModel::start()
{
    m_session->start();
}
