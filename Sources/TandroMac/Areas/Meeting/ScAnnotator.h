#pragma once
// The sharer's side of screen annotation: the drawing layer over the shared screen and its
// window, the toolbar's state, whether participants may annotate, and the viewers' "anno"
// packets, which wait in a bounded inbox and are applied a few at a time. Made by the share
// controller and kept for its life; main thread.

#include "AnnoInbox.h"
#include "InkLayer.h"
#include "MeetingBridge.h"

#include <QObject>
#include <QQmlEngine>
#include <QRect>
#include <QTimer>

#include <memory>
#include <optional>

class ScAnnotationOverlay;
class ShareController;

class ScAnnotator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the share controller")
    Q_PROPERTY(bool barOpen READ barOpen NOTIFY changed)
    Q_PROPERTY(bool layerOpen READ layerOpen NOTIFY changed)
    Q_PROPERTY(int tool READ tool NOTIFY changed)
    Q_PROPERTY(int lastDraw READ lastDraw NOTIFY changed)
    Q_PROPERTY(bool allowViewers READ allowViewers NOTIFY changed)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY changed)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY changed)
    Q_PROPERTY(int objectCount READ objectCount NOTIFY inkChanged)
    Q_PROPERTY(QRect screenRect READ annotatedRect NOTIFY changed)

public:
    // Packets applied per turn of the event loop; the rest wait for the next turn.
    static constexpr int kBatch = 32;

    ScAnnotator(MeetingBridge *bridge, ShareController &share, QObject *parent = nullptr);
    ~ScAnnotator() override;

    bool barOpen() const { return m_barOpen; }
    bool layerOpen() const { return m_layer.isOpen(); }
    int tool() const { return m_tool; }
    int lastDraw() const { return m_lastDraw; }
    // Pen, shapes, highlighter, vanishing and smart pen: what the Draw cell stands for.
    static bool isDrawingTool(int raw);
    bool allowViewers() const { return m_allowViewers; }
    bool canUndo() const { return !m_layer.undoList().empty(); }
    bool canRedo() const { return !m_layer.redoList().empty(); }
    int objectCount() const { return int(m_layer.objects().size()); }
    tandro::annotation::InkLayer &layer() { return m_layer; }
    ScAnnotationOverlay *overlay() const { return m_window.get(); }
    // Packets from participants the permission did not let through.
    int refusedCount() const { return m_refused; }
    // Packets that found their sender's inbox full.
    int floodDropped() const { return int(m_inbox.dropped()); }
    size_t pending() const { return m_inbox.size(); }

    // Whether a whole screen or a portion of one is shared now (a window cannot be annotated).
    bool canAnnotate() const;
    QRect annotatedRect() const;

    Q_INVOKABLE void toggle();
    Q_INVOKABLE void closeAnnotate();
    void end();
    Q_INVOKABLE void selectTool(int raw);
    Q_INVOKABLE void undo();
    Q_INVOKABLE void redo();
    Q_INVOKABLE int clearScope(int scope);
    Q_INVOKABLE void setViewersMayAnnotate(bool allowed);

    void onData(const QString &topic, const QByteArray &payload, const std::optional<QString> &sender);
    // Applies what waits, at most `limit` packets; returns how many it applied.
    int drain(int limit = kBatch);

signals:
    void changed();
    void inkChanged();

private:
    bool openLayer();
    void closeLayer();
    void apply(const std::optional<QString> &sender, const std::string &payload);
    void onAllow(const std::optional<QString> &sender, const QByteArray &payload);
    bool localIsHost() const;
    QString localName() const;
    void scheduleDrain();
    void sync();
    void redraw();
    void watchExpiry();

    MeetingBridgeRef m_bridge;
    ShareController &m_share;
    tandro::annotation::InkLayer m_layer;
    tandro::annotation::AnnoInbox m_inbox;
    std::unique_ptr<ScAnnotationOverlay> m_window;
    // Runs while vanishing ink is pending.
    QTimer m_expiry;
    int m_tool = 1;
    int m_lastDraw = 1;
    bool m_barOpen = false;
    bool m_allowViewers = true;
    bool m_drainQueued = false;
    int m_refused = 0;
};
