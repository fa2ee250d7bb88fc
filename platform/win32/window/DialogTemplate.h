#pragma once
// A dialog template in the resource layout (a plain template with its font and
// items), built in code for dialogs whose resources the program carries in
// itself. Register its bytes as an RT_DIALOG resource or pass them to
// DialogBoxIndirectParam/CreateDialogIndirectParam.

#include "platform/win32/Types.h"

#include <string>
#include <vector>

namespace quorix::win {

class DialogTemplate {
public:
    // Texts are UTF-8; the font is given in points.
    DialogTemplate(DWORD style, short x, short y, short cx, short cy, const std::string& title, WORD pointSize = 8,
                   const std::string& face = "Tahoma");

    // A control by class name ("BUTTON", "STATIC", ...) in dialog units.
    DialogTemplate& Item(const std::string& className, DWORD style, short x, short y, short cx, short cy, WORD id,
                         const std::string& text, DWORD exStyle = 0);

    const BYTE* data() const { return m_bytes.data(); }
    size_t size() const { return m_bytes.size(); }

private:
    void Word(WORD value);
    void Dword(DWORD value);
    void String(const std::string& text);

    std::vector<BYTE> m_bytes;
    WORD m_count = 0;
};

}  // namespace quorix::win
