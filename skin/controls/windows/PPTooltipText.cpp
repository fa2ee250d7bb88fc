/*
 * Turns a tagged string into lines of runs, measures them with GDI and can paint them on a device
 * context. Layout walks the text once: plain stretches become runs that copy the font and colours
 * in force, while tags change that state or place breaks, tabs and rules. Finish then closes the
 * last line and gives percent rules their width, which may depend on the measured lines. Size and
 * Draw only read the result, so Parse has to run before them.
 */
#include "skin/controls/windows/PPTooltipText.h"

#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/Font.h"
#include "platform/win32/gdi/Text.h"
#include "runtime/drawing/GdiHelpers.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

enum class Align { Left, Centre, Right };

// Each run keeps its own copy of font and colours, so later tags do not alter text already placed.
// x counts from the start of the line, before alignment.
struct Run {
    std::string text;  // empty for a rule
    LOGFONTA font{};
    COLORREF color = 0;
    bool opaque = false;
    COLORREF back = 0;
    int x = 0;
    int width = 0;
    int height = 0;
    // Zero or more marks a rule, and Draw then skips the text. Rule() places a percent rule with 0
    // here and Finish() fills in its width.
    int rule = -1;  // rule width in pixels, or -(percent + 2) while unresolved
};

struct Line {
    std::vector<Run> runs;
    int width = 0;
    int height = 0;
    Align align = Align::Left;
};

// Decimal or, with "0x", hexadecimal; none gives the default.
long Number(const std::string& text, long fallback)
{
    if (text.empty())
        return fallback;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return std::strtol(text.c_str() + 2, nullptr, 16);
    // strtol stops at the first character it cannot use, so "50%" gives 50 and a word gives 0.
    return std::strtol(text.c_str(), nullptr, 10);
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

class Layout {
public:
    Layout(HDC dc, const PPTipTextStyle& style) : m_dc(dc), m_style(style), m_font(style.font)
    {
        m_color = Slot(17);
        m_back = Slot(18);
        // Current() takes the last line, so one must exist from the start. An empty text keeps
        // just this line and measures 0 by 0.
        m_lines.emplace_back();
    }

    void Parse(const std::string& text)
    {
        size_t i = 0;
        while (i < text.size()) {
            const char c = text[i];
            if (c == '<') {
                // A "<" with no ">" after it is not a tag and falls through to plain text.
                const size_t end = text.find('>', i);
                if (end != std::string::npos) {
                    Tag(text.substr(i + 1, end - i - 1));
                    i = end + 1;
                    continue;
                }
            }
            if (c == '\n') {
                Break(1);
            } else if (c == '\t') {
                Tab(1);
            } else {
                // Searching from i + 1 takes such a stray "<" as text and keeps the loop moving:
                // "1 < 2" becomes the runs "1 " and "< 2".
                size_t next = text.find_first_of("<\n\t", i + 1);
                if (next == std::string::npos)
                    next = text.size();
                AddText(text.substr(i, next - i));
                i = next;
                continue;
            }
            ++i;
        }
        Finish();
    }

    SIZE Size() const
    {
        SIZE size{0, 0};
        for (const Line& line : m_lines) {
            size.cx = std::max(size.cx, static_cast<LONG>(line.width));
            size.cy += line.height;
        }
        return size;
    }

    void Draw(POINT origin) const
    {
        const int blockWidth = static_cast<int>(Size().cx);
        int y = origin.y;
        for (const Line& line : m_lines) {
            int x = origin.x;
            // Lines are aligned within the widest line, not within the style's width: in a block
            // of 200, a centred line of 120 starts 40 to the right.
            if (line.align == Align::Centre)
                x += (blockWidth - line.width) / 2;
            else if (line.align == Align::Right)
                x += blockWidth - line.width;
            for (const Run& run : line.runs) {
                if (run.rule >= 0) {
                    FillSolidRectXYWH(m_dc, x + run.x, y + line.height / 2, run.rule, 1, run.color);
                    continue;
                }
                // Runs stand on the bottom of their line: one 12 high in a line of 20 starts 8
                // down. The font is deselected before it is deleted, as GDI requires.
                const HFONT font = ::CreateFontIndirectA(&run.font);
                const HGDIOBJ old = ::SelectObject(m_dc, font);
                ::SetTextColor(m_dc, run.color);
                ::SetBkMode(m_dc, run.opaque ? OPAQUE : TRANSPARENT);
                ::SetBkColor(m_dc, run.back);
                ::TextOutA(m_dc, x + run.x, y + line.height - run.height, run.text.c_str(),
                           static_cast<int>(run.text.size()));
                ::SelectObject(m_dc, old);
                ::DeleteObject(font);
            }
            y += line.height;
        }
        ::SetBkMode(m_dc, TRANSPARENT);
    }

private:
    // The slot is not range-checked here; callers pass 17, 18 or a number they have tested to lie
    // in 0 to 25.
    COLORREF Slot(long slot) const { return m_style.colors ? m_style.colors[slot] : 0; }

    TEXTMETRICA Metrics() const
    {
        const HFONT font = ::CreateFontIndirectA(&m_font);
        const HGDIOBJ old = ::SelectObject(m_dc, font);
        TEXTMETRICA tm{};
        ::GetTextMetricsA(m_dc, &tm);
        ::SelectObject(m_dc, old);
        ::DeleteObject(font);
        return tm;
    }

    Line& Current() { return m_lines.back(); }

    // Puts the run at the pen position m_x and moves the pen past it. A percent rule still counts
    // as 0 wide, so what follows it stays too far left until Finish() shifts it.
    void Place(Run run)
    {
        Line& line = Current();
        run.x = m_x;
        m_x += run.rule >= 0 ? run.rule : run.width;
        line.width = std::max(line.width, m_x);
        line.height = std::max(line.height, run.height);
        line.runs.push_back(std::move(run));
    }

    void AddText(const std::string& text)
    {
        Run run;
        run.text = text;
        run.font = m_font;
        run.color = m_color;
        run.opaque = m_opaque;
        run.back = m_back;
        const HFONT font = ::CreateFontIndirectA(&m_font);
        const HGDIOBJ old = ::SelectObject(m_dc, font);
        SIZE size{};
        ::GetTextExtentPoint32A(m_dc, text.c_str(), static_cast<int>(text.size()), &size);
        ::SelectObject(m_dc, old);
        ::DeleteObject(font);
        run.width = static_cast<int>(size.cx);
        run.height = static_cast<int>(size.cy);
        Place(std::move(run));
    }

    // Ends at least one line: <br=3> after "a" closes that line, adds two blank ones and opens the
    // next.
    void Break(long count)
    {
        const int height = static_cast<int>(Metrics().tmHeight);
        for (long i = 0; i < std::max(1L, count); ++i) {
            // A line without runs has no height yet and would collapse, so it gets the height of
            // the current font.
            if (Current().height == 0)
                Current().height = height;
            // The alignment in force at the end of a line governs the whole line, wherever in it
            // the tag stood.
            Current().align = m_align;
            m_lines.emplace_back();
            m_x = 0;
        }
    }

    void Tab(long count)
    {
        const int step = std::max(1, 4 * static_cast<int>(Metrics().tmAveCharWidth));
        // Moves to the next stop, even from a stop: with a step of 24, a pen at 30 goes to 48 and
        // one at 48 goes to 72.
        m_x = (m_x / step + std::max(1L, count)) * step;
        Current().width = std::max(Current().width, m_x);
    }

    void Rule(const std::string& value)
    {
        Run run;
        run.color = m_color;
        run.height = static_cast<int>(Metrics().tmHeight) / 2;
        const long n = Number(value, 100);
        run.rule = !value.empty() && value.back() != '%' ? static_cast<int>(std::max(0L, n)) : 0;
        // No value means 100 percent. The index is taken before Place() appends the run, so it is
        // the one the run is about to get.
        if (value.empty() || value.back() == '%')
            m_percentRules.push_back({m_lines.size() - 1, Current().runs.size(), std::max(0L, n)});
        Place(std::move(run));
    }

    // Tags do not nest: a closing tag returns to the base setting, not to the one before. Names
    // are matched without regard to case, and unknown tags vanish from the text.
    void Tag(const std::string& body)
    {
        const bool closing = !body.empty() && body[0] == '/';
        std::string head = closing ? body.substr(1) : body;
        const size_t space = head.find(' ');
        if (space != std::string::npos)
            head = head.substr(0, space);  // attributes belong to the image tags
        std::string value;
        const size_t eq = head.find('=');
        if (eq != std::string::npos) {
            value = head.substr(eq + 1);
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            head = head.substr(0, eq);
        }
        const std::string name = Lower(head);
        if (name == "b") {
            // Bold doubles the base weight up to 900: 400 becomes 800, 700 becomes 900.
            m_font.lfWeight = closing ? m_style.font.lfWeight : std::min(900L, static_cast<long>(m_style.font.lfWeight) * 2);
        } else if (name == "i") {
            m_font.lfItalic = closing ? 0 : 1;
        } else if (name == "u") {
            m_font.lfUnderline = closing ? 0 : 1;
        } else if (name == "s") {
            m_font.lfStrikeOut = closing ? 0 : 1;
        } else if (name == "br" && !closing) {
            Break(Number(value, 1));
        } else if (name == "t" && !closing) {
            Tab(Number(value, 1));
        } else if (name == "ct") {
            // A COLORREF holds red in its low byte, so <ct=0x0000FF> is red.
            m_color = closing ? Slot(17) : static_cast<COLORREF>(Number(value, static_cast<long>(Slot(17))));
        } else if (name == "cti" && !closing) {
            const long slot = Number(value, 17);
            if (slot >= 0 && slot < 26)
                m_color = Slot(slot);
        } else if (name == "cb" || name == "cbi") {
            if (closing) {
                m_opaque = false;
            } else if (name == "cb") {
                m_opaque = true;
                m_back = static_cast<COLORREF>(Number(value, static_cast<long>(Slot(18))));
            } else if (const long slot = Number(value, 18); slot >= 0 && slot < 26) {
                m_opaque = true;
                m_back = Slot(slot);
            }
        } else if (name == "al" || name == "al_l") {
            // </al> or <al_l> goes back to the left; closing al_c or al_r tags have no effect.
            m_align = Align::Left;
        } else if (name == "al_c" && !closing) {
            m_align = Align::Centre;
        } else if (name == "al_r" && !closing) {
            m_align = Align::Right;
        } else if (name == "hr" && !closing) {
            Rule(value);
        }
    }

    void Finish()
    {
        Current().align = m_align;
        // The dropped line has no runs, so no recorded percent rule points into it.
        if (Current().runs.empty() && m_lines.size() > 1)
            m_lines.pop_back();  // a break at the very end adds no line
        if (m_percentRules.empty())
            return;
        // Percentages are of the tip's width, or of the text's own when none is given.
        const int whole = m_style.width > 0 ? m_style.width : static_cast<int>(Size().cx);
        for (const PercentRule& p : m_percentRules) {
            if (p.line >= m_lines.size())
                continue;
            Line& line = m_lines[p.line];
            // With a whole of 200, 50 percent gives 100 pixels, and the runs behind the rule move
            // right by as much. More than 100 percent counts as 100.
            const int width = static_cast<int>(whole * std::min(p.percent, 100L) / 100);
            const int grow = width - line.runs[p.run].rule;
            line.runs[p.run].rule = width;
            for (size_t r = p.run + 1; r < line.runs.size(); ++r)
                line.runs[r].x += grow;
            line.width += grow;
        }
    }

    // Holds indexes, not pointers, because both vectors may move their elements while parsing goes
    // on.
    struct PercentRule {
        size_t line;
        size_t run;
        long percent;
    };

    HDC m_dc;
    const PPTipTextStyle& m_style;
    LOGFONTA m_font;
    COLORREF m_color = 0;
    COLORREF m_back = 0;
    bool m_opaque = false;
    Align m_align = Align::Left;
    int m_x = 0;
    std::vector<Line> m_lines;
    std::vector<PercentRule> m_percentRules;
};

}  // namespace

// Lays the text out anew on each call. The dc is needed for measuring even when nothing is drawn.
SIZE PPTipText(HDC dc, const CString& text, const PPTipTextStyle& style, POINT origin, bool draw)
{
    Layout layout(dc, style);
    layout.Parse(text.str());
    if (draw)
        layout.Draw(origin);
    return layout.Size();
}
