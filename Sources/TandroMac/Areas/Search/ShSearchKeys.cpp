/*
 * Moves a highlight through the search results from the keyboard and opens the chosen one.
 * focusChanged() installs an event filter on the application while the field has focus; the filter
 * passes four keys to key(), which moves m_sel, has speak() announce the row, or opens a hit
 * through ShLib. The hits are read afresh at each key press, so m_sel is only an index that has to
 * be checked against the current list.
 */
#include "ShSearchKeys.h"

#include "ShA11y.h"
#include "ShLib.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <algorithm>

ShSearchKeys::ShSearchKeys(ShLib &lib, Hits hits, const ShA11y &a11y, QObject *parent)
    : QObject(parent)
    , m_lib(lib)
    , m_hits(std::move(hits))
    , m_a11y(a11y)
{
}

ShSearchKeys::~ShSearchKeys()
{
    // At exit the application object may already be gone, so it is checked before the filter is
    // removed.
    if (m_monitoring && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

ShSearchKeys &ShSearchKeys::shared()
{
    static ShSearchKeys *instance = [] {
        ShHomeModel &home = ShHomeModel::shared();
        return new ShSearchKeys(
            ShLib::shared(), [home = &home] { return home->searchHits(); }, ShA11y::shared(), nullptr);
    }();
    return *instance;
}

ShSearchKeys *ShSearchKeys::create(QQmlEngine *, QJSEngine *)
{
    ShSearchKeys *k = &shared();
    // The QML engine would otherwise take ownership of the singleton and delete an object that C++
    // still uses.
    QJSEngine::setObjectOwnership(k, QJSEngine::CppOwnership);
    return k;
}

void ShSearchKeys::setSel(int sel)
{
    if (m_sel == sel)
        return;
    m_sel = sel;
    emit selChanged();
}

void ShSearchKeys::focusChanged(bool focused)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (focused) {
        // This runs on every report of focus, even a repeated one; only the filter is guarded
        // against being installed twice.
        setSel(-1);
        m_lib.searchFocused();
        if (!m_monitoring && app) {
            app->installEventFilter(this);
            m_monitoring = true;
        }
        return;
    }
    if (m_monitoring && app)
        app->removeEventFilter(this);
    m_monitoring = false;
    setSel(-1);
}

bool ShSearchKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        // Returning true keeps the key from the text field. When there are no results key()
        // returns false, and the event travels on as usual.
        if ((k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Down || k == Qt::Key_Up) && key(k))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

bool ShSearchKeys::key(int qtKey)
{
    const QList<ShHomeModel::SearchHit> hits = m_hits();
    if (hits.isEmpty())
        return false;
    const int last = int(hits.size()) - 1;
    switch (qtKey) {
    case Qt::Key_Up:
        // With nothing highlighted, Up also lands on row 0, since max(-2, 0) is 0. Down stops at
        // the end: with five hits, 4 stays 4.
        setSel(std::max(m_sel - 1, 0));
        speak(hits);
        return true;
    case Qt::Key_Down:
        setSel(std::min(m_sel + 1, last));
        speak(hits);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Without a valid highlight, Return takes the first hit. That covers -1 as well as an
        // index left over from a longer list.
        const ShHomeModel::SearchHit chosen = (m_sel >= 0 && m_sel <= last) ? hits[m_sel] : hits.constFirst();
        emit closeRequested();
        ShLib::run(chosen);
        return true;
    }
    default:
        return false;
    }
}

void ShSearchKeys::speak(const QList<ShHomeModel::SearchHit> &hits) const
{
    if (m_sel < 0 || m_sel >= hits.size())
        return;
    const ShHomeModel::SearchHit &hit = hits[m_sel];
    // A hit titled "Algebra" in the group "NOTES" is spoken as "Algebra, notes"; the sub text is
    // used only when there is no group.
    QString text = hit.title;
    if (!hit.group.isEmpty())
        text += QStringLiteral(", ") + hit.group.toLower();
    else if (!hit.sub.isEmpty())
        text += QStringLiteral(", ") + hit.sub;
    m_a11y.say(text);
}
