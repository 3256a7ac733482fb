#pragma once
// The canvas's gesture rules without a view: which presses reach the tool engine, which pan,
// how the wheel, a pinch and the zoom keys move the view. Works on the store it is given.

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

class PgWbStore;
enum class PgWbKey;

class PgWbCanvasInput
{
public:
    enum Button { left, middle, other };

    explicit PgWbCanvasInput(PgWbStore *store = nullptr)
        : m_store(store)
    {
    }
    void setStore(PgWbStore *store);
    PgWbStore *store() const { return m_store; }

    // View points; each answers whether the event was used.
    bool press(Button b, QPointF view, bool shift);
    bool move(QPointF view, bool shift);
    bool release(Button b, QPointF view, bool shift);
    bool wheel(double dx, double dy, bool precise, bool zoomMod, QPointF view);
    bool pinch(double magnification, QPointF view);
    // qtKey is a Qt::Key; text the key's characters without modifiers.
    bool keyDown(int qtKey, bool ctrl, bool shift, const QString &text, QSizeF viewSize);
    bool keyUp(int qtKey);
    void focusLost() { m_spaceDown = false; }

    static std::optional<PgWbKey> key(int qtKey, const QString &text);
    QPointF toBoard(QPointF view) const;

    bool toolDown() const { return m_toolDown; }
    bool panning() const { return m_panning; }
    bool spaceDown() const { return m_spaceDown; }

private:
    bool beginPan(QPointF view);

    PgWbStore *m_store = nullptr;
    bool m_toolDown = false;
    bool m_panning = false;
    bool m_spaceDown = false;
    QPointF m_panS;
    double m_panX0 = 0;
    double m_panY0 = 0;
    QPointF m_lastB;
};
