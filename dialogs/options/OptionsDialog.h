#pragma once
// The one editor of the program's settings: a skinned modal dialog with a
// column of ten category buttons, one page at a time on its right (eight of
// them scrolling pages inside one scroll container, Skin and Language placed
// on the dialog itself), and Defaults, Apply, Okay and Cancel along its
// bottom. The pages are built from the control table (OptionsTable.h). The
// last category, the three More/Less blocks and the pages' scroll positions
// are remembered between openings.

#include "dialogs/options/ControlLayoutList.h"
#include "dialogs/options/FontFaceList.h"
#include "dialogs/options/OptionsTable.h"
#include "skin/controls/controls/SkinButton.h"
#include "skin/controls/controls/SkinCheckbox.h"
#include "skin/controls/controls/SkinCombobox.h"
#include "skin/controls/controls/SkinEdit.h"
#include "skin/controls/controls/SkinListbox.h"
#include "skin/controls/windows/SkinScrollContainer.h"
#include "skin/controls/windows/SkinScrollInterior.h"
#include "skin/controls/controls/SkinScrollbar.h"
#include "skin/controls/controls/SkinSlidebar.h"
#include "skin/controls/controls/SkinStatic.h"
#include "skin/controls/windows/SkinWnd.h"

#include <array>
#include <map>
#include <memory>
#include <string>

class COptionsDialog : public CSkinWnd {
public:
    // Category button indices.
    static constexpr int kFirstCategory = 4;
    static constexpr int kLastCategory = 13;
    // The More/Less blocks.
    enum Block { kHybernate = 0, kHybernatePlayedSong = 1, kTrayControl = 2 };

    // The font faces belong to the caller and are enumerated on first use.
    explicit COptionsDialog(FontFaceList& fonts);
    ~COptionsDialog() override;

    // The formatter records of the title-format list: name, group-head format,
    // song-title format.
    using Formatter = std::array<CString, 3>;
    static constexpr int kMaxFormatters = 100;

    // Creates the window and everything in it; nothing when the window fails.
    void Create();
    // Opens on one category (button index 4 to 13) without remembering it.
    void Show(int category);
    void Dialog_OnOkay() override;

    // The dialog that is open, or null; one opens at a time.
    static COptionsDialog* GetOpen() { return s_open; }
    bool GetReopen() const { return m_reopen; }
    int GetSkinToLoad() const { return m_skinToLoad; }
    int GetCurrentCategory() const { return m_currentCategory; }
    int GetPreviousCategory() const { return m_previousCategory; }
    bool IsExpanded(Block block) const { return m_expanded[block]; }

    // The builders: each takes its kind's builder index, the control to stand
    // under (or none: the gap is the top) and the gap, and returns the control
    // the next row is placed under, or none for an index outside its table.
    CSkinCtrl* CreateButton(int index, CSkinCtrl* previous, int gap);
    CSkinCtrl* CreateCheckbox(int index, CSkinCtrl* previous, int gap);
    CSkinCtrl* CreateCombobox(int index, CSkinCtrl* previous, int gap);
    CSkinCtrl* CreateTextField(int index, CSkinCtrl* previous, int gap);
    CSkinCtrl* CreateList(int index, CSkinCtrl* previous, int gap);
    CSkinCtrl* CreateSlidebar(int index, CSkinCtrl* previous, int gap);
    CSkinCtrl* CreateHeadline(int index, CSkinCtrl* previous, int gap);

    // Checks the edited values, writes every option into the settings and the
    // formatters into their store, has the running program take them over and
    // saves both files. False (with a message, on the page of the faulty value)
    // when a value is refused or a file could not be written.
    bool SaveOptions();
    // The registered defaults of the shown category into its controls.
    void LoadOptions();
    // The on-screen display's font as chosen, or its registered default.
    CString GetSplashFontFace();
    int GetSplashFontStyle();
    int GetSplashFontCase();

    // A button's click (also the dialog's own way to switch category).
    void OnControlNotify(int button);
    // A notifying check box was toggled (id; its state has already changed).
    void OnCheckboxNotify(int id);
    void OnListActivate(int list);
    void OnListDoubleClick(int list);
    void OnComboChange(int box);
    void OnSliderChange(int slider);
    void OnEditChange(int id);
    void UpdateTrayControls();
    // Shows a colour field's colour as "#RRGGBB" in black or white, whichever reads.
    void UpdateColorField(int staticIndex);
    void ShowCategory(int button, bool show);
    // Places a page's interior for its scroll bar's position.
    void OnScrollChange(int page);
    void OnMoreHybernate();
    void OnMorePlaylist();
    void OnMoreTrayControl();

    CSkinButton& GetButton(int index) { return m_buttons[static_cast<size_t>(index)]; }
    CSkinCheckbox& GetCheckbox(int index) { return m_checkboxes[static_cast<size_t>(index)]; }
    CSkinCombobox& GetCombobox(int index) { return m_comboboxes[static_cast<size_t>(index)]; }
    CSkinEdit& GetTextField(int index) { return m_textFields[static_cast<size_t>(index)]; }
    CSkinListbox& GetList(int index) { return m_lists[static_cast<size_t>(index)]; }
    CSkinSlidebar& GetSlidebar(int index) { return m_slidebars[static_cast<size_t>(index)]; }
    CSkinStatic& GetStatic(int index) { return m_statics[static_cast<size_t>(index)]; }
    CSkinScrollInterior& GetPage(int page) { return m_pages[static_cast<size_t>(page)]; }
    CSkinScrollbar& GetScrollbar(int page) { return m_scrollbars[static_cast<size_t>(page)]; }
    CSkinScrollContainer& GetContainer() { return m_container; }
    const RECT& GetPageRect() const { return m_pageRect; }

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    afx_msg LRESULT OnButtonClicked(WPARAM wParam, LPARAM);
    afx_msg LRESULT OnScrollPosChanged(WPARAM wParam, LPARAM);
    afx_msg LRESULT OnCheckboxToggled(WPARAM wParam, LPARAM);
    afx_msg LRESULT OnListActivated(WPARAM wParam, LPARAM);
    afx_msg LRESULT OnListDoubleClicked(WPARAM wParam, LPARAM);
    afx_msg LRESULT OnComboSelChanged(WPARAM wParam, LPARAM);
    afx_msg LRESULT OnSliderValueChanged(WPARAM wParam, LPARAM);
    afx_msg LRESULT OnIgnored(WPARAM, LPARAM) { return 0; }
    DECLARE_MESSAGE_MAP()

private:
    // Where a built control stands and what it is, by its row.
    struct Built {
        CSkinCtrl* control = nullptr;
        bool framed = false;
    };

    void CreateFrameButtons();
    void CreatePages();
    void BuildPage(int page);
    CSkinCtrl* BuildRow(const OptionControl& row, CSkinCtrl* previous);
    void FillLayoutGroups();
    void ApplyLoadedState();
    void RestoreScrollPositions();
    void RememberState();

    // The window a row's control lives in: its page, or the dialog.
    CWnd* OwnerOf(const OptionControl& row);
    int TopBelow(CSkinCtrl* previous, int gap) const;
    int BoxOffset() const { return m_boxOffset; }
    CSkinStatic* CreateStatic(int index, const CString& text, int alignment, const RECT& rect, CWnd* owner);
    CString LanguageText(const char* key, const char* suffix) const;
    CSkinButton* MoreButton(Block block);
    void UpdateMoreCaption(Block block);
    // The height and peak of a page's scroll bar after its interior changed.
    void UpdatePageHeight(int page, bool enableScrollbar);
    int RowUnit();
    void FillCombobox(const OptionControl& row, CSkinCombobox& box);
    void FillList(int index);
    // One row per visual-effect plug-in, its number as the row's data; the
    // plug-in drawing now is the selected row.
    void FillPluginList();
    static void PaintAssociationPage(CDC* dc, DWORD user);

    // Saving: the checks, the writes by the control table, the components.
    bool CheckValues(const CString& listing, const CString& splash);
    void WriteControls();
    void ApplyToComponents();
    // Which of the two title formats the save changed.
    struct TitleFormatChange {
        bool listing = false;
        bool splash = false;
    };
    TitleFormatChange WriteTitleFormats(const CString& listing, const CString& splash);
    void RebuildTitles(const TitleFormatChange& change);
    // True when the file-name parser's pattern changed.
    bool WriteTitleParser();
    void WriteFormatters();
    // Loading one control from the defaults store.
    void RestoreRow(const OptionControl& row);
    void RestoreStatsTemplate();
    void RestoreFontFace();

    // The reactions that open something or change a list.
    void ChooseColor(int button);
    void BrowseOutputDirectory();
    void TogglePreview();
    void NewFormatter();
    void EditFormatter();
    void DeleteFormatter();
    void MoveFormatter(int step);
    void ChangeSkin();
    void RefreshSkins();
    void ChangeLanguage();
    void RefreshLanguages();
    // The skin or language list built anew after a scan.
    void RefillList(int index);
    void SwitchCategory(int button);
    void ToggleBlock(int button);
    void EnableSplashBlock();
    void SetCaptionEnabled(CSkinStatic& caption, bool enabled);
    // The record of a row of the title-format list, or null.
    Formatter* FormatterAt(int row);

    FontFaceList& m_fonts;
    int m_buttonWidth = 0;
    int m_buttonHeight = 0;
    RECT m_client{};
    RECT m_pageRect{};
    int m_pageWidth = 0;
    int m_boxOffset = 0;

    std::array<CSkinButton, kOptionButtons> m_buttons;
    std::array<CSkinCheckbox, kOptionCheckboxes> m_checkboxes;
    // The file types' boxes as the page showed them at its opening, by setting.
    std::map<std::string, bool> m_fileTypesShown;
    std::array<CSkinCombobox, kOptionComboboxes> m_comboboxes;
    std::array<CSkinEdit, kOptionTextFields> m_textFields;
    std::array<CSkinListbox, kOptionLists> m_lists;
    std::array<CSkinSlidebar, kOptionSlidebars> m_slidebars;
    std::array<CSkinStatic, kOptionStatics> m_statics;
    CSkinScrollContainer m_container;
    std::array<CSkinScrollInterior, kOptionScrollPages> m_pages;
    std::array<CSkinScrollbar, kOptionScrollPages> m_scrollbars;
    // The formatter records behind the rows of the title-format list; a row's
    // data is its record's position here, and a deleted record leaves null.
    std::vector<std::unique_ptr<Formatter>> m_formatters;
    std::map<const CSkinCtrl*, bool> m_framed;

    CControlLayoutList m_groupA;
    CControlLayoutList m_groupB;
    CControlLayoutList m_groupT;

    int m_currentCategory = -1;
    int m_previousCategory = -1;
    bool m_openedForCategory = false;
    bool m_expanded[3] = {false, false, false};
    bool m_reopen = false;
    int m_skinToLoad = -2;
    bool m_inWheel = false;
    static inline COptionsDialog* s_open = nullptr;
};
