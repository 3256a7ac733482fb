/*
 * Joins the ink layer, its overlay window, the toolbar's state and the meeting's data messages.
 * Local actions change the layer and report through changed() and inkChanged(); the pencil follows
 * changed(). Participants' packets pass from onData() into an inbox, from which drain() hands them
 * to apply() in batches on the event loop. Layer and toolbar open and close separately, so marks
 * can stay on screen with the toolbar closed, and end() closes both when sharing stops.
 */
#include "ScAnnotator.h"
#include "RecordingSettings.h"
#include "ScShareState.h"
#include "MtShared.h"

#include "AnnoPacket.h"
#include "MeetingHostTools.h"
#include "MeetingSession.h"
#include "MtDataPacket.h"
#include "ScAnnotationOverlay.h"
#include "ScInkExport.h"
#include "ScInkPainter.h"
#include "ScInkTextBox.h"
#include "ScPencil.h"
#include "ShareController.h"

#include "SettingsStore.h"
#include "TdxClock.h"
#include "TdxLog.h"
#include "Workspace.h"

#include "RemoteParticipant.h"
#include "RoomClient.h"
#include "TdxArt.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

using namespace tandro::annotation;

namespace {

// Layer, overlay and export all read this one clock, so the times they compare have the same
// start. It runs on when the wall clock is set.
qint64 inkUptimeMs()
{
    static const QElapsedTimer started = TdxClock::started();
    return started.elapsed();
}

// Null without a bridge or a room, and for an identity that is not among the remote participants.
std::shared_ptr<tandro::room::RemoteParticipant> participant(MeetingBridge *bridge, const QString &identity)
{
    if (!bridge || !bridge->room())
        return nullptr;
    for (const auto &p : bridge->room()->remoteParticipants())
        if (p && p->identity() == identity)
            return p;
    return nullptr;
}

using MtShared::hostType;

} // namespace

ScAnnotator::ScAnnotator(MeetingBridge *bridge, ShareController &share, QObject *parent)
    : QObject(parent)
    , m_bridge(bridge)
    , m_share(share)
    , m_hubs(share.hubs())
    , m_layer(inkUptimeMs, ScInkPainter::measure)
    , m_textBox(new ScInkTextBox(m_hubs.state, this))
    , m_pencil(new ScPencil(m_hubs.state, m_hubs.settings, m_hubs.ink, this))
{
    m_propertySignals.follow(this);
    // The bridge and the child objects keep these callbacks, so each checks that the annotator
    // still exists before using it.
    QPointer<ScAnnotator> self(this);
    m_layer.onOpenText = [self](uint64_t id, InkPoint at, const std::string &text, const InkStyle &style) {
        if (self)
            self->openText(id, at, text, style);
    };
    m_layer.onCloseText = [self](bool commit) {
        if (self)
            self->m_textBox->close(commit);
    };
    m_pencil->onClick = [self] {
        if (self)
            self->toggle();
    };
    connect(this, &ScAnnotator::changed, this, &ScAnnotator::pencilSync);
    m_layer.onToolChanged = [self](int raw) {
        if (self)
            self->selectTool(raw);
    };
    m_layer.onSelectionChanged = [self](int count, int kind) {
        if (!self)
            return;
        // The kind means something only with a selection; -1 stands for none.
        self->m_selectionKind = count > 0 ? kind : -1;
        emit self->changed();
    };
    m_layer.onChanged = [self] {
        if (self)
            self->sync();
    };
    if (bridge)
        bridge->onData([self](const QString &topic, const QByteArray &payload, const std::optional<QString> &sender) {
            if (self)
                self->onData(topic, payload, sender);
        });
    m_expiry.setInterval(30);
    connect(&m_expiry, &QTimer::timeout, this, [this] {
        // The redraw also follows the last tick, or the ink that has just expired would stay on
        // screen.
        if (!m_layer.tick())
            m_expiry.stop();
        redraw();
    });
    connect(&share, &ShareController::changed, this, [this] {
        if (!m_share.isSharing())
            end();
        pencilSync();
    });
}

ScAnnotator::~ScAnnotator()
{
    // Cleared only while it still names this overlay, so that another window set since then is
    // left alone.
    if (m_window && m_hubs.state.keptWindowId() == quint32(m_window->winId()))
        m_hubs.state.setKeptWindow(0);
}

bool ScAnnotator::canAnnotate() const
{
    // Only a shared screen or a part of one can be drawn on, not a single shared window.
    return m_share.isSharing() && !m_share.shareIsWindow();
}

QRect ScAnnotator::annotatedRect() const
{
    // A sample screen, when set, comes before the shared portion, and the portion before the whole
    // display.
    if (!m_sampleScreen.isEmpty())
        return m_sampleScreen;
    if (m_share.sharePortion() && m_share.regionRect().isValid())
        return m_share.regionRect();
    return m_share.displayFrame();
}

bool ScAnnotator::hosts(MeetingBridge *bridge)
{
    if (!bridge)
        return false;
    // The session's answer counts once there is one; until then the role asked for on joining
    // stands in.
    if (auto *session = MtShared::sessionOf(bridge))
        return session->isHost();
    return bridge->join().asHost;
}

bool ScAnnotator::localIsHost() const
{
    return hosts(m_bridge.get());
}

QString ScAnnotator::localName() const
{
    MeetingBridge *bridge = m_bridge.get();
    if (!bridge)
        return {};
    if (bridge->room() && !bridge->room()->localParticipant().name().isEmpty())
        return bridge->room()->localParticipant().name();
    return bridge->join().displayName;
}

bool ScAnnotator::openLayer()
{
    if (m_layer.isOpen())
        return true;
    const QRect rect = annotatedRect();
    // A rectangle this small, or the empty one of a display not yet known, gives no usable layer;
    // callers must handle false.
    if (rect.width() < 16 || rect.height() < 16)
        return false;
    m_layer.open();
    const QString name = localName();
    // Someone without a name still needs an id that is not empty to mark their own objects.
    m_layer.myId = name.isEmpty() ? "me" : name.toStdString();
    m_layer.myName = name.toStdString();
    // The window is made once and only hidden by closeLayer(), so later openings reuse it and its
    // callback.
    if (!m_window) {
        m_window = std::make_unique<ScAnnotationOverlay>(m_layer, m_hubs.ink, inkUptimeMs);
        // The overlay has already rendered itself by now, so this reports the edit without the
        // second render redraw() would cause.
        m_window->onEdited = [this] {
            watchExpiry();
            sync();
            emit inkChanged();
        };
        // The ink is part of what the share shows.
        m_hubs.state.setKeptWindow(quint32(m_window->winId()));
    }
    // Names, place and input flags are set before the window appears; showLayer() comes last
    // because input can only be held for a visible window.
    m_window->showNames = m_names;
    m_window->place(rect);
    m_window->syncInput();
    m_window->showLayer();
    emit changed();
    return true;
}

// Does not emit changed(); the callers do so once their own state is up to date. Hiding the window
// also releases the input it holds.
void ScAnnotator::closeLayer()
{
    if (!m_layer.isOpen())
        return;
    m_layer.close();
    m_expiry.stop();
    if (m_window)
        m_window->hide();
    emit inkChanged();
}

void ScAnnotator::toggle()
{
    // Closing is checked first, so the toolbar can be closed even when annotating is no longer
    // possible.
    if (m_barOpen) {
        closeAnnotate();
        return;
    }
    if (!canAnnotate())
        return;
    if (!openLayer()) {
        TdxLog::line(QStringLiteral("annotate: the drawing layer could not open"));
        return;
    }
    TdxLog::line(QStringLiteral("annotate: opened on the shared screen"));
    // A style still at its defaults takes the stored colour, and one already changed is kept. A
    // value outside 0 to 0xFFFFFF gives way to the first pen colour.
    if (m_layer.style.stroke == InkStyle{}.stroke && m_layer.style.fill == InkStyle{}.fill) {
        qint64 stored = AnnotateSettings::read(m_hubs.settings).color;
        if (stored < 0 || stored > 0xFFFFFF)
            stored = TdxArt::kAnnotateFirstPen;
        m_layer.style.stroke = m_layer.style.fill = uint32_t(stored);
    }
    // Tool 0 is the mouse, under which the overlay takes no input; opening the toolbar is meant to
    // draw, so it becomes 1.
    if (m_tool == 0)
        m_tool = 1;
    m_layer.setTool(toolFromRaw(m_tool).value_or(InkTool::Draw));
    m_dock.settleEdge();
    m_centreOn.reset();
    m_barOpen = true;
    if (m_window)
        m_window->syncInput();
    sync();
    emit changed();
}

void ScAnnotator::closeAnnotate()
{
    closePanel();
    // While ink remains, the layer stays visible with the mouse tool, so clicks reach the programs
    // beneath it. An empty layer is closed.
    if (m_layer.isOpen() && !m_layer.objects().empty()) {
        m_tool = 0;
        m_layer.setTool(InkTool::Mouse);
        if (m_window)
            m_window->syncInput();
    } else {
        closeLayer();
    }
    m_barOpen = false;
    emit changed();
}

void ScAnnotator::end()
{
    // Marks still waiting belong to the share that has ended and must not be drawn on the next
    // one.
    m_inbox.clear();
    m_panel.clear();
    const bool was = m_barOpen || m_layer.isOpen();
    closeLayer();
    m_barOpen = false;
    if (was)
        emit changed();
}

bool ScAnnotator::isDrawingTool(int raw)
{
    // Bit n of the mask stands for tool n: set for 1, 2, 5 to 11, 15 and 17 to 22. The range test
    // comes first because shifting by a negative or too large count is undefined.
    return raw >= 0 && raw <= 22 && ((0x7E8FE6u >> raw) & 1u);
}

void ScAnnotator::selectTool(int raw)
{
    m_tool = raw;
    if (isDrawingTool(raw))
        m_lastDraw = raw;
    const InkTool tool = toolFromRaw(raw).value_or(InkTool::Mouse);
    // The layer's onToolChanged leads back here, so an unchanged tool is not set again and the two
    // cannot call each other without end. A number without a tool leaves the layer on the mouse.
    if (tool != m_layer.tool())
        m_layer.setTool(tool);
    if (m_window)
        m_window->syncInput();
    sync();
    emit changed();
}

void ScAnnotator::undo()
{
    m_layer.undo();
    redraw();
}

void ScAnnotator::redo()
{
    m_layer.redo();
    redraw();
}

int ScAnnotator::clearScope(int scope)
{
    const int n = m_layer.clearScope(scope);
    redraw();
    return n;
}

void ScAnnotator::setViewersMayAnnotate(bool allowed)
{
    m_allowViewers = allowed;
    emit changed();
    // The change goes out twice: as a message to the room, and for the host also through the host
    // tools. Without a bridge only the local setting changes.
    if (MeetingBridge *bridge = m_bridge.get()) {
        const QByteArray packet = QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("anno_allow")},
                                                            {QStringLiteral("allowed"), allowed}})
                                      .toJson(QJsonDocument::Compact);
        bridge->send(QStringLiteral("anno_allow"), packet, true);
        auto *session = MtShared::sessionOf(bridge);
        if (session && session->isHost())
            session->features()->hostTools->hostPost(QStringLiteral("security"),
                                                     QJsonObject{{QStringLiteral("allowAnnotate"), allowed}});
    }
    TdxLog::line(allowed ? QStringLiteral("annotate: participants may annotate")
                         : QStringLiteral("annotate: participants may not annotate"));
}

QString ScAnnotator::save(bool pdf)
{
    // X11 cannot picture the screen without this app's own layer on it, so the picture holds
    // the ink alone, over white.
    m_savedPath =
        m_layer.isOpen() ? ScInkExport::save(m_layer, pdf, m_window && m_window->showNames, inkUptimeMs()) : QString();
    if (m_savedPath.isEmpty()) {
        m_savedNote = QStringLiteral("The picture could not be saved.");
        TdxLog::line(QStringLiteral("annotate: the picture could not be saved"));
    } else {
        m_savedNote = QStringLiteral("Saved to ") + m_savedPath;
        TdxLog::line(QStringLiteral("annotate: saved a picture of the shared screen"));
    }
    // The panel opens after a failure too, to show the note. A closed layer counts as a failure,
    // with an empty path.
    m_panel = QStringLiteral("ann.saved");
    emit changed();
    return m_savedPath;
}

void ScAnnotator::openSaved()
{
    if (!m_savedPath.isEmpty())
        m_hubs.workspace.open(QUrl::fromLocalFile(m_savedPath));
}

bool ScAnnotator::hidePencil() const
{
    return AnnotateSettings::read(m_hubs.settings).hidePencil;
}

int ScAnnotator::pitch() const
{
    const QRect screen = annotatedRect();
    // Cells run along the bar, so a vertical one is measured by the screen's height and a
    // horizontal one by its width.
    return ScAnnBarDock::pitch(m_dock.vertical ? screen.height() : screen.width());
}

// The mask says which arguments count: 1 stroke colour, 2 width, 4 fill, 16 font size, 32 bold, 64
// italic. Stroke and fill share the one colour, so a mask of 5 sets both. The result becomes the
// style for new ink and goes to the selection, but only a change with bit 1 stores the colour in
// the settings.
void ScAnnotator::setStyle(int mask, const QColor &stroke, double width, double fontSize, bool bold, bool italic)
{
    InkStyle s = m_layer.style;
    const uint32_t rgb = stroke.rgb() & 0xFFFFFF;
    if (mask & 1)
        s.stroke = rgb;
    if (mask & 2)
        s.width = width;
    if (mask & 4)
        s.fill = rgb;
    if (mask & 16)
        s.fontSize = fontSize;
    if (mask & 32)
        s.bold = bold;
    if (mask & 64)
        s.italic = italic;
    m_layer.style = s;
    m_layer.applyStyleToSelection(mask, s);
    if (mask & 1)
        m_hubs.settings.setValue(AnnotateSettings::kColor, qint64(rgb));
    redraw();
}

void ScAnnotator::setStamp(const QString &glyph)
{
    if (!glyph.isEmpty())
        m_layer.stamp = glyph.toStdString();
    emit changed();
}

void ScAnnotator::setNames(bool shown)
{
    // Kept here as well, because there may be no window yet; openLayer() hands it over later.
    m_names = shown;
    if (m_window) {
        m_window->showNames = shown;
        m_window->update();
    }
    emit changed();
}

void ScAnnotator::setHidePencil(bool hidden)
{
    m_hubs.settings.setValue(AnnotateSettings::kHidePencil, hidden);
    emit changed();
}

void ScAnnotator::togglePanel(const QString &owner, QPoint pointer, const QRect &barFrame)
{
    // Asking for the panel that is already open closes it.
    if (m_panel == owner) {
        closePanel();
        return;
    }
    m_panel = owner;
    // Without a bar frame the panel goes to the pointer. Otherwise it starts 10 pixels off the
    // bar's inner side: a bar at x 7 and 48 wide on the left edge gives 7 + 48 + 10 = 65.
    if (barFrame.isEmpty())
        m_panelAt = pointer;
    else if (m_dock.vertical && m_dock.edge == 2)
        m_panelAt = QPoint(barFrame.x() - 10, pointer.y() - 16);
    else if (m_dock.vertical)
        m_panelAt = QPoint(barFrame.x() + barFrame.width() + 10, pointer.y() - 16);
    else
        m_panelAt = QPoint(pointer.x() - 16, barFrame.y() + barFrame.height() + 10);
    emit changed();
}

void ScAnnotator::closePanel()
{
    if (m_panel.isEmpty())
        return;
    m_panel.clear();
    emit changed();
}

QPoint ScAnnotator::barPlace(QSize bar) const
{
    // Works on a copy, so centring never alters the stored corner and is worked out afresh when
    // the bar's size changes.
    ScAnnBarDock dock = m_dock;
    if (m_centreOn)
        dock.centreOn(*m_centreOn, bar);
    return dock.place(annotatedRect(), bar);
}

void ScAnnotator::barDropped(const QRect &frame, QPoint pointer)
{
    // A pending centring belongs to an earlier drag. It is set again only if this drag turned the
    // bar horizontal, whose new width is not known yet.
    m_centreOn.reset();
    if (m_dock.snap(annotatedRect(), frame, pointer)) {
        closePanel();
        if (!m_dock.vertical)
            m_centreOn = pointer.x();
    }
    emit changed();
}

void ScAnnotator::toggleDock()
{
    m_dock.toggle();
    m_centreOn.reset();
    closePanel();
    emit changed();
}

void ScAnnotator::onAllow(const std::optional<QString> &sender, const QByteArray &payload)
{
    // The host decides this setting and therefore takes no such message from others.
    if (!hostType(sender) || localIsHost())
        return;
    const QJsonValue allowed = QJsonDocument::fromJson(payload).object().value(QStringLiteral("allowed"));
    // A message without a true or false value counts as permission.
    m_allowViewers = allowed.isBool() ? allowed.toBool() : true;
    emit changed();
}

void ScAnnotator::onData(const QString &topic, const QByteArray &payload, const std::optional<QString> &sender)
{
    const MtDataPacket::Decoded decoded = MtDataPacket::decode(payload);
    if (!decoded)
        return;
    const QJsonValue typeValue = decoded.object.value(QStringLiteral("type"));
    // The type inside the packet wins over the topic, which serves only when the packet names
    // none.
    const QString type = typeValue.isString() ? typeValue.toString() : topic;
    // Handled before the sharing test, because the permission also matters to someone who is not
    // sharing.
    if (type == QLatin1String("anno_allow")) {
        onAllow(sender, payload);
        return;
    }
    if (type != QLatin1String("anno") || !canAnnotate())
        return;
    if (sender) {
        // Marks from a participant who is sharing a screen of their own are not drawn here.
        const auto peer = participant(m_bridge.get(), *sender);
        if (peer && peer->firstScreenSharePublication())
            return;
    }
    if (!hostType(sender) && !m_allowViewers) {
        // Only the first refusal is logged, so a stream of marks cannot fill the log.
        if (m_refused++ == 0)
            TdxLog::line(QStringLiteral("annotate: a participant's marks were dropped - participants may not "
                                        "annotate; further ones are only counted"));
        return;
    }
    // An empty key stands for the service; identities are never empty by then.
    if (!m_inbox.push(sender.value_or(QString()).toStdString(), payload.toStdString()) && m_inbox.dropped() == 1)
        TdxLog::line(QStringLiteral("annotate: a participant sends marks faster than they can be drawn - the "
                                    "excess is dropped"));
    scheduleDrain();
}

void ScAnnotator::scheduleDrain()
{
    // One drain at most is queued at a time. The zero timer returns to the event loop between
    // batches, so a flood of marks does not block the window.
    if (m_drainQueued)
        return;
    m_drainQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_drainQueued = false;
        drain();
        if (!m_inbox.empty())
            scheduleDrain();
    });
}

int ScAnnotator::drain(int limit)
{
    int n = 0;
    // Comparing revisions gives one redraw for the whole batch, and none if its packets changed
    // nothing.
    const uint64_t before = m_layer.revision();
    while (n < limit) {
        auto item = m_inbox.pop();
        if (!item)
            break;
        ++n;
        apply(item->sender.empty() ? std::nullopt : std::optional(QString::fromStdString(item->sender)), item->payload);
    }
    if (m_layer.revision() != before)
        redraw();
    return n;
}

void ScAnnotator::apply(const std::optional<QString> &sender, const std::string &payload)
{
    // Checked again although onData() did so, since the share or the permission may have changed
    // while the packet waited.
    if (!canAnnotate())
        return;
    if (!hostType(sender) && !m_allowViewers) {
        ++m_refused;
        return;
    }
    const AnnoParse parsed = parseAnno(payload, "anno");
    // An add whose stroke does not convert still opens the layer, as one without an id does.
    if (!parsed && parsed.refusal != AnnoRefusal::BadStroke)
        return;
    const AnnoMessage &m = parsed.message;
    switch (m.op) {
    case AnnoMessage::Op::Point:
        return;
    case AnnoMessage::Op::Clear:
        // Only a host may clear everybody's ink, and clearing does not open a closed layer.
        if (hostType(sender) && m_layer.isOpen())
            m_layer.remoteClear();
        return;
    case AnnoMessage::Op::Remove:
        m_layer.remoteRemove(m.ids);
        return;
    case AnnoMessage::Op::Add:
    case AnnoMessage::Op::Sync:
        break;
    }
    if (!m_layer.isOpen()) {
        if (!openLayer())
            return;
        // A layer opened by others' marks starts with the mouse tool and no toolbar, so the sharer
        // can keep working beneath the ink.
        m_tool = 0;
        m_layer.setTool(InkTool::Mouse);
        if (m_window)
            m_window->syncInput();
        TdxLog::line(QStringLiteral("annotate: participants' marks layer opened"));
    }
    const auto peer = sender ? participant(m_bridge.get(), *sender) : nullptr;
    const std::string name = peer ? peer->name().toStdString() : std::string();
    for (const AnnoStroke &stroke : m.strokes) {
        InkObject o = stroke.object;
        // A stroke may name its maker itself; otherwise the sender's identity is used, or an empty
        // id without a sender. The name shown is the sender's either way.
        o.creatorId = stroke.by.value_or(sender.value_or(QString()).toStdString());
        o.creatorName = name;
        m_layer.remoteAdd(std::move(o), stroke.id);
    }
}

void ScAnnotator::sync()
{
    emit changed();
}

void ScAnnotator::openText(uint64_t id, InkPoint at, const std::string &text, const InkStyle &style)
{
    // The layer's point is relative to the overlay, while the text box is placed in global pixels.
    const QPoint corner = m_window ? m_window->geometry().topLeft() : annotatedRect().topLeft();
    QPointer<ScAnnotator> self(this);
    m_textBox->open(corner + QPoint(int(at.x), int(at.y)), QString::fromStdString(text), style.fontSize, style.bold,
                    style.italic, style.stroke, [self, id, at](const QString &placed) {
                        if (!self)
                            return;
                        self->m_layer.commitText(id, at, placed.toStdString());
                        self->redraw();
                    });
}

void ScAnnotator::pencilSync()
{
    // The pencil gives way to the open toolbar, as both lead to the same annotating. This runs on
    // every changed(), so it must not emit that signal itself.
    const bool want = m_share.isSharing() && m_share.bar() && !m_share.shareIsWindow() && !m_barOpen;
    QRect display = m_share.displayFrame();
    if (display.isEmpty() && QGuiApplication::primaryScreen())
        display = QGuiApplication::primaryScreen()->geometry();
    m_pencil->sync(want, display);
}

void ScAnnotator::watchExpiry()
{
    // The timer runs only while some ink is due to expire, and a running one is not restarted,
    // which would put off its next tick.
    if (m_layer.hasPendingExpiry() && !m_expiry.isActive())
        m_expiry.start();
}

void ScAnnotator::redraw()
{
    // For changes made outside the overlay's own handlers. New ink may expire, so the timer is
    // checked first; the mask is then refreshed along with the picture, or a window cut to its ink
    // would keep the old shape.
    watchExpiry();
    if (m_window) {
        m_window->refreshMask();
        m_window->update();
    }
    emit changed();
    emit inkChanged();
}
