#pragma once
// The push button of skinned windows and dialogs: drawn plain (one colour), flat
// (filled and framed) or from the skin's three button parts; a click completes
// only when the press is released inside, and then reaches the owner as
// WM_COMMAND (command mode) or WM_SKIN_BUTTON_CLICKED with the value.

#include "skin/controls/images/FontHandle.h"
#include "skin/controls/images/SkinBitmapBuffer.h"
#include "skin/controls/controls/SkinCtrl.h"

class CSkinButton : public CSkinCtrl {
public:
    enum State { kDisabled = 0, kNormal = 1, kHover = 2, kPressed = 3 };
    enum Style { kPlain = 0, kFlat = 1, kBitmap = 2 };

    CSkinButton() = default;
    ~CSkinButton() override;

    // Bitmap style snaps the width to the skin's granularity and the height to its minimum.
    BOOL Create(CWnd* owner, const CString& caption, int left, int top, int right, int bottom, int style, int value);

    void SetEnabled(bool enabled) override;
    void SetWindowRect(int x, int y, int width, int height) override;
    void Relayout() override;

    void SetText(const CString& caption);
    void SetTextFormat(UINT format);
    void SetBold(bool bold);
    void SetFontName(const CString& face);
    void SetFontSize(int tenthsOfPoint);
    void SetFontWeight(int weight);
    void SetUnderline(bool underline);
    void SetSendCommand(bool command) { m_commandMode = command ? 1 : 0; }

    int GetState() const { return m_state; }
    const CString& GetText() const { return m_caption; }
    int GetValue() const { return m_value; }

    static int GetGranularWidth(int width);
    static int GetMinHeight(int height);

protected:
    afx_msg void OnPaint();
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void SnapSize(int& width, int& height) const;
    void CreateBuffer();
    void BuildRegion();
    void PaintBuffer(HDC dc);
    void PaintBitmapParts(HDC dc);

    int m_state = kNormal;
    CFontHandle m_font;
    int m_style = kBitmap;
    BYTE m_bold = 0;
    UINT m_textFormat = DT_CENTER | DT_VCENTER;
    CString m_caption;
    int m_value = 0;
    BYTE m_commandMode = 1;
    CSkinBitmapBuffer m_buffer;
};
