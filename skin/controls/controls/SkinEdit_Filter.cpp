// The edit's character filter: 256 rules and the path and file-name presets.

#include "skin/controls/controls/SkinEdit.h"

#include <algorithm>
#include <string>

void CSkinEdit::SetCharRule(unsigned char c, BOOL allowed, int maximum, BOOL allowedFirst)
{
    m_rules[c].allowed = allowed ? 1 : 0;
    m_rules[c].maximum = maximum;
    m_rules[c].allowedFirst = allowedFirst ? 1 : 0;
}

void CSkinEdit::SetAllCharRules(BOOL allowed, int maximum)
{
    for (int c = 0; c < 256; ++c)
        SetCharRule(static_cast<unsigned char>(c), allowed, maximum, allowed);
}

void CSkinEdit::SetDigitRules(BOOL allowed, int maximum)
{
    for (unsigned char c = '0'; c <= '9'; ++c)
        SetCharRule(c, allowed, maximum, TRUE);
}

void CSkinEdit::RefuseChars(const char* refused)
{
    m_filterEnabled = 1;
    SetAllCharRules(TRUE, -1);
    for (const char* c = refused; *c; ++c)
        SetCharRule(static_cast<unsigned char>(*c), FALSE, -1, TRUE);
}

// "/" separates the folders of a path here: the path filter keeps it.
void CSkinEdit::SetPathCharFilter() { RefuseChars("*?\"<>|"); }

void CSkinEdit::SetFileNameCharFilter() { RefuseChars("\\/:*?\"<>|"); }

void CSkinEdit::FilterText()
{
    if (!m_filterEnabled)
        return;
    const CString current = GetText();
    if (m_programText || current.IsEmpty()) {
        m_programText = 0;
        return;
    }
    for (CharRule& rule : m_rules)
        rule.count = 0;
    int start = 0, end = 0;
    GetSel(start, end);
    const std::string& text = current.str();
    std::string result;
    int removedBeforeCaret = 0;
    for (size_t p = 0; p < text.size(); ++p) {
        // Rules are indexed by the byte's unsigned value: bytes above 0x7F (UTF-8) are no negative index.
        CharRule& rule = m_rules[static_cast<unsigned char>(text[p])];
        const bool keep = rule.allowed && (p > 0 || rule.allowedFirst) && (rule.maximum == -1 || rule.count < rule.maximum);
        if (keep) {
            result += text[p];
            ++rule.count;
        } else if (static_cast<int>(p) < start) {
            ++removedBeforeCaret;
        }
    }
    m_programText = 1;
    SetWindowText(result.c_str());
    // Only what went before the caret moves it.
    const int caret = std::max(0, start - removedBeforeCaret);
    SetSel(caret, caret, FALSE);
}
