#include "audio/AudioCore.h"
#include "playlist/MainThreadCalls.h"
#include "playlist/player/Player.h"
#include "playlist/PlaylistServices.h"

// The main thread asks (a file name and a command), the library's download
// thread carries the command out with the next block of stream data. Both
// sides hold m_recorderLock for every field of the recorder.

namespace {

void PostRecorderDisplay()
{
    MainThreadCalls::Post([] { GetPlaylistServices().Toolpool_UpdateRecorderState(); });
}

}  // namespace

bool CPlayer::RequestRecording(const CString& fileName, bool replace, CString& text)
{
    if (!g_pAudioCore || !g_pAudioCore->GetChannelHandle()) {
        text = "Recording not possible: No Shout|Icecast-Stream to record.";
        return false;
    }
    std::lock_guard<std::mutex> guard(m_recorderLock);
    if (m_nRecorderCommand != RECORDER_CMD_NONE) {
        text = "Recording not possible: Recorder has not handled previous command.";
        return false;
    }
    if (m_nRecorderState == RECORDER_IDLE) {
        m_strRecordingFileName = fileName;
        m_nRecorderCommand = RECORDER_CMD_START;
    } else if (m_nRecorderState == RECORDER_RECORDING) {
        m_strRecordingFileName = fileName;
        m_nRecorderCommand = RECORDER_CMD_CONTINUE;
    } else {
        text = "Recording not possible: Recorder is in intermediate phase.";
        return false;
    }
    m_bRecordingReplace = replace;
    m_nRecordedBytes = 0;
    return true;
}

void CPlayer::SetRecorderCommand2()
{
    std::lock_guard<std::mutex> guard(m_recorderLock);
    m_nRecorderCommand = RECORDER_CMD_STOP;
}

int32_t CPlayer::GetRecorderState() const
{
    std::lock_guard<std::mutex> guard(m_recorderLock);
    return m_nRecorderState;
}

int32_t CPlayer::GetRecorderCommand() const
{
    std::lock_guard<std::mutex> guard(m_recorderLock);
    return m_nRecorderCommand;
}

int64_t CPlayer::GetRecordedBytes() const
{
    std::lock_guard<std::mutex> guard(m_recorderLock);
    return m_nRecordedBytes;
}

void CPlayer::Recorder_Handle(const void* buffer, DWORD length)
{
    std::lock_guard<std::mutex> guard(m_recorderLock);
    const bool data = buffer != nullptr;
    const int32_t command = m_nRecorderCommand;
    m_nRecorderCommand = RECORDER_CMD_NONE;
    bool ok = true;
    if (m_nRecorderState == RECORDER_IDLE && command == RECORDER_CMD_START) {
        ok = Recorder_Close() && Recorder_Open();
        if (ok && data) {
            ok = Recorder_Write(buffer, length);
            m_nRecorderState = RECORDER_RECORDING;
        } else if (ok) {
            ok = Recorder_Close();
        }
        PostRecorderDisplay();
    } else if (m_nRecorderState == RECORDER_RECORDING && command == RECORDER_CMD_NONE) {
        if (data) {
            ok = Recorder_Write(buffer, length);
        } else {
            ok = Recorder_Close();
            m_nRecorderState = RECORDER_IDLE;
        }
    } else if (m_nRecorderState == RECORDER_RECORDING && command == RECORDER_CMD_STOP) {
        if (data)
            ok = Recorder_Write(buffer, length);
        ok = Recorder_Close() && ok;
        m_nRecorderState = RECORDER_IDLE;
        PostRecorderDisplay();
    } else if (m_nRecorderState == RECORDER_RECORDING && command == RECORDER_CMD_CONTINUE) {
        ok = Recorder_Close() && Recorder_Open();
        if (ok && data) {
            ok = Recorder_Write(buffer, length);
        } else {
            ok = Recorder_Close() && ok;
            m_nRecorderState = RECORDER_IDLE;
        }
    }
    if (!ok)
        Recorder_Fail();
}

bool CPlayer::Recorder_Open()
{
    // Appends to a file that exists, else creates it; a replaced file is
    // emptied only here, once the recording really begins.
    m_pRecordingFile = std::fopen(m_strRecordingFileName.GetString(), m_bRecordingReplace ? "wb" : "ab");
    return m_pRecordingFile != nullptr;
}

bool CPlayer::Recorder_Write(const void* buffer, DWORD length)
{
    if (!m_pRecordingFile || std::fwrite(buffer, 1, length, m_pRecordingFile) != length)
        return false;
    m_nRecordedBytes += length;
    return true;
}

bool CPlayer::Recorder_Close()
{
    m_nRecordedBytes = 0;
    if (!m_pRecordingFile)
        return true;
    const bool ok = std::fclose(m_pRecordingFile) == 0;
    m_pRecordingFile = nullptr;
    return ok;
}

void CPlayer::Recorder_Fail()
{
    // A recording that cannot be written ends here, with a word to the user,
    // rather than losing the audio without one.
    if (m_pRecordingFile)
        std::fclose(m_pRecordingFile);
    m_pRecordingFile = nullptr;
    m_nRecordedBytes = 0;
    m_nRecorderState = RECORDER_IDLE;
    m_nRecorderCommand = RECORDER_CMD_NONE;
    CString text;
    text.Format("Recording not possible: Unable to write '%s'.", m_strRecordingFileName);
    MainThreadCalls::Post([text] {
        PlaylistServices& services = GetPlaylistServices();
        services.Toolpool_UpdateRecorderState();
        services.MessageBox_Error(text);
    });
}
