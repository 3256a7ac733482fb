#pragma once
// The canvas: paints the store's board through the element renderer, turns mouse, wheel, pinch
// and keys into store calls, and hosts the inline text editor (its view lives in QML and is
// driven by the editor properties here). Works on a live meeting board or an editor's store.

#include "PgWbCanvasInput.h"
#include "PgWbLayer.h"
#include "PgWbMeeting.h"
#include "PgWbSurface.h"

#include <QColor>
#include <QPointer>
#include <QQuickPaintedItem>

#include "PgWbEditor.h"
class PgWbStore;

class PgWbCanvasItem : public QQuickPaintedItem, public PgWbSurface
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PgWbMeeting *live READ live WRITE setLive NOTIFY liveChanged)
    Q_PROPERTY(PgWbEditor *editor READ editor WRITE setEditor NOTIFY liveChanged)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
    Q_PROPERTY(int elementCount READ elementCount NOTIFY painted)
    // A short fingerprint of the elements drawn, in drawing order: two seats showing the same
    // board show the same one.
    Q_PROPERTY(QString boardDigest READ boardDigest NOTIFY painted)
    Q_PROPERTY(bool editorOpen READ editorOpen NOTIFY editorChanged)
    Q_PROPERTY(bool editorSticky READ editorSticky NOTIFY editorChanged)
    Q_PROPERTY(QRectF editorRect READ editorRect NOTIFY editorChanged)
    Q_PROPERTY(QString editorStart READ editorStart NOTIFY editorChanged)
    Q_PROPERTY(double editorFontPx READ editorFontPx NOTIFY editorChanged)
    Q_PROPERTY(QColor editorInk READ editorInk NOTIFY editorChanged)
    Q_PROPERTY(QColor editorFill READ editorFill NOTIFY editorChanged)
    Q_PROPERTY(double editorZoom READ editorZoom NOTIFY editorChanged)
    // The editor's current text, written by the QML text view as the user types.
    Q_PROPERTY(QString editorText MEMBER m_editorText)

public:
    explicit PgWbCanvasItem(QQuickItem *parent = nullptr);
    ~PgWbCanvasItem() override;

    PgWbMeeting *live() const { return m_live; }
    void setLive(PgWbMeeting *live);
    PgWbEditor *editor() const { return m_editor; }
    void setEditor(PgWbEditor *editor);
    // Tests and benchmarks hand a store directly.
    void setStore(PgWbStore *store);
    bool dark() const { return m_dark; }
    void setDark(bool dark);
    int elementCount() const;
    QString boardDigest() const;
    PgWbCanvasInput &input() { return m_input; }
    // Whether the last frame showed the whole board in view (a benchmark's measure).
    bool layerComplete() const { return m_layer.complete(); }

    bool editorOpen() const { return m_editorOpen; }
    bool editorSticky() const { return m_editorSticky; }
    QRectF editorRect() const { return m_editorRect; }
    QString editorStart() const { return m_editorStart; }
    double editorFontPx() const { return m_editorFontPx; }
    QColor editorInk() const { return m_editorInk; }
    QColor editorFill() const { return m_editorFill; }
    double editorZoom() const { return m_editorZoom; }

    void paint(QPainter *painter) override;
    void wbRedraw() override { update(); }
    void wbOpenEditor(const PgWbElement &el) override;
    QString wbCloseEditor() override;

    Q_INVOKABLE QPointF toBoard(QPointF view) const;
    Q_INVOKABLE QPointF toView(QPointF board) const;
    // The inline editor's commit: Escape, Ctrl+Return, or its focus leaving.
    Q_INVOKABLE void commitEdit();

signals:
    void liveChanged();
    void darkChanged();
    void painted();
    void editorChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void geometryChange(const QRectF &now, const QRectF &before) override;

private:
    PgWbStore *store() const;
    bool acting() const;
    void attach(PgWbStore *store);
    void detach();
    static PgWbCanvasInput::Button button(Qt::MouseButton b);

    QPointer<PgWbMeeting> m_live;
    QPointer<PgWbEditor> m_editor;
    PgWbStore *m_store = nullptr;
    PgWbStore *m_attached = nullptr;
    PgWbCanvasInput m_input;
    PgWbLayer m_layer;
    bool m_dark = false;
    bool m_editorOpen = false;
    bool m_editorSticky = false;
    QRectF m_editorRect;
    QString m_editorStart;
    QString m_editorText;
    QString m_editorId;
    double m_editorFontPx = 16;
    double m_editorZoom = 1;
    QColor m_editorInk;
    QColor m_editorFill;
};
