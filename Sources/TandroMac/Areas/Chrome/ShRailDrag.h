#pragma once
// One rail's drag of a page button: which page is lifted, where it would land (a slot on the
// rail, the More button, or nowhere) and where the drop line goes; at the end the move goes to
// the home model. Positions are in the rail's item stack, 0 at the first item's top. Main thread.

#include "ShHomeModel.h"
#include "ShRailClickGate.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QVariantList>

class ShRailDrag : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int dragId READ dragId NOTIFY changed)
    Q_PROPERTY(qreal dragDy READ dragDy NOTIFY changed)
    Q_PROPERTY(int dropSlot READ dropSlot NOTIFY changed)
    Q_PROPERTY(qreal dropLineY READ dropLineY NOTIFY changed)
    Q_PROPERTY(bool swallowClick READ swallowClick NOTIFY changed)
    // Where a drop goes and the gate a drop holds; the rail hands in the app's.
    Q_PROPERTY(ShHomeModel *home READ home WRITE setHome NOTIFY changed)
    Q_PROPERTY(ShRailClickGate *clickGate READ clickGate WRITE setClickGate NOTIFY changed)

public:
    static constexpr int kNone = -1;
    static constexpr int kNoSlot = -1;
    static constexpr int kMoreSlot = -2;
    static constexpr qreal kPitch = 58;
    static constexpr qreal kItem = 56;

    struct Target
    {
        int slot = 0;
        qreal line = 0;
        bool operator==(const Target &) const = default;
    };

    explicit ShRailDrag(QObject *parent = nullptr);

    ShHomeModel *home() const { return m_home; }
    void setHome(ShHomeModel *home);
    ShRailClickGate *clickGate() const { return m_gate; }
    void setClickGate(ShRailClickGate *gate);
    int dragId() const { return m_dragId; }
    qreal dragDy() const { return m_dragDy; }
    int dropSlot() const { return m_dropSlot; }
    qreal dropLineY() const { return m_dropLineY; }
    bool swallowClick() const { return m_swallowClick; }

    // The slot among the pages other than `skip` (their gaps kept) and the drop line's position.
    static Target slotFor(qreal y, const QList<int> &pages, int skip);

    // pages: the ids the rail drew, in order.
    Q_INVOKABLE void dragChanged(int id, qreal y, qreal dy, const QVariantList &pages);
    void dragChanged(int id, qreal y, qreal dy, const QList<int> &pages);
    Q_INVOKABLE void dragEnded(int id);
    // A page button's click counts unless a drag runs or has just ended.
    Q_INVOKABLE bool clickAllowed() const;

signals:
    void changed();

private:
    QPointer<ShHomeModel> m_home;
    QPointer<ShRailClickGate> m_gate;
    int m_dragId = kNone;
    qreal m_dragDy = 0;
    int m_dropSlot = kNoSlot;
    qreal m_dropLineY = 0;
    bool m_swallowClick = false;
};
