/*
 * Connects the task thread with the dialog. The task side stores its data under m_questionLock and
 * posts WM_SONGINFO_TASK, and OnTaskPost picks it up on the main thread. A question goes from
 * UpdateStatus through ShowQuestion to OnAnswer, which writes the answer and sets the event the
 * run waits for. TaskHold and EndTaskWork use s_holdLock to keep the dialog in place while the run
 * is using it. PaintWork draws either the open question or the progress bar.
 */
#include "dialogs/SongInfoDialog.h"

#include "platform/mfc/gdi/ClientDC.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/kernel/Sync.h"
#include "playlist/MainThreadCalls.h"
#include "runtime/drawing/GdiHelpers.h"
#include "skin/controls/SkinControlsServices.h"

#include <algorithm>
#include <chrono>

// The task thread only hands over data and posts; the main thread shows it.

CSongInfoDialog::TaskHold::TaskHold()
{
    // Reading s_open and setting m_held under one lock leaves two outcomes: EndTaskWork came first
    // and m_dialog is null, or it finds the hold and waits. m_held is a flag and not a count, so a
    // dialog can have only one hold at a time.
    std::lock_guard hold(s_holdLock);
    m_dialog = s_open.load();
    if (m_dialog)
        m_dialog->m_held = true;
}

CSongInfoDialog::TaskHold::~TaskHold()
{
    if (!m_dialog)
        return;
    // EndTaskWork can return as soon as this lock is free, so m_dialog must not be touched after
    // that.
    std::lock_guard hold(s_holdLock);
    m_dialog->m_held = false;
    s_released.notify_all();
}

void CSongInfoDialog::EndTaskWork()
{
    std::unique_lock hold(s_holdLock);
    CSongInfoDialog* self = this;
    // Clears s_open only if it still points to this dialog; another dialog's entry stays.
    s_open.compare_exchange_strong(self, nullptr);
    if (!m_held)
        return;
    m_workState = SONGINFO_DONE;
    {
        // A question still open is answered with cancel and the event is set, otherwise the run
        // would keep waiting and never give up its hold. With m_ending set, later questions are
        // answered at once in UpdateStatus.
        std::lock_guard guard(m_questionLock);
        m_ending = true;
        if (m_answer)
            *m_answer = kAnswerCancel;
        m_answer = nullptr;
        m_asking = false;
        SetEvent(m_event.Get());
    }
    // The run may wait for a call it handed to this thread: such calls run here meanwhile.
    while (!s_released.wait_for(hold, std::chrono::milliseconds(2), [this] { return !m_held; })) {
        // The lock is given up while the calls run, because the end of the hold needs it. The wait
        // is kept to 2 ms since a newly handed over call does not signal s_released.
        hold.unlock();
        MainThreadCalls::RunWaiting();
        hold.lock();
    }
}

void CSongInfoDialog::PostTask(int what)
{
    if (!m_ending)
        PostMessage(WM_SONGINFO_TASK, static_cast<WPARAM>(what), 0);
}

void CSongInfoDialog::SetSummary(const CString& text)
{
    {
        std::lock_guard guard(m_questionLock);
        m_summaryText = text;
    }
    PostTask(kPostSummary);
}

void CSongInfoDialog::BuildTagStatistics() { PostTask(kPostLoaded); }

void CSongInfoDialog::NotifyWorkDone() { PostTask(kPostDone); }

// Returns the event to wait for. The answer is written through the pointer later, by OnAnswer or
// EndTaskWork, so the caller's variable must live until the event is set.
HANDLE CSongInfoDialog::UpdateStatus(const CString& text, int buttons, int* answer)
{
    {
        std::lock_guard guard(m_questionLock);
        if (m_ending) {
            // Nobody is left to answer.
            *answer = kAnswerCancel;
            SetEvent(m_event.Get());
            return m_event.Get();
        }
        // Without the reset, the signal left by the previous answer would let the caller go on
        // before this question is answered.
        ResetEvent(m_event.Get());
        m_question = text;
        m_questionButtons = buttons;
        m_answer = answer;
    }
    PostTask(kPostQuestion);
    return m_event.Get();
}

LRESULT CSongInfoDialog::OnTaskPost(WPARAM wParam, LPARAM)
{
    switch (static_cast<int>(wParam)) {
    case kPostSummary: {
        std::lock_guard guard(m_questionLock);
        m_infoNames.SetText("");
        m_infoValues.SetText(m_summaryText);
        break;
    }
    case kPostLoaded: FillFields(); break;
    case kPostQuestion: ShowQuestion(); break;
    case kPostDone:
        m_workState = SONGINFO_DONE;
        SetTimer(kTimerClose, 1, nullptr);
        break;
    default: break;
    }
    return 0;
}

void CSongInfoDialog::ShowQuestion()
{
    int buttons = 0;
    {
        std::lock_guard guard(m_questionLock);
        buttons = m_questionButtons;
        m_question.Replace("<br>", "\n");
        m_question.TrimRight("\n");
        m_asking = true;
    }
    // Cancel stays disabled while the question is open; OnAnswer enables it again.
    GetButton(kCancel)->SetEnabled(false);
    const struct {
        int id, bit;
    } answers[] = {{kOkay, kAnswerOkay}, {kYes, kAnswerYes}, {kNo, kAnswerNo}};
    std::vector<SkinButtonFocus::Entry> shownAnswers;
    for (const auto& a : answers) {
        GetButton(a.id)->ShowWindow((buttons & a.bit) ? SW_SHOW : SW_HIDE);
        if (buttons & a.bit)
            shownAnswers.push_back({GetButton(a.id), a.id});
    }
    // The keys answer it: the dialog takes them from the field that had them, now hidden.
    m_answerFocus.SetRow(std::move(shownAnswers));
    SetFocus();
    m_removePermanent.SetCheck(false);
    m_removePermanent.ShowWindow((buttons & kAnswerRemovePermanent) ? SW_SHOW : SW_HIDE);
    // The text wraps to the rectangle's width; the rectangle grows to its lines.
    CClientDC dc(this);
    HGDIOBJ old = SelectObject(dc.m_hDC, GetFont().m_hObject);
    RECT measure = m_questionRect;
    measure.bottom = m_client.bottom;
    CString shown = m_question;
    // The bars only mark the word that OnRemovePermanentToggled exchanges. PaintWork removes them
    // too and uses the same font, so the measured height fits the text drawn.
    shown.Remove('|');
    DrawTextA(dc.m_hDC, shown, shown.GetLength(), &measure, DT_CALCRECT | DT_WORDBREAK);
    SelectObject(dc.m_hDC, old);
    m_questionRect.bottom = measure.bottom;
    Invalidate(FALSE);
}

void CSongInfoDialog::OnAnswer(int button)
{
    if (!m_asking)
        return;
    int bits = button == kOkay ? kAnswerOkay : button == kYes ? kAnswerYes : kAnswerNo;
    // ShowQuestion clears the box, so a tick belongs to this question. Yes with the box ticked
    // gives kAnswerYes | kAnswerRemovePermanent.
    if (m_removePermanent.GetCheck())
        bits |= kAnswerRemovePermanent;
    {
        std::lock_guard guard(m_questionLock);
        // The pointer is null when EndTaskWork has already answered.
        if (m_answer)
            *m_answer = bits;
        // Once the event is set the waiting thread may drop its variable, so the pointer is
        // cleared within the same locked block.
        m_answer = nullptr;
        m_asking = false;
        m_question.Empty();
        SetEvent(m_event.Get());
    }
    m_answerFocus.SetRow({});
    for (int id : {kOkay, kYes, kNo})
        GetButton(id)->ShowWindow(SW_HIDE);
    m_removePermanent.ShowWindow(SW_HIDE);
    GetButton(kCancel)->SetEnabled(true);
    Invalidate(FALSE);
}

void CSongInfoDialog::DeclineQuestion()
{
    if (!m_asking)
        return;
    bool hasNo = false;
    {
        std::lock_guard guard(m_questionLock);
        hasNo = (m_questionButtons & kAnswerNo) != 0;
    }
    // Answers No where the question offers it and Okay otherwise, so the waiting run is released
    // either way.
    OnAnswer(hasNo ? kNo : kOkay);
}

BOOL CSongInfoDialog::PreTranslateMessage(MSG* msg)
{
    if (int pressed = -1; m_answerFocus.TakeKey(m_hWnd, *msg, pressed)) {
        // A key can be taken without choosing a button; pressed then stays at -1 and the message
        // goes no further.
        if (pressed >= 0)
            OnAnswer(pressed);
        return TRUE;
    }
    return CSkinWnd::PreTranslateMessage(msg);
}

void CSongInfoDialog::OnRemovePermanentToggled()
{
    std::lock_guard guard(m_questionLock);
    // The bars are part of the search text, so the same word elsewhere in the question, as in a
    // file name, is left alone and the exchange can be undone.
    if (m_removePermanent.GetCheck())
        m_question.Replace("|temporary|", "|permanent|");
    else
        m_question.Replace("|permanent|", "|temporary|");
    Invalidate(FALSE);
}

void CSongInfoDialog::PaintWork(CDC& dc)
{
    SkinControlsServices& skin = GetSkinControlsServices();
    HGDIOBJ old = SelectObject(dc.m_hDC, GetFont().m_hObject);
    SetBkMode(dc.m_hDC, TRANSPARENT);
    if (m_asking) {
        CString shown;
        {
            std::lock_guard guard(m_questionLock);
            shown = m_question;
        }
        shown.Remove('|');
        SetTextColor(dc.m_hDC, skin.GetColor(0x37));
        RECT r = m_questionRect;
        DrawTextA(dc.m_hDC, shown, shown.GetLength(), &r, DT_WORDBREAK);
    } else if (m_workState == SONGINFO_LOADING || m_workState == SONGINFO_SAVING) {
        // At least 1, because the bar's length is divided by it even when the list is empty.
        const int count = std::max(1, static_cast<int>(m_workSongs.size()));
        const int width = m_client.right - m_client.left - 40;
        const int y = (m_client.top + m_client.bottom) / 2;
        // The progress is capped at the count so the bar cannot outgrow its frame. With a width of
        // 400 and 3 of 8 songs done it is 400 * 3 / 8 = 150 pixels long.
        const int done = width * std::min(m_progress.load(), count) / count;
        FillSolidRectXYWH(dc.m_hDC, m_client.left + 20, y, width, 12, skin.GetColor(0x34));
        FillSolidRectXYWH(dc.m_hDC, m_client.left + 20, y, done, 12, skin.GetColor(0x35));
        const CString title = Text(m_workState == SONGINFO_LOADING ? CString(".Progress|Loading")
                                                                  : CString(".Progress|Saving"));
        SetTextColor(dc.m_hDC, skin.GetColor(0x37));
        RECT r{m_client.left + 20, y - 20, m_client.right - 20, y - 4};
        DrawTextA(dc.m_hDC, title, title.GetLength(), &r, DT_CENTER | DT_SINGLELINE);
    }
    SelectObject(dc.m_hDC, old);
}
