#pragma once
// The viewer's annotation of a remote share, as the share view reaches it: annotate mode and the
// host's permission, pointer input on the drawing canvas, undo, redo, clearing, and painting
// the viewer's own marks while they are shown. One per meeting; main thread.

#include "ShRowFields.h"
#include "AnnoPacket.h"
#include "TdxPropertySignals.h"

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QQmlEngine>
#include <QTimer>
#include <QAbstractItemModel>

#include <optional>

class MtViewerInk;
template <typename Row> class ShRowModel;
struct ScPenSwatch;
struct MtB4;
class QPainter;

class MtViewerTools : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the meeting's tiles")
    Q_PROPERTY(bool annotating READ annotating NOTIFY annotatingChanged)
    Q_PROPERTY(bool allowed READ allowed NOTIFY allowedChanged)
    Q_PROPERTY(int tool READ tool WRITE setTool NOTIFY toolChanged)
    // The open text box: its picture point (0 to 1) and what is typed so far.
    Q_PROPERTY(bool textOpen READ textOpen NOTIFY inkChanged)
    Q_PROPERTY(QPointF textAt READ textAt NOTIFY inkChanged)
    Q_PROPERTY(QString textDraft READ textDraft WRITE setTextDraft NOTIFY inkChanged)
    Q_PROPERTY(QColor inkColor READ inkColor NOTIFY inkColorChanged)
    Q_PROPERTY(int weight READ weight NOTIFY weightChanged)
    // The annotate bar: its lit cell, its one open panel (0 none, 1 draw, 2 stamp, 3 colour,
    // 4 clear menu), the stamp and whether there is something to undo or redo.
    Q_PROPERTY(int selectionKey READ selectionKey NOTIFY selectionKeyChanged)
    Q_PROPERTY(int flyout READ flyout NOTIFY flyoutChanged)
    Q_PROPERTY(QString stamp READ stamp NOTIFY stampChanged)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY inkChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY inkChanged)
    // The colour panel's swatches (color, name) and the stamp panel's stamps (key, glyph, name).
    Q_PROPERTY(QAbstractItemModel *palette READ palette CONSTANT)
    Q_PROPERTY(QAbstractItemModel *stamps READ stamps CONSTANT)
    // The View Options menu: the zoom (0 fits), its rows, and whether annotating is offered.
    Q_PROPERTY(double viewZoom READ viewZoom NOTIFY viewZoomChanged)
    // The pan as the last drag left it, not yet held inside the picture's edges.
    Q_PROPERTY(QPointF pan READ pan NOTIFY panChanged)
    Q_PROPERTY(QAbstractItemModel *menuRows READ menuRows CONSTANT)
    // Rises whenever what the canvas shows changed.
    Q_PROPERTY(int turn READ turn NOTIFY inkChanged)

public:
    static inline const QString kWithdrawn = QStringLiteral("The host has turned off annotation for participants.");

    // What the tools ask of their meeting.
    class Host
    {
    public:
        // The tiles' badge state, which holds annotate mode, the permission, zoom and pan.
        virtual const MtB4 &y() const = 0;
        virtual void setY(const MtB4 &y) = 0;
        virtual MtViewerInk &viewerInk() = 0;
        virtual bool isHost() const = 0;
        // A notice for the user.
        virtual void toolsNotice(const QString &text) = 0;
        // The share on the stage ("<identity>|screen"), empty without one.
        virtual QString shownShareKey() const = 0;

    protected:
        ~Host() = default;
    };

    // `host` outlives the tools.
    explicit MtViewerTools(Host &host, QObject *parent = nullptr);

    static inline const QString kBrowserSharer =
        QStringLiteral("Annotation and remote control are not available: the presenter shares from a browser.");

    bool annotating() const;
    bool allowed() const;
    // The shown share's client draws viewers' ink and takes remote control: only the app does.
    bool sharerHonours() const;
    int tool() const;
    void setTool(int tool);
    int turn() const { return m_turn; }

    // The View Options menu's "Annotate", and leaving annotate mode with an optional note.
    Q_INVOKABLE void openBar();
    Q_INVOKABLE void closeBar(const QString &note = {});
    // After every change of the host's permission.
    void applyAllowed();
    // The remote-control state of the viewer (0 none): a request or control ends annotating,
    // dropping a text being typed and a mark being drawn.
    void remoteControlChanged(int state);

    // Canvas points, with the canvas's size.
    Q_INVOKABLE void press(qreal x, qreal y, qreal cw, qreal ch);
    Q_INVOKABLE void drag(qreal x, qreal y);
    Q_INVOKABLE void release();
    Q_INVOKABLE void undo();
    Q_INVOKABLE void redo();
    Q_INVOKABLE void clearMine();
    // Return keeps the typed text as a mark, Escape drops it.
    Q_INVOKABLE void commitText(bool keep);
    bool textOpen() const;
    QPointF textAt() const;
    QString textDraft() const;
    void setTextDraft(const QString &text);
    QColor inkColor() const;
    int weight() const;

    // The bar's cell height for a tile of that height, and the icon square in a cell.
    Q_INVOKABLE static int cellHeight(qreal tileHeight);
    Q_INVOKABLE static int iconSide(int cell, bool close);
    // Mouse, text, eraser and stamp light their own cell; every other tool lights Draw.
    static int selectionKey(int tool);
    int selectionKey() const { return selectionKey(tool()); }
    int flyout() const { return m_flyout; }
    QString stamp() const;
    bool canUndo() const;
    bool canRedo() const;
    QAbstractItemModel *palette() const;
    QAbstractItemModel *stamps() const;
    // A cell of the bar: mouse, draw, text, stamp, eraser, format, undo, redo, clear, close.
    Q_INVOKABLE void barCell(const QString &cell);
    // A panel dismissed from outside closes only if it is still the open one.
    Q_INVOKABLE void dismissFlyout(int n);
    Q_INVOKABLE void pick(int tool);
    Q_INVOKABLE void setWeight(int weight);
    Q_INVOKABLE void chooseStamp(const QString &name);
    Q_INVOKABLE void chooseColor(const QColor &color);
    Q_INVOKABLE void clearFromMenu();

    double viewZoom() const;
    // Zoom rows, then the annotate row when annotating is allowed, then popping out: title,
    // checked, action and separator (a line between groups, with no title or action). Filled
    // when first asked for, then kept up to date.
    QAbstractItemModel *menuRows() const;
    Q_INVOKABLE void menuAction(const QString &action);
    // Sets the zoom and puts the picture back in the middle.
    Q_INVOKABLE void setZoom(double zoom);
    // The magnification over the fitted picture that a zoom gives in a tile of that size.
    Q_INVOKABLE static qreal magnify(QSizeF tile, qreal aspect, qreal scale, qreal zoom);
    // The pan as shown: held so the magnified picture keeps the tile covered.
    Q_INVOKABLE static QPointF heldPan(QSizeF tile, qreal aspect, qreal magnify, QPointF pan);
    QPointF pan() const;

    // A drag on the canvas: with a drawing tool in annotate mode it draws; otherwise it pans a
    // picture magnified beyond its fit, which then follows the pointer one to one. panStart
    // says whether the drag pans; panMove takes the pointer's travel since the press.
    bool drawsOnDrag() const;
    static bool pansAt(qreal magnify) { return magnify > 1.001; }
    bool panStart(qreal magnify);
    void panMove(QPointF travel);
    void panEnd();

    void paint(QPainter &p, qreal cw, qreal ch) const;
    // One mark on a canvas of that size, every size scaled by k.
    static void drawMark(QPainter &p, const tandro::annotation::ViewerMark &mark, QSizeF size, double k);
    // The state published with the tiles changed.
    void stateChanged() { emit changed(); }

    // A stamp the viewer can place, and a line of the view menu.
    struct StampRow
    {
        QString id;
        QString glyph;
        QString name;
        QString key() const { return id; }
        static inline const ShRowFields<StampRow> fields{
            {"key", &StampRow::id}, {"glyph", &StampRow::glyph}, {"name", &StampRow::name}
        };
        bool operator==(const StampRow &) const = default;
    };
    struct MenuRow
    {
        QString title;
        bool checked = false;
        QString action;
        bool separator = false;
        QString key() const { return action; }
        static inline const ShRowFields<MenuRow> fields{
            {"title", &MenuRow::title},
            {"checked", &MenuRow::checked},
            {"action", &MenuRow::action},
            {"separator", &MenuRow::separator}
        };
        bool operator==(const MenuRow &) const = default;
    };

signals:
    // What the tools show may have changed; m_propertySignals then emits the signals of the
    // properties that did.
    void changed();
    TDX_PROPERTY_SIGNAL void annotatingChanged();
    TDX_PROPERTY_SIGNAL void allowedChanged();
    TDX_PROPERTY_SIGNAL void toolChanged();
    TDX_PROPERTY_SIGNAL void inkColorChanged();
    TDX_PROPERTY_SIGNAL void weightChanged();
    TDX_PROPERTY_SIGNAL void selectionKeyChanged();
    TDX_PROPERTY_SIGNAL void flyoutChanged();
    TDX_PROPERTY_SIGNAL void stampChanged();
    TDX_PROPERTY_SIGNAL void viewZoomChanged();
    TDX_PROPERTY_SIGNAL void panChanged();
    // "Pop out shared content": the share moves to its own window.
    void popOutRequested();
    void inkChanged();

private:
    MtViewerInk &ink() const;
    void redraw();
    void refreshMenu() const;

    Host &m_host;
    ShRowModel<ScPenSwatch> *m_palette;
    ShRowModel<StampRow> *m_stamps;
    ShRowModel<MenuRow> *m_menuRows;
    mutable bool m_menuAsked = false;
    QTimer m_echo;
    int m_turn = 0;
    int m_flyout = 0;
    bool m_remoteBusy = false;
    std::optional<QPointF> m_panFrom;
    TdxPropertySignals m_propertySignals;
};
