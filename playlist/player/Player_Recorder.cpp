#include "audio/AudioCore.h"
#include "playlist/MainThreadCalls.h"
#include "playlist/player/Player.h"
#include "playlist/PlaylistServices.h"

#include <system_error>

// The main thread asks (a file name and a command), the library's download
// thread carries the command out with the next block of stream data. Both
// sides hold m_recorderLock for every field of the recorder; the download
// thread opens a file without it (RecordingFile), so that the main thread
// never waits for a file to open.

namespace {

void PostRecorderDisplay()
{
    MainThreadCalls::Post([] { GetPlaylistServices().Toolpool_UpdateRecorderState(); });
}

}  // namespace

bool CPlayer::RequestRecording(const CString& fileName, bool replace, CString& text)
{
    std::lock_guard<std::mutex> guard(m_recorderLock);
    // While a stream connects the player has none: the engine's channel is
    // the song the stream replaces.
    if (!m_recordedStream) {
        text = "Recording not possible: No Shout|Icecast-Stream to record.";
        return false;
    }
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
    ++m_nRecordingRequest;
    m_nRecordedBytes = 0;
    return true;
}

void CPlayer::SetRecorderCommand2()
{
    std::lock_guard<std::mutex> guard(m_recorderLock);
    m_nRecorderCommand = RECORDER_CMD_STOP;
    ++m_nRecordingRequest;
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

void CPlayer::Recorder_Handle(uint32_t stream, const void* buffer, DWORD length)
{
    const bool data = buffer != nullptr;
    {
        std::lock_guard<std::mutex> guard(m_recorderLock);
        // Another stream's data and end (a connect superseded, a stream
        // freed) neither write to the recording nor end it.
        if (m_recordedStream != stream)
            return;
        const int32_t command = m_nRecorderCommand;
        // A file is opened only for data, and outside the lock (Recorder_Start).
        if (data && ((m_nRecorderState == RECORDER_IDLE && command == RECORDER_CMD_START) ||
                     (m_nRecorderState == RECORDER_RECORDING && command == RECORDER_CMD_CONTINUE))) {
            // The command stays pending meanwhile: no other request is taken.
        } else {
            m_nRecorderCommand = RECORDER_CMD_NONE;
            bool ok = true;
            if (m_nRecorderState == RECORDER_IDLE && command == RECORDER_CMD_START) {
                // The download ended before any data: nothing is recorded, no file touched.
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
                ok = Recorder_Close();
                m_nRecorderState = RECORDER_IDLE;
            }
            if (!ok)
                Recorder_Fail();
            return;
        }
    }
    Recorder_Start(buffer, length);
}

void CPlayer::Recorder_Start(const void* buffer, DWORD length)
{
    std::string path;
    bool replace = false;
    uint32_t request = 0;
    {
        std::lock_guard<std::mutex> guard(m_recorderLock);
        path = m_strRecordingFileName.str();
        replace = m_bRecordingReplace;
        request = m_nRecordingRequest;
    }
    // Opening may take long (a slow disk, a network folder); the main thread asks for the
    // recorder's state meanwhile.
    int error = 0;
    std::unique_ptr<RecordingFile> file = RecordingFile::Start(path, replace, buffer, length, error);
    std::lock_guard<std::mutex> guard(m_recorderLock);
    if (request != m_nRecordingRequest)
        return;  // withdrawn meanwhile (stopped, the stream freed): the new file is closed unused
    m_nRecorderCommand = RECORDER_CMD_NONE;
    const bool ok = Recorder_Close() && file;
    if (!file && m_nRecordingError == 0)
        m_nRecordingError = error;
    if (file) {
        m_recordingFile = std::move(file);
        m_nRecordedBytes = length;
        m_nRecorderState = RECORDER_RECORDING;
    }
    PostRecorderDisplay();
    if (!ok)
        Recorder_Fail();
}

bool CPlayer::Recorder_Write(const void* buffer, DWORD length)
{
    if (!m_recordingFile)
        return false;
    if (!m_recordingFile->Write(buffer, length)) {
        m_nRecordingError = m_recordingFile->Error();
        return false;
    }
    m_nRecordedBytes += length;
    return true;
}

bool CPlayer::Recorder_Close()
{
    m_nRecordedBytes = 0;
    if (!m_recordingFile)
        return true;
    const bool ok = m_recordingFile->Close();
    // A failed write before it is the cause to name.
    if (!ok && m_nRecordingError == 0)
        m_nRecordingError = m_recordingFile->Error();
    m_recordingFile.reset();
    return ok;
}

void CPlayer::Recorder_Fail()
{
    // A recording that cannot be written ends here, with a word to the user,
    // rather than losing the audio without one.
    m_recordingFile.reset();
    m_nRecordedBytes = 0;
    m_nRecorderState = RECORDER_IDLE;
    m_nRecorderCommand = RECORDER_CMD_NONE;
    CString text;
    if (m_nRecordingError != 0)
        text.Format("Recording not possible: Unable to write '%s' (%s).", m_strRecordingFileName,
                    std::system_category().message(m_nRecordingError).c_str());
    else
        text.Format("Recording not possible: Unable to write '%s'.", m_strRecordingFileName);
    m_nRecordingError = 0;
    MainThreadCalls::Post([text] {
        PlaylistServices& services = GetPlaylistServices();
        services.Toolpool_UpdateRecorderState();
        services.MessageBox_Error(text);
    });
}
