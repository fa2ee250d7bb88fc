#pragma once
// The "search in subdirectories" check box that the folder picker adds to
// the shell's folder browser. When the browser closes (confirmed or
// cancelled) the box stores its state in "quorix_cfg/loading:recursive_search".

#include "platform/mfc/windows/Wnd.h"

class CFolderPickerCheckBox : public CWnd {
public:
    static constexpr const char* kSettingPath = "quorix_cfg/loading:recursive_search";

protected:
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};
