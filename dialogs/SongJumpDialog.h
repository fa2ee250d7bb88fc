#pragma once
// "Jump 2 Song": a small modal skinned window in which the user types words
// and picks one song of the playlist from those whose list titles hold all
// of them. Enter plays the song, Ctrl+Enter plays it next, Shift+Enter only
// selects it; the list's own activations do the same.

#include "skin/controls/controls/SkinEdit.h"
#include "skin/controls/controls/SkinListbox.h"
#include "skin/controls/windows/SkinWnd.h"

class CSongJumpDialog : public CSkinWnd {
public:
    static constexpr int kEditId = 12345;
    enum Action { kPlay = 0, kPlayAsNext = 1, kSelect = 2 };

    CSongJumpDialog() = default;
    ~CSongJumpDialog() override;

    // The owner is the main window, or the visual effects while they fill the
    // screen; topmost when the main window stays on top. False when the
    // window could not be made.
    bool Create(CWnd* owner, bool topmost);

    // Refills the list from the playlist for the edit's words.
    void OnChangeText();
    void OnClose2Play() { Close(kPlay); }
    void OnClose2PlayAsNext() { Close(kPlayAsNext); }
    void OnClose2Select() { Close(kSelect); }

    // What the user chose once the dialog ended with OK.
    DWORD GetSongID() const { return m_songID; }
    int32_t GetListIndex() const { return m_listIndex; }
    int32_t GetAction() const { return m_action; }

    CSkinEdit& GetEdit() { return m_edit; }
    CSkinListbox& GetList() { return m_list; }

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    afx_msg void OnPaint();
    afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimised);
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    afx_msg void OnCursorUp();
    afx_msg void OnCursorDown();
    afx_msg LRESULT OnListPlay(WPARAM, LPARAM);
    afx_msg LRESULT OnListPlayAsNext(WPARAM, LPARAM);
    afx_msg LRESULT OnListSelect(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    void Close(Action action);
    void FocusEdit();

    CSkinEdit m_edit;
    CSkinListbox m_list;
    HACCEL m_accelerators = nullptr;
    DWORD m_songID = 0;
    int32_t m_listIndex = -1;
    int32_t m_action = kPlay;
};
