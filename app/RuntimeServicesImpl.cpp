/*
 * Passes the runtime's requests on to the program's boxes, log and managers. Boxes that need no
 * answer go to RunOnMainThread as closures, while the yes/no question has to return a result and
 * opens its box only if the caller is already on the main thread. The language, audio, font and
 * skin calls test a global pointer each time: while it is null, the text getters give an empty
 * string and the others do nothing.
 */
#include "app/RuntimeServicesImpl.h"

#include "app/MainThread.h"
#include "audio/AudioCore.h"
#include "runtime/log/DumpContext.h"
#include "runtime/language/LanguageMgr.h"
#include "skin/controls/images/FontMgr.h"
#include "skin/controls/windows/MessageBoxes.h"
#include "skin/manager/SkinMgr.h"

void RuntimeServicesImpl::MessageBoxInfo(const CString& text)
{
    // The closure owns a copy of the text, so it does not depend on the caller's string still
    // being there when it runs.
    RunOnMainThread([text] { MessageBoxText_Info(text); });
}

void RuntimeServicesImpl::MessageBoxError(const CString& text)
{
    RunOnMainThread([text] { MessageBoxText_Error(text); });
}

void RuntimeServicesImpl::MessageBoxErrorTopmost(const CString& text)
{
    RunOnMainThread([text] { MessageBoxText_ErrorTopmost(text); });
}

void RuntimeServicesImpl::MessageBoxWarning(const CString& text)
{
    RunOnMainThread([text] { MessageBoxText_Warning(text); });
}

void RuntimeServicesImpl::MessageBoxWarningTopmost(const CString& text)
{
    RunOnMainThread([text] { MessageBoxText_WarningTopmost(text); });
}

bool RuntimeServicesImpl::MessageBoxYesNo(const CString& text)
{
    if (IsOnMainThread())
        return MessageBoxText_YesNo(text);
    // The caller gets the same false as for a user's No, so only this log line tells the two
    // apart.
    DumpContext::Log(GDumpContext, "RuntimeServices: question from a worker thread answered No: %s", text.GetString());
    return false;
}

void RuntimeServicesImpl::SkinMessageBoxError(const CString& text)
{
    RunOnMainThread([text] { SkinMessageBoxText_Error(text); });
}

void RuntimeServicesImpl::LogMessageText(const CString& text)
{
    LogMessageTextPlain(text);
}

CString RuntimeServicesImpl::GetLanguageText(const CString& key)
{
    return GLanguageMgr ? GLanguageMgr->GetText(key) : CString();
}

CString RuntimeServicesImpl::GetAudioTaskStatusText()
{
    return g_pAudioCore ? g_pAudioCore->GetTaskStatusText() : CString();
}

void RuntimeServicesImpl::DumpFontCache()
{
    if (GFontMgr)
        GFontMgr->Dump();
}

void RuntimeServicesImpl::PushClipRgn(HDC dc, HRGN region)
{
    if (GSkinMgr)
        GSkinMgr->PushClipRgn(dc, region);
}

void RuntimeServicesImpl::ReplaceClipRgn(HDC dc, HRGN region)
{
    if (GSkinMgr)
        GSkinMgr->ReplaceClipRgn(dc, region);
}

void RuntimeServicesImpl::PopClipRgn(HDC dc)
{
    if (GSkinMgr)
        GSkinMgr->PopClipRgn(dc);
}
