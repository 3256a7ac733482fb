/*
 * Holds the state of one text entry: opening fills in the place, font and text, the panel then
 * reports typing and laid-out size, and closing hands the cleaned text to the action given at
 * opening. Calls that arrive while the box is closed change nothing in the entry.
 */
#include "ScInkTextBox.h"

#include "ScShareState.h"

#include <QWindow>

#include <algorithm>
#include <cmath>

QString ScInkTextBox::clean(QString text)
{
    // The pair goes first; otherwise the next line would turn one Windows line break into two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    while (!text.isEmpty() && (text.back() == u'\n' || text.back() == u' '))
        text.chop(1);
    return text;
}

double ScInkTextBox::clampSize(double fontSize)
{
    return std::clamp(fontSize, 12.0, 72.0);
}

int ScInkTextBox::startHeight(double fontSize)
{
    // Adds 4 and rounds: size 24 gives 38.1, so 38.
    return int(std::floor(clampSize(fontSize) * 1.4 + 4.5));
}

QSize ScInkTextBox::fitted(QSizeF used, double fontSize)
{
    return {std::max(int(std::ceil(used.width() + 12)), kMinWidth),
            std::max(int(std::ceil(used.height() + 6)), startHeight(fontSize))};
}

bool ScInkTextBox::ends(int key, int modifiers)
{
    if (key == Qt::Key_Escape)
        return true;
    return (key == Qt::Key_Return || key == Qt::Key_Enter) && (modifiers & Qt::ControlModifier);
}

void ScInkTextBox::setText(const QString &text)
{
    // The equality test stops a two-way text binding from echoing forever.
    if (!m_open || text == m_text)
        return;
    m_text = text;
    emit textChanged();
}

void ScInkTextBox::open(QPoint at, const QString &text, double fontSize, bool bold, bool italic, quint32 rgb,
                        Place onPlace)
{
    // Places an earlier entry before its text and action are overwritten.
    close(true);
    m_fontSize = clampSize(fontSize);
    m_onPlace = std::move(onPlace);
    m_closing = false;
    m_topLeft = at + QPoint(-6, -2);
    m_size = QSize(kMinWidth, startHeight(m_fontSize));
    m_bold = bold;
    m_italic = italic;
    m_color = QColor::fromRgb(rgb & 0xFFFFFF);
    m_startText = m_text = text;
    m_open = true;
    emit sizeChanged();
    emit textChanged();
    emit changed();
}

void ScInkTextBox::close(bool commit)
{
    if (!m_open || m_closing)
        return;
    m_closing = true;
    const QString text = clean(m_text);
    // Taken out before anything is signalled and called last, so it runs at most once per opening
    // and may itself open the box again.
    Place place = std::exchange(m_onPlace, {});
    m_open = false;
    m_text.clear();
    emit changed();
    m_closing = false;
    if (commit && place)
        place(text);
}

bool ScInkTextBox::key(int key, int modifiers)
{
    if (!m_open || !ends(key, modifiers))
        return false;
    close(true);
    return true;
}

void ScInkTextBox::fit(qreal usedWidth, qreal usedHeight)
{
    if (!m_open)
        return;
    const QSize size = fitted({usedWidth, usedHeight}, m_fontSize);
    if (size == m_size)
        return;
    m_size = size;
    emit sizeChanged();
}

void ScInkTextBox::attachWindow(QWindow *window)
{
    if (window)
        m_state.addHelper(quint32(window->winId()));
}

void ScInkTextBox::detachWindow(QWindow *window)
{
    if (window)
        m_state.removeHelper(quint32(window->winId()));
}
