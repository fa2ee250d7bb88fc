/*
 * Measures text either on a shared memory context with a given font, or on the caller's context
 * with whatever font is selected there. g_sharedLock guards the shared context from creation
 * through each use, since the selected font is part of its state. AlignColumns measures through
 * MeasureText, ShortenPathToWidth through MeasureTextOnDC.
 */
#include "runtime/drawing/TextMeasure.h"

#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/GdiTypes.h"
#include "platform/win32/gdi/Text.h"
#include "runtime/text/StringUtils.h"

#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

// Text measuring never creates a device context: one serves every call.
std::mutex g_sharedLock;
HDC g_sharedDC = nullptr;

// Callers must hold g_sharedLock, or two threads could both create a context.
HDC SharedDC()
{
    if (!g_sharedDC)
        g_sharedDC = CreateCompatibleDC(nullptr);
    return g_sharedDC;
}

}  // namespace

void CreateSharedMemDC()
{
    std::lock_guard guard(g_sharedLock);
    SharedDC();
}

SIZE MeasureText(const CString& text, HFONT font)
{
    // Held until the old font is back, so no other thread measures with this font. The mutex is
    // not recursive: code that holds it must not call MeasureText.
    std::lock_guard guard(g_sharedLock);
    HDC dc = SharedDC();
    const HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32A(dc, text.GetString(), text.GetLength(), &size);
    SelectObject(dc, old);
    return size;
}

SIZE MeasureTextOnDC(const CString& text, HDC dc)
{
    SIZE size{};
    GetTextExtentPoint32A(dc, text.GetString(), text.GetLength(), &size);
    return size;
}

int PointSizeToHeight(int tenthsOfPoint)
{
    std::lock_guard guard(g_sharedLock);
    HDC dc = SharedDC();
    // 72 points to the inch, in tenths, gives 720. At 96 pixels per inch, 120 tenths make 96 * 120
    // / 720 = 16 pixels.
    POINT height{0, GetDeviceCaps(dc, LOGPIXELSY) * tenthsOfPoint / 720};
    POINT origin{0, 0};
    DPtoLP(dc, &height, 1);
    // Converting the origin too and subtracting it cancels any shift of the coordinate system,
    // leaving a pure length.
    DPtoLP(dc, &origin, 1);
    // A negative font height asks for character height rather than cell height.
    return -std::abs(height.y - origin.y);
}

void AlignColumns(CStringArray& rows, const CString& separator, int columnCount, HFONT font)
{
    // A negative columnCount counts as 0. Cells beyond the counted columns are kept but get no
    // padding.
    std::vector<int> widths(static_cast<size_t>(std::max(columnCount, 0)), 0);
    std::vector<CStringArray> table;
    std::vector<std::vector<int>> cellWidths;
    for (INT_PTR r = 0; r < rows.GetSize(); ++r) {
        CStringArray cells;
        if (!SplitString(cells, rows.GetAt(r), separator, true) || cells.GetSize() == 0)
            continue;
        std::vector<int> measured;
        for (INT_PTR c = 0; c < cells.GetSize(); ++c) {
            measured.push_back(MeasureText(cells.GetAt(c), font).cx);
            if (c < static_cast<INT_PTR>(widths.size()))
                widths[static_cast<size_t>(c)] = std::max(widths[static_cast<size_t>(c)], measured.back());
        }
        table.push_back(std::move(cells));
        cellWidths.push_back(std::move(measured));
    }
    const int blank = MeasureText(" ", font).cx;
    // rows is input and output; it can be emptied now because table holds the cells.
    rows.RemoveAll();
    for (size_t r = 0; r < table.size(); ++r) {
        CString line;
        for (INT_PTR c = 0; c < table[r].GetSize(); ++c) {
            line += table[r].GetAt(c);
            int width = cellWidths[r][static_cast<size_t>(c)];
            const int column = c < static_cast<INT_PTR>(widths.size()) ? widths[static_cast<size_t>(c)] : 0;
            // Blanks are added only while they fit: with blank 4, a cell of 10 in a column of 21
            // gets two and ends at 18. A blank without width would loop forever, hence the first
            // test.
            while (blank > 0 && width + blank <= column) {
                line += ' ';
                width += blank;
            }
            line += separator;
        }
        // The loop puts a separator after each cell, so the last one is taken off again.
        if (line.str().ends_with(separator.str()))
            line = line.Left(line.GetLength() - separator.GetLength());
        rows.Add(line);
    }
}

CString ShortenPathToWidth(const CString& path, int width, HDC dc)
{
    const bool absolute = path.GetLength() > 0 && path.GetAt(0) == '/';
    const int lastSlash = path.ReverseFind('/');
    // No slash, or just a leading one, means there is no folder to drop.
    if (lastSlash <= 0)
        return path;
    CStringArray folders;
    SplitString(folders, path.Left(lastSlash), "/", true);
    const CString last = path.Mid(lastSlash + 1);
    const int count = static_cast<int>(folders.GetSize());

    CString shortened = path;
    int current = MeasureTextOnDC(shortened, dc).cx;
    // Each step lets one more folder before the file name give way to "...".
    for (int step = 1; step <= count && current > width; ++step) {
        // Below 2 only when there is a single folder; such a path comes back whole.
        const int between = step == 1 ? count : count - step + 2;
        if (between < 2)
            break;
        CString candidate = absolute ? "/" : "";
        // Keeps the first count - step folders. "one/two/three/song.mp3" becomes
        // "one/two/.../song.mp3", then "one/.../song.mp3", then ".../song.mp3". The file name
        // itself is never cut, so the result may still be too wide.
        for (int i = 0; i < count - step; ++i)
            candidate += folders.GetAt(i) + "/";
        candidate += ".../" + last;
        const int candidateWidth = MeasureTextOnDC(candidate, dc).cx;
        // Dots in place of a very short folder name may save nothing; the last narrower form is
        // then kept.
        if (candidateWidth >= current)
            break;
        shortened = candidate;
        current = candidateWidth;
    }
    return shortened;
}
