/*
 * Turns SVG path text into a QPainterPath in one pass over the characters. run() takes a command
 * letter, or repeats the last command when a number comes first, and execute() reads that
 * command's numbers and hands absolute points to moveTo, lineTo, cubicTo or arcTo. Those helpers
 * advance m_current, from which relative commands count; m_start serves Z, and m_lastControl with
 * m_cubic serves S. When number() finds nothing to read it sets m_incomplete, which stops the
 * helpers from drawing and ends the loop.
 */
#include "ShPathData.h"

#include <QPointF>
#include <QString>

#include <charconv>
#include <cmath>
#include <cstddef>
#include <system_error>
#include <numbers>

namespace {

bool isSeparator(QChar c)
{
    return c == u' ' || c == u',' || c == u'\n' || c == u'\t' || c == u'\r';
}

bool finite(QPointF p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// Holds the state of one parse. The position and the path are not reset, so a Reader is good for a
// single run().
class Reader
{
public:
    explicit Reader(QStringView text)
        : m_text(text)
    {
    }

    // Each turn consumes at least one character or leaves the loop, so the loop ends on any input.
    // A new branch has to keep that up.
    QPainterPath run()
    {
        const qsizetype n = m_text.size();
        // A command short of numbers ends the path there, as SVG's error handling has it.
        while (!m_incomplete) {
            skipSeparators();
            if (m_pos >= n)
                break;
            const QChar c = m_text[m_pos];
            // The marker is skipped with its one digit: "F1M0,0" goes on at M. The fill rule
            // itself is left to the caller.
            if (c == u'F' || c == u'f') {
                ++m_pos;
                if (m_pos < n && m_text[m_pos].isDigit())
                    ++m_pos;
                continue;
            }
            if (c.isLetter()) {
                m_command = c;
                ++m_pos;
                if (c == u'Z' || c == u'z') {
                    if (!m_path.isEmpty())
                        m_path.closeSubpath();
                    // A command after Z counts from the start of the closed subpath, so "m 5 5"
                    // moves 5 right and 5 down from there.
                    m_current = m_start;
                    m_cubic = false;
                    continue;
                }
            } else {
                // Numbers before the first command have nothing to apply to and are dropped
                // character by character.
                if (m_command.isNull()) {
                    ++m_pos;
                    continue;
                }
                // Numbers after a move-to are implicit line-tos.
                if (m_command == u'M')
                    m_command = u'L';
                else if (m_command == u'm')
                    m_command = u'l';
            }
            if (numberFollows()) {
                execute();
            } else if (m_pos < n && !m_text[m_pos].isLetter()) {
                ++m_pos; // a stray character is dropped
            }
        }
        return m_path;
    }

private:
    void skipSeparators()
    {
        while (m_pos < m_text.size() && isSeparator(m_text[m_pos]))
            ++m_pos;
    }

    // Looks ahead without moving m_pos. When it returns true, the number() call that opens each
    // command is sure to take at least one character.
    bool numberFollows()
    {
        qsizetype p = m_pos;
        while (p < m_text.size() && isSeparator(m_text[p]))
            ++p;
        if (p >= m_text.size())
            return false;
        const QChar c = m_text[p];
        return c.isDigit() || c == u'+' || c == u'-' || c == u'.';
    }

    // Takes the longest run of characters that can still belong to one number, since path data may
    // leave out separators: "10-5" reads as 10 and -5, and "1.5.5" as 1.5 and .5.
    double number()
    {
        skipSeparators();
        // Read in place: the number's characters go to a small buffer, not a string grown one
        // character at a time. A form that does not read whole gives 0; a number too long for
        // the buffer, or with digits outside ASCII, is read as text.
        char digits[64];
        std::size_t length = 0;
        bool plain = true;
        bool point = false;
        bool exponent = false;
        const qsizetype start = m_pos;
        while (m_pos < m_text.size()) {
            const QChar c = m_text[m_pos];
            const QChar before = m_pos > start ? m_text[m_pos - 1] : QChar();
            bool take = false;
            if (c.isDigit()) {
                take = true;
            } else if (c == u'+' || c == u'-') {
                // A sign belongs to the number only at its start or right after the exponent
                // letter, as in "1e-3"; elsewhere it starts the next number.
                take = m_pos == start || before == u'e' || before == u'E';
            } else if (c == u'.') {
                take = !point && !exponent;
                point = point || take;
            } else if (c == u'e' || c == u'E') {
                take = !exponent && m_pos > start;
                exponent = exponent || take;
            }
            if (!take)
                break;
            // Scanning goes on even when the buffer cannot take the character, so m_pos ends
            // behind the whole number and the text reading below sees all of it.
            if (c.unicode() > 0x7f || length == sizeof digits)
                plain = false;
            else
                digits[length++] = char(c.unicode());
            ++m_pos;
        }
        // Nothing was taken, so the running command lacks a number. The 0 returned is not drawn,
        // because the helpers check m_incomplete first.
        if (m_pos == start) {
            m_incomplete = true;
            return 0.0;
        }
        if (!plain) {
            bool ok = false;
            const double value = QStringView(m_text).sliced(start, m_pos - start).toDouble(&ok);
            return ok && std::isfinite(value) ? value : 0.0;
        }
        const char *first = digits;
        const char *const end = digits + length;
        // std::from_chars accepts a leading minus but not a plus.
        if (*first == '+')
            ++first;
        double value = 0;
        const auto [stop, error] = std::from_chars(first, end, value);
        return error == std::errc() && stop == end && std::isfinite(value) ? value : 0.0;
    }

    // Takes exactly one character, because arc flags may be written without separators: in "0110"
    // the flags are 0 and 1, and the x that follows is 10. At the end of the text it gives false,
    // and the number() calls for the end point then mark the command incomplete.
    bool flag()
    {
        skipSeparators();
        if (m_pos >= m_text.size())
            return false;
        return m_text[m_pos++] == u'1';
    }

    void moveTo(QPointF p)
    {
        if (m_incomplete)
            return;
        // Two finite numbers can still add up to infinity in a relative command, so the sum is
        // checked before it reaches the path.
        if (finite(p))
            m_path.moveTo(p);
        m_current = m_start = p;
    }

    void lineTo(QPointF p)
    {
        if (m_incomplete)
            return;
        if (finite(p))
            m_path.lineTo(p);
        m_current = p;
    }

    void cubicTo(QPointF c1, QPointF c2, QPointF p)
    {
        if (m_incomplete)
            return;
        if (finite(c1) && finite(c2) && finite(p))
            m_path.cubicTo(c1, c2, p);
        m_current = p;
    }

    // Called after each command that is not a cubic, so that a following S does not mirror an
    // outdated control point.
    void endPlain()
    {
        m_lastControl = QPointF(0, 0);
        m_cubic = false;
    }

    void execute()
    {
        const bool relative = m_command.isLower();
        // Adding origin makes a point absolute in both cases: from (10, 20), "l 5 5" goes to (15,
        // 25) and "L 5 5" to (5, 5).
        const QPointF origin = relative ? m_current : QPointF(0, 0);
        switch (m_command.toUpper().unicode()) {
        case u'M': {
            // The numbers are read into variables one after the other because C++ leaves the
            // evaluation order of function arguments open; calls placed inside QPointF(...) could
            // swap x and y.
            const double x = number();
            const double y = number();
            moveTo(origin + QPointF(x, y));
            endPlain();
            break;
        }
        case u'L': {
            const double x = number();
            const double y = number();
            lineTo(origin + QPointF(x, y));
            endPlain();
            break;
        }
        case u'H': {
            const double x = number();
            // The other coordinate comes from m_current, not from origin, which is 0 for the
            // absolute form: from (10, 20), "H 5" goes to (5, 20).
            lineTo(QPointF(origin.x() + x, m_current.y()));
            endPlain();
            break;
        }
        case u'V': {
            const double y = number();
            lineTo(QPointF(m_current.x(), origin.y() + y));
            endPlain();
            break;
        }
        case u'C': {
            const double x1 = number(), y1 = number(), x2 = number(), y2 = number(), x = number(), y = number();
            const QPointF c2 = origin + QPointF(x2, y2);
            cubicTo(origin + QPointF(x1, y1), c2, origin + QPointF(x, y));
            m_lastControl = c2;
            m_cubic = true;
            break;
        }
        case u'S': {
            const double x2 = number(), y2 = number(), x = number(), y = number();
            // The first control point mirrors the previous one about the current point: at (10,
            // 10) with a last control of (8, 6) it is (12, 14). It has to be worked out before
            // cubicTo moves m_current.
            const QPointF c1 = m_cubic ? 2 * m_current - m_lastControl : m_current;
            const QPointF c2 = origin + QPointF(x2, y2);
            cubicTo(c1, c2, origin + QPointF(x, y));
            m_lastControl = c2;
            m_cubic = true;
            break;
        }
        case u'A': {
            const double rx = number(), ry = number(), angle = number();
            const bool large = flag();
            const bool sweep = flag();
            const double x = number(), y = number();
            arcTo(rx, ry, angle, large, sweep, origin + QPointF(x, y));
            endPlain();
            break;
        }
        default:
            number(); // an unsupported command: its numbers are read one by one and dropped
            endPlain();
            break;
        }
    }

    // Converts an arc given by its end points into centre, start angle and sweep angle, then draws
    // it as cubics. The angle parameter is the ellipse's rotation in degrees. From (0, 0) to (10,
    // 10) with radii 10, large off and sweep on, the centre is (0, 10) and the arc runs from -90
    // to 0 degrees.
    void arcTo(double rx, double ry, double angle, bool large, bool sweep, QPointF p2)
    {
        if (m_incomplete)
            return;
        const QPointF p1 = m_current;
        rx = std::abs(rx);
        ry = std::abs(ry);
        // A flat ellipse or coinciding end points define no arc, and the divisions below need
        // radii and a distance above zero.
        if (rx < 0.0001 || ry < 0.0001 ||
            (std::abs(p2.x() - p1.x()) < 0.00001 && std::abs(p2.y() - p1.y()) < 0.00001)) {
            lineTo(p2);
            return;
        }
        constexpr double pi = std::numbers::pi;
        const double phi = angle * pi / 180.0;
        const double cosPhi = std::cos(phi);
        const double sinPhi = std::sin(phi);
        const double dx = (p1.x() - p2.x()) / 2;
        const double dy = (p1.y() - p2.y()) / 2;
        // Half the distance between the end points, turned into the ellipse's own axes.
        const double x1p = cosPhi * dx + sinPhi * dy;
        const double y1p = -sinPhi * dx + cosPhi * dy;

        const double lambda = x1p * x1p / (rx * rx) + y1p * y1p / (ry * ry);
        // Radii too small to span the two points grow until they just do: radii of 5 for points 20
        // apart give a lambda of 4 and become 10.
        if (lambda > 1) {
            rx *= std::sqrt(lambda);
            ry *= std::sqrt(lambda);
        }
        const double a = rx * rx * y1p * y1p;
        const double b = ry * ry * x1p * x1p;
        // Rounding can push the numerator slightly below zero after such growth; std::max keeps
        // the root from becoming NaN.
        double coef = a + b > 0 ? std::sqrt(std::max(0.0, (rx * rx * ry * ry - a - b) / (a + b))) : 0.0;
        // Two ellipses of this size pass through both points. The sign picks the centre: in the
        // example above, sweep off as well would give (10, 0).
        if (large == sweep)
            coef = -coef;
        const double cxp = coef * rx * y1p / ry;
        const double cyp = -coef * ry * x1p / rx;
        const double cx = cosPhi * cxp - sinPhi * cyp + (p1.x() + p2.x()) / 2;
        const double cy = sinPhi * cxp + cosPhi * cyp + (p1.y() + p2.y()) / 2;

        const double theta1 = std::atan2((y1p - cyp) / ry, (x1p - cxp) / rx);
        double dtheta = std::atan2((-y1p - cyp) / ry, (-x1p - cxp) / rx) - theta1;
        // The difference of the angles may run the wrong way round; with sweep off, +90 degrees
        // becomes -270.
        if (!sweep && dtheta > 0)
            dtheta -= 2 * pi;
        else if (sweep && dtheta < 0)
            dtheta += 2 * pi;
        // This has to stand before the segment count, since converting a non-finite value to int
        // is undefined.
        if (!std::isfinite(dtheta) || !std::isfinite(cx) || !std::isfinite(cy)) {
            lineTo(p2);
            return;
        }

        // One cubic covers at most a quarter turn to stay close to the ellipse: 270 degrees take
        // three segments of 90.
        const int segments = std::max(1, static_cast<int>(std::ceil(std::abs(dtheta) / (pi / 2))));
        const double step = dtheta / segments;
        auto point = [&](double t) {
            const double ex = rx * std::cos(t), ey = ry * std::sin(t);
            return QPointF(cx + cosPhi * ex - sinPhi * ey, cy + sinPhi * ex + cosPhi * ey);
        };
        auto tangent = [&](double t) {
            const double ex = -rx * std::sin(t), ey = ry * std::cos(t);
            return QPointF(cosPhi * ex - sinPhi * ey, sinPhi * ex + cosPhi * ey);
        };
        double u = theta1;
        for (int i = 0; i < segments; ++i) {
            const double v = u + step;
            // The control points' distance along the tangent, about 0.552 for a quarter turn. It
            // is negative for a negative step, which turns the tangents to the direction of
            // travel.
            const double k = 4.0 / 3.0 * std::tan((v - u) / 4);
            cubicTo(point(u) + k * tangent(u), point(v) - k * tangent(v), point(v));
            u = v;
        }
        // The exact end point replaces the one computed through sine and cosine, so rounding does
        // not build up over later relative commands.
        m_current = p2;
    }

    // A view, not a copy: the caller's characters must stay alive until run() returns.
    QStringView m_text;
    qsizetype m_pos = 0;
    QChar m_command;
    QPointF m_current;
    QPointF m_start;
    // The second control point of the last cubic in absolute coordinates, to be used only while
    // m_cubic is true.
    QPointF m_lastControl;
    bool m_cubic = false;
    bool m_incomplete = false;
    QPainterPath m_path;
};

} // namespace

QPainterPath ShPathData::path(QStringView text)
{
    return Reader(text).run();
}
