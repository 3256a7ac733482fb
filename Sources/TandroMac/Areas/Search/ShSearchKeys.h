#pragma once
// Arrow keys and Return for the search results while the title bar's search field has focus:
// the highlighted row, opening it, and announcing it to the screen reader. Main thread only.

#include "ShHomeModel.h"

#include <QList>
#include <QObject>
#include <QQmlEngine>

#include <functional>

class ShA11y;
class ShLib;

class ShSearchKeys : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int sel READ sel NOTIFY selChanged)

public:
    using Hits = std::function<QList<ShHomeModel::SearchHit>()>;

    // No default argument: QML must take the shared instance through create().
    ShSearchKeys(ShLib &lib, Hits hits, const ShA11y &a11y, QObject *parent);
    ~ShSearchKeys() override;
    static ShSearchKeys &shared();
    static ShSearchKeys *create(QQmlEngine *, QJSEngine *);

    // The highlighted result; -1 for none.
    int sel() const { return m_sel; }
    // The key monitor lives exactly while the field has focus.
    bool monitoring() const { return m_monitoring; }

    Q_INVOKABLE void focusChanged(bool focused);
    // Up, Down, Return or Enter; true when the key was used.
    bool key(int qtKey);

signals:
    void selChanged();
    // Return chose a result: the popover should close.
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setSel(int sel);
    void speak(const QList<ShHomeModel::SearchHit> &hits) const;

    ShLib &m_lib;
    Hits m_hits;
    const ShA11y &m_a11y;
    int m_sel = -1;
    bool m_monitoring = false;
};
