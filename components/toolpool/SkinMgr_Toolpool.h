#pragma once
// The toolpool: a skinned tool window beside the main window with two pages,
// the equalizer (on/off, the ten-band curve, the presets) and the recorder of
// the radio stream that plays (target file, status, start and stop). Two tab
// buttons switch the pages; each page scrolls inside a fixed frame. Closing
// the window only hides it.

#include "components/toolpool/EqualizerPresets.h"
#include "skin/controls/controls/SkinButton.h"
#include "skin/controls/controls/SkinCheckbox.h"
#include "skin/controls/controls/SkinCombobox.h"
#include "skin/controls/controls/SkinDynaline.h"
#include "skin/controls/controls/SkinEdit.h"
#include "skin/controls/windows/SkinScrollContainer.h"
#include "skin/controls/windows/SkinScrollInterior.h"
#include "skin/controls/controls/SkinScrollbar.h"
#include "skin/controls/controls/SkinStatic.h"
#include "skin/controls/windows/SkinWnd.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class CSkinMgr_Toolpool : public CSkinWnd {
public:
    enum Page { Page_Equalizer = 0, Page_Recorder = 1 };
    enum ButtonIndex { Button_TabEqualizer = 0, Button_TabRecorder = 1, Button_Browse = 6, Button_Action = 7 };
    static constexpr int kPathEditId = 590;

    // The main window's key routing, tried before the window's own.
    using KeyRouter = std::function<bool(MSG*)>;

    CSkinMgr_Toolpool() = default;
    ~CSkinMgr_Toolpool() override;

    // Made with the main window as owner, beside it; null when the skinned
    // window cannot be made.
    HWND Create(CWnd* parent, KeyRouter keys = nullptr);
    bool IsVisible() const;
    // Shows or hides the window and stores the choice; the main window's
    // toolpool button follows either way.
    void Show(bool show);

    // The curve's band i in percent of its height (50 neutral); 50 for any other index.
    float GetEqualizerBand(int band) const;
    // Refreshes the recorder page from the player. From any thread: off the
    // main thread only the request is posted.
    void UpdateRecorderState();

    int GetCurrentPage() const { return m_nCurrentPage; }
    uint64_t GetExistingFileSize() const { return m_nExistingFileSize; }

    BOOL PreTranslateMessage(MSG* msg) override;
    // Enter and Esc end nothing: the window is not a dialog that closes.
    void Dialog_OnOkay() override;
    void OnCancel() override;

    // The controls, for the program's own inspection (tests and screenshots).
    CSkinButton& Button(int index) { return m_Buttons[static_cast<size_t>(index)]; }
    CSkinStatic& Label(int index) { return m_Statics[static_cast<size_t>(index)]; }
    CSkinCheckbox& EnableBox() { return m_Checkbox; }
    CSkinDynaline& Curve() { return m_Dynaline; }
    CSkinCombobox& Presets() { return m_Combobox; }
    CSkinEdit& PathEdit() { return m_Edit; }
    CSkinScrollbar& PageScrollbar(int page) { return m_Scrollbars[static_cast<size_t>(page)]; }
    CSkinScrollInterior& PageInterior(int page) { return m_Interiors[static_cast<size_t>(page)]; }
    CSkinScrollContainer& PageFrame() { return m_Container; }

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    afx_msg void OnSysCommand(UINT id, LPARAM);
    afx_msg void OnShowWindow(BOOL show, UINT status);
    afx_msg LRESULT OnComboSelChange(WPARAM, LPARAM);
    afx_msg LRESULT OnScrollPosChanged(WPARAM page, LPARAM);
    afx_msg LRESULT OnButtonClicked(WPARAM index, LPARAM);
    afx_msg LRESULT OnCheckboxToggled(WPARAM, LPARAM);
    afx_msg LRESULT OnDynalineChanged(WPARAM, LPARAM);
    afx_msg LRESULT OnIgnored(WPARAM, LPARAM) { return 0; }
    afx_msg LRESULT OnPlaceBeside(WPARAM, LPARAM);
    afx_msg void OnPathChanged();
    DECLARE_MESSAGE_MAP()

private:
    // The window.
    void CreatePageFrame();
    void FitPage(int page, CWnd* lastChild);
    void SwitchPage(int page);
    void ShowPage(int page, bool show);
    void ScrollPage(int page);
    void PlaceBesideOwner();
    int PageWidth() const { return m_rcPages.right - m_rcPages.left; }

    // The equalizer page.
    void CreateEqualizerPage();
    void ApplyEqualizerState();
    void Equalizer_EnableToggled();
    void Equalizer_PresetChosen();
    void Equalizer_CurveEdited();
    const EqualizerPreset* RecordOf(int item) const;
    int FindItemOfValue(int value) const;

    // The recorder page.
    void CreateRecorderPage();
    void Recorder_Browse();
    void Recorder_Action();
    // Whether the target may be recorded into; false after the user cancelled.
    bool Recorder_ConfirmTarget(const CString& path, bool& replace);
    void Recorder_RefreshNow();

    std::array<CSkinButton, 8> m_Buttons;
    CSkinCheckbox m_Checkbox;
    std::array<CSkinStatic, 7> m_Statics;
    CSkinEdit m_Edit;
    CSkinCombobox m_Combobox;
    std::array<CSkinScrollbar, 2> m_Scrollbars;
    CSkinDynaline m_Dynaline;
    CSkinScrollContainer m_Container;
    std::array<CSkinScrollInterior, 2> m_Interiors;

    int m_nButtonWidth = 0;
    int m_nButtonHeight = 0;
    RECT m_rcClient{};
    RECT m_rcPages{};
    int m_nPreviousPage = Page_Equalizer;
    int m_nCurrentPage = Page_Equalizer;
    // The size of the file a recording is appended to; 0 for a new or replaced file.
    uint64_t m_nExistingFileSize = 0;
    int m_nTabTop = 0;
    bool m_bPlaced = false;

    // The preset records the combobox's items point to (item data: index + 1;
    // 0 marks a heading). The custom curve is the first.
    std::vector<EqualizerPreset> m_Presets;
    KeyRouter m_KeyRouter;
};

// The one toolpool window while it exists; main thread only.
extern CSkinMgr_Toolpool* GToolpool;
