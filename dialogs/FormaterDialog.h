#pragma once
// The editor of one grouping formatter: its name, the format of a group's
// head row and the format of a song row inside a group. Each format shows a
// live preview on a sample song in its caption and, under its field, how it
// splits into nested parts: each deeper part one line lower, under the very
// characters of the field. Okay checks the fields before it closes; the
// caller keeps the record and stores it.

#include "audio/Song.h"
#include "platform/mfc/gdi/Font.h"
#include "skin/controls/controls/SkinButton.h"
#include "skin/controls/controls/SkinEdit.h"
#include "skin/controls/controls/SkinStatic.h"
#include "skin/controls/windows/SkinWnd.h"

#include <array>

class CFormaterDialog : public CSkinWnd {
public:
    static constexpr int kNameId = 10001;
    static constexpr int kGroupHeadId = 10002;
    static constexpr int kSongTitleId = 10003;
    static constexpr int kHelpId = 55550;
    static constexpr UINT_PTR kRefreshTimer = 1;

    CFormaterDialog();
    ~CFormaterDialog() override;

    // Before Create: the record to edit (a new one leaves them empty).
    void SetStrings(const CString& name, const CString& groupHead, const CString& songTitle);
    const CString& GetName() const { return m_strName; }
    const CString& GetGroupHead() const { return m_strGroupHead; }
    const CString& GetSongTitle() const { return m_strSongTitle; }

    // Builds the window and its controls; nothing when the window fails.
    void Create(CWnd* parent);
    void Dialog_OnOkay() override;

    CSkinEdit& GetField(int part) { return m_fields[static_cast<size_t>(part)]; }
    CSkinStatic& GetCaption(int part) { return m_captions[static_cast<size_t>(part)]; }
    CSkinButton& GetButton(int index) { return m_buttons[static_cast<size_t>(index)]; }
    // The nested parts of a format (1 group head, 2 song title) as drawn.
    const CString& GetTokenLine(int part) const { return part == 1 ? m_tokensGroupHead : m_tokensSongTitle; }
    int GetTokenOffset(int part) const { return part == 1 ? m_offsetGroupHead : m_offsetSongTitle; }
    bool IsPreviewDirty() const { return m_dirty; }

protected:
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnGroupHeadChange() { OnFormatChange(1); }
    afx_msg void OnSongTitleChange() { OnFormatChange(2); }
    afx_msg LRESULT OnFieldScrolled(WPARAM wParam, LPARAM);
    afx_msg void OnHelp();
    DECLARE_MESSAGE_MAP()

private:
    void OnFormatChange(int part);
    int FirstCharOffset(int part) const;
    void DrawTokenLine(CDC* dc, const CString& tokens, int offset, int y) const;
    // Where a format's token lines are drawn (1 group head, 2 song title).
    RECT TokenLinesArea(int part) const;
    void InvalidateTokenLines(int part);
    CString Text(const char* key) const;

    CString m_strName;
    CString m_strGroupHead;
    CString m_strSongTitle;
    bool m_dirty = false;
    RECT m_client{};
    std::array<CSkinButton, 3> m_buttons;  // Okay, Cancel, Help
    std::array<CSkinEdit, 3> m_fields;     // name, group head, song title
    std::array<CSkinStatic, 3> m_captions;
    CFont m_dialogFont;
    int m_buttonWidth = 0;
    int m_buttonHeight = 0;
    int m_lineHeight = 0;  // of "X" in the dialog font
    CSong m_sample;
    CString m_tokensGroupHead;
    CString m_tokensSongTitle;
    int m_offsetGroupHead = 14;
    int m_offsetSongTitle = 14;
};
