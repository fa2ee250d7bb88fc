/*
 * Computes the display's rectangles and font size from percentages of the screen, and applies the
 * case rule to a line of text. Both functions depend on their arguments alone and keep no state.
 */
#include "components/osd/AlphaSplashLayout.h"

#include <cctype>

AlphaSplashLayout ComputeAlphaSplashLayout(const AlphaSplashPreviewSettings& look, int screenWidth, int screenHeight)
{
    // The percentages are single-precision as the settings hold them; every
    // step truncates toward zero.
    constexpr float kPercent = 0.01f;
    const int w = screenWidth * look.width / 100;
    const int h = static_cast<int>(static_cast<float>(screenHeight) * look.height * kPercent + 2 * look.borderHeight);
    // The offset is a share of the space left over, so 0 puts the window at the top and 100 at the
    // bottom, still wholly on the screen.
    const int y = static_cast<int>(static_cast<float>(screenHeight - h) * look.verticalOffset * kPercent);
    int x = screenWidth - w;
    if (look.alignment == 0)
        x = 0;
    else if (look.alignment == 1)
        x = screenWidth / 2 - w / 2;
    AlphaSplashLayout layout;
    layout.window = RECT{x, y, x + w, y + h};
    constexpr double kInset = 0.015625;  // 1/64 of the width on each side
    // For a window 960 wide the inset is 15, so the text runs from 15 to 945.
    layout.text = RECT{static_cast<int>(w * kInset), look.borderHeight, static_cast<int>(w - w * kInset),
                       h - look.borderHeight};
    const int textHeight = layout.text.bottom - layout.text.top;
    // A text height of 100 with an offset of 25 gives 400 + 100 = 500, that is 50 points.
    layout.fontSize = 4 * textHeight + (4 * textHeight * look.fontSizeOffset) / 100;
    return layout;
}

CString ApplyAlphaSplashCase(const CString& text, int fontCase)
{
    std::string line = text.GetString();
    bool wordStart = true;
    for (char& c : line) {
        // The character functions are undefined for negative values, which a plain char above 127
        // may have.
        const unsigned char u = static_cast<unsigned char>(c);
        switch (fontCase) {
        case 1: c = static_cast<char>(wordStart ? std::toupper(u) : std::tolower(u)); break;
        case 2: c = static_cast<char>(std::toupper(u)); break;
        case 3: c = static_cast<char>(std::tolower(u)); break;
        default: return text;
        }
        // Only a space starts a word, so under rule 1 "lo-fi MIX" becomes "Lo-fi Mix".
        wordStart = c == ' ';
    }
    return CString(line.c_str());
}
