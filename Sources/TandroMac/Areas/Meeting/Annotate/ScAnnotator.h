#pragma once
// The sharer's side of screen annotation: the drawing layer over the shared screen and its
// window, the toolbar's state, whether participants may annotate, and the viewers' "anno"
// packets, which wait in a bounded inbox and are applied a few at a time. Made by the share
// controller and kept for its life; main thread.

#include "AnnoInbox.h"
#include "InkLayer.h"
#include "MeetingBridge.h"
#include "ScAnnBarDock.h"
#include "TdxPropertySignals.h"
#include "ScInkTextBox.h"
#include "ScPencil.h"
#include "ScShareHubs.h"

#include <QColor>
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
    Q_PROPERTY(bool barOpen READ barOpen NOTIFY barOpenChanged)
    Q_PROPERTY(bool layerOpen READ layerOpen NOTIFY layerOpenChanged)
    Q_PROPERTY(int tool READ tool NOTIFY toolChanged)
    Q_PROPERTY(int lastDraw READ lastDraw NOTIFY lastDrawChanged)
    Q_PROPERTY(bool allowViewers READ allowViewers NOTIFY allowViewersChanged)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY canUndoChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY canRedoChanged)
    Q_PROPERTY(int objectCount READ objectCount NOTIFY inkChanged)
    Q_PROPERTY(QRect screenRect READ annotatedRect NOTIFY screenRectChanged)
    Q_PROPERTY(QColor strokeColor READ strokeColor NOTIFY strokeColorChanged)
    Q_PROPERTY(double lineWidth READ lineWidth NOTIFY lineWidthChanged)
    Q_PROPERTY(double fontSize READ fontSize NOTIFY fontSizeChanged)
    Q_PROPERTY(bool bold READ bold NOTIFY boldChanged)
    Q_PROPERTY(bool italic READ italic NOTIFY italicChanged)
    Q_PROPERTY(QString stamp READ stamp NOTIFY stampChanged)
    Q_PROPERTY(int selectionKind READ selectionKind NOTIFY selectionKindChanged)
    Q_PROPERTY(bool names READ names NOTIFY namesChanged)
    Q_PROPERTY(bool hidePencil READ hidePencil NOTIFY hidePencilChanged)
    // The open panel of the toolbar ("ann.draw", "ann.stamp", ...), empty when none, and its anchor.
    Q_PROPERTY(QString panel READ panel NOTIFY panelChanged)
    Q_PROPERTY(QPoint panelAt READ panelAt NOTIFY panelAtChanged)
    Q_PROPERTY(bool panelAlignRight READ panelAlignRight NOTIFY panelAlignRightChanged)
    Q_PROPERTY(bool vertical READ vertical NOTIFY verticalChanged)
    Q_PROPERTY(int edge READ edge NOTIFY edgeChanged)
    Q_PROPERTY(int pitch READ pitch NOTIFY pitchChanged)
    Q_PROPERTY(QString savedPath READ savedPath NOTIFY savedPathChanged)
    Q_PROPERTY(QString savedNote READ savedNote NOTIFY savedNoteChanged)
    Q_PROPERTY(ScInkTextBox *textBox READ textBox CONSTANT)
    Q_PROPERTY(ScPencil *pencil READ pencil CONSTANT)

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
    // Whether this seat hosts the meeting behind `bridge`: its session's word, else its join's.
    static bool hosts(MeetingBridge *bridge);
    bool allowViewers() const { return m_allowViewers; }
    bool canUndo() const { return !m_layer.undoList().empty(); }
    bool canRedo() const { return !m_layer.redoList().empty(); }
    int objectCount() const { return int(m_layer.objects().size()); }
    tandro::annotation::InkLayer &layer() { return m_layer; }
    ScAnnotationOverlay *overlay() const { return m_window.get(); }
    ScInkTextBox *textBox() const { return m_textBox; }
    ScPencil *pencil() const { return m_pencil; }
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
    QColor strokeColor() const { return QColor::fromRgb(m_layer.style.stroke & 0xFFFFFF); }
    double lineWidth() const { return m_layer.style.width; }
    double fontSize() const { return m_layer.style.fontSize; }
    bool bold() const { return m_layer.style.bold; }
    bool italic() const { return m_layer.style.italic; }
    QString stamp() const { return QString::fromStdString(m_layer.stamp); }
    int selectionKind() const { return m_selectionKind; }
    bool names() const { return m_names; }
    bool hidePencil() const;
    QString panel() const { return m_panel; }
    QPoint panelAt() const { return m_panelAt; }
    bool panelAlignRight() const { return m_dock.vertical && m_dock.edge == 2; }
    bool vertical() const { return m_dock.vertical; }
    int edge() const { return m_dock.edge; }
    int pitch() const;
    const ScAnnBarDock &dock() const { return m_dock; }

    // The masked parts of the style (1 stroke, 2 width, 4 fill, 16 font size, 32 bold, 64
    // italic) for new objects and the selection; a new colour is remembered.
    Q_INVOKABLE void setStyle(int mask, const QColor &stroke, double width, double fontSize, bool bold, bool italic);
    Q_INVOKABLE void setStamp(const QString &glyph);
    Q_INVOKABLE void setNames(bool shown);
    Q_INVOKABLE void setHidePencil(bool hidden);
    // Opens the owner's panel hanging from the toolbar beside the pointer, or closes it when open.
    Q_INVOKABLE void togglePanel(const QString &owner, QPoint pointer, const QRect &barFrame);
    Q_INVOKABLE void closePanel();
    // Where the toolbar goes for its size, and how a drag of it ends.
    Q_INVOKABLE QPoint barPlace(QSize bar) const;
    Q_INVOKABLE void barDropped(const QRect &frame, QPoint pointer);
    Q_INVOKABLE void toggleDock();
    // A picture of the ink on the shared screen, PNG or PDF; the path, empty when it failed.
    Q_INVOKABLE QString save(bool pdf);
    Q_INVOKABLE void openSaved();
    // Screenshot mode's sample toolbar measures itself on a screen of this size.
    void setSampleScreen(const QRect &screen)
    {
        m_sampleScreen = screen;
        emit changed();
    }
    QString savedPath() const { return m_savedPath; }
    QString savedNote() const { return m_savedNote; }

    void onData(const QString &topic, const QByteArray &payload, const std::optional<QString> &sender);
    // Applies what waits, at most `limit` packets; returns how many it applied.
    int drain(int limit = kBatch);

signals:
    void changed();
    // One signal per property, emitted by m_propertySignals after `changed`.
    TDX_PROPERTY_SIGNAL void barOpenChanged();
    TDX_PROPERTY_SIGNAL void layerOpenChanged();
    TDX_PROPERTY_SIGNAL void toolChanged();
    TDX_PROPERTY_SIGNAL void lastDrawChanged();
    TDX_PROPERTY_SIGNAL void allowViewersChanged();
    TDX_PROPERTY_SIGNAL void canUndoChanged();
    TDX_PROPERTY_SIGNAL void canRedoChanged();
    TDX_PROPERTY_SIGNAL void screenRectChanged();
    TDX_PROPERTY_SIGNAL void strokeColorChanged();
    TDX_PROPERTY_SIGNAL void lineWidthChanged();
    TDX_PROPERTY_SIGNAL void fontSizeChanged();
    TDX_PROPERTY_SIGNAL void boldChanged();
    TDX_PROPERTY_SIGNAL void italicChanged();
    TDX_PROPERTY_SIGNAL void stampChanged();
    TDX_PROPERTY_SIGNAL void selectionKindChanged();
    TDX_PROPERTY_SIGNAL void namesChanged();
    TDX_PROPERTY_SIGNAL void hidePencilChanged();
    TDX_PROPERTY_SIGNAL void panelChanged();
    TDX_PROPERTY_SIGNAL void panelAtChanged();
    TDX_PROPERTY_SIGNAL void panelAlignRightChanged();
    TDX_PROPERTY_SIGNAL void verticalChanged();
    TDX_PROPERTY_SIGNAL void edgeChanged();
    TDX_PROPERTY_SIGNAL void pitchChanged();
    TDX_PROPERTY_SIGNAL void savedPathChanged();
    TDX_PROPERTY_SIGNAL void savedNoteChanged();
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
    void openText(uint64_t id, tandro::annotation::InkPoint at, const std::string &text,
                  const tandro::annotation::InkStyle &style);
    void pencilSync();

    MeetingBridgeRef m_bridge;
    ShareController &m_share;
    // Kept: the annotator is a child of the share, so it goes after the share's own members.
    const ScShareHubs m_hubs;
    tandro::annotation::InkLayer m_layer;
    tandro::annotation::AnnoInbox m_inbox;
    std::unique_ptr<ScAnnotationOverlay> m_window;
    ScInkTextBox *m_textBox = nullptr;
    ScPencil *m_pencil = nullptr;
    // Runs while vanishing ink is pending.
    QTimer m_expiry;
    int m_tool = 1;
    int m_lastDraw = 1;
    bool m_barOpen = false;
    bool m_allowViewers = true;
    bool m_drainQueued = false;
    int m_refused = 0;
    QString m_savedPath;
    QString m_panel;
    QRect m_sampleScreen;
    QPoint m_panelAt;
    ScAnnBarDock m_dock;
    int m_selectionKind = -1;
    bool m_names = true;
    // A turned toolbar is centred on the pointer once its new size is known.
    std::optional<int> m_centreOn;
    QString m_savedNote;
    TdxPropertySignals m_propertySignals;
};
