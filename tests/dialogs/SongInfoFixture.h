#pragma once
// The song information dialog over a playlist of real files, with the
// "SongInfo" task on its thread, run modally while stages act on it, and
// the files read back with other programs (ffprobe, vorbiscomment, metaflac).

#include "app/window/TaskBodies.h"
#include "dialogs/SongInfoDialog.h"
#include "playlist/MainThreadCalls.h"
#include "playlist/model/Playlist.h"
#include "runtime/tasks/TaskMgr.h"
#include "tests/TemporaryFolder.h"
#include "tests/audio/TestMedia.h"
#include "tests/runtime/FakeRuntimeServices.h"
#include "tests/skin/controls/FakeSkin.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

class SongInfoFixture : public testing::Test {
protected:
    using Media = quorix::test::Media;
    static constexpr int kTimedOut = 99;

    struct Stage {
        std::function<bool()> ready;
        std::function<void()> action;
    };

    SongInfoFixture()
    {
        GPlaylist = &playlist;
        GTaskMgr = &tasks;
        tasks.AddTask("SongInfo", VirtualTask_SongInfo, TASK_INTERVAL_ONCE, true, TASK_KIND_THREAD);
    }
    ~SongInfoFixture() override
    {
        tasks.RemoveAllTasks();
        GTaskMgr = nullptr;
        GPlaylist = nullptr;
    }

    std::string Path(const std::string& name) const { return (folder.Path() / name).string(); }

    // A two-second tone with the given tags (name=value, as the format names them).
    std::string MakeSong(Media kind, const std::string& name, const std::vector<std::string>& tags)
    {
        const std::string path = Path(name);
        quorix::test::MakeMedia(kind, path);
        std::string command;
        if (kind == Media::Mp3) {
            const std::string tagged = Path("tagging.mp3");
            command = "ffmpeg -nostdin -y -i '" + path + "' -c copy -map 0 -id3v2_version 3 -write_id3v1 1";
            for (const std::string& tag : tags)
                command += " -metadata '" + tag + "'";
            command += " '" + tagged + "' && mv '" + tagged + "' '" + path + "'";
        } else if (kind == Media::Ogg) {
            command = "vorbiscomment -w";
            for (const std::string& tag : tags)
                command += " -t '" + tag + "'";
            command += " '" + path + "'";
        } else if (kind == Media::Flac) {
            command = "metaflac";
            for (const std::string& tag : tags)
                command += " --set-tag='" + tag + "'";
            command += " '" + path + "'";
        }
        if (!command.empty() && !tags.empty()) {
            EXPECT_TRUE(quorix::test::RunQuiet("(" + command + ")")) << command;
        }
        return path;
    }

    CSong* AddSong(const std::string& path, signed char format, float seconds = 2.0f)
    {
        auto song = std::make_unique<CSong>();
        song->m_strPath = path.c_str();
        song->m_strListTitle = path.substr(path.rfind('/') + 1).c_str();
        song->m_nFormat = format;
        song->m_fLength = seconds;
        song->m_nFlags = SONGFLAG_LOADED;
        song->m_nSongID = ++lastSongId;
        playlist.AppendSong(song.get(), false, false, false, ACCESS_ID_NONE);
        songs.push_back(std::move(song));
        return songs.back().get();
    }

    // The playlist owns the songs added so far from here on: removing them frees them.
    void GiveSongsToPlaylist()
    {
        for (std::unique_ptr<CSong>& song : songs)
            static_cast<void>(song.release());
        songs.clear();
    }

    // Creates the dialog over the chosen songs (all by default) and runs it modally; each stage acts
    // once its condition holds. After about twenty seconds the dialog is ended
    // and unfinished is set.
    INT_PTR Run(CSongInfoDialog& dialog, std::vector<Stage> stages, std::vector<CSong*> chosen = {})
    {
        if (chosen.empty())
            for (auto& song : songs)
                chosen.push_back(song.get());
        for (CSong* song : chosen)
            dialog.AddSong(*song);
        dialog.Create();
        EXPECT_TRUE(dialog.IsCreated());
        s_stages = &stages;
        s_dialog = &dialog;
        s_next = 0;
        s_ticks = 0;
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 5, Tick);
        const INT_PTR result = dialog.DoModal();
        ::KillTimer(nullptr, timer);
        unfinished = s_next < stages.size();
        s_stages = nullptr;
        s_dialog = nullptr;
        // Whatever the task posted to the main thread runs now.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        Pump();
        return result;
    }

    // Types a text into a field as the user would leave it.
    static void Type(CSongInfoDialog& d, int field, const char* text)
    {
        d.GetFieldEdit(field).SetText(text);
        d.OnFieldChanged(field);
    }

    static void ChooseGenre(CSongInfoDialog& d, DWORD number)
    {
        CSkinCombobox& box = d.GetGenreBox();
        for (int i = 0; i < box.GetCount(); ++i)
            if (box.GetItemValue(i) == number) {
                box.SetCurSel(i);
                break;
            }
        d.OnGenreChosen();
    }

    static void Pump()
    {
        MSG m;
        while (::PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&m);
            ::DispatchMessageA(&m);
        }
    }

    // Tags as another program reads them, by lower-case name.
    static std::map<std::string, std::string> ReadTags(const std::string& path)
    {
        std::string out;
        if (path.ends_with(".mp3"))
            out = quorix::test::CommandOutput("ffprobe -v quiet -show_entries format_tags -of compact=p=0:nk=0 '" +
                                              path + "'");
        else if (path.ends_with(".ogg"))
            out = quorix::test::CommandOutput("vorbiscomment -l '" + path + "'");
        else
            out = quorix::test::CommandOutput("metaflac --export-tags-to=- '" + path + "'");
        std::map<std::string, std::string> tags;
        std::string line;
        std::istringstream lines(out);
        while (std::getline(lines, line)) {
            // ffprobe joins the tags with "|" as "tag:name=value".
            std::istringstream fields(line);
            std::string field;
            while (std::getline(fields, field, path.ends_with(".mp3") ? '|' : '\n')) {
                if (field.rfind("tag:", 0) == 0)
                    field = field.substr(4);
                const size_t equals = field.find('=');
                if (equals == std::string::npos)
                    continue;
                std::string name = field.substr(0, equals);
                for (char& c : name)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                tags[name] = field.substr(equals + 1);
            }
        }
        return tags;
    }

    // The MD5 of the audio packets, as ffmpeg copies them out.
    static std::string AudioDigest(const std::string& path)
    {
        return quorix::test::CommandOutput("ffmpeg -nostdin -v quiet -i '" + path + "' -map 0:a -c copy -f md5 -");
    }

    FakeRuntimeServices runtime;
    FakeSkin skin;
    MainThreadCalls calls;
    CPlaylist playlist;
    TaskMgr tasks;
    quorix::test::TemporaryFolder folder{"quorix-songinfo"};
    std::vector<std::unique_ptr<CSong>> songs;
    // Ids are never given twice, as the loading manager gives them.
    DWORD lastSongId = 0;
    bool unfinished = false;

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        if (!s_stages || !s_dialog || s_busy)
            return;
        if (++s_ticks > 4000) {
            s_dialog->EndDialog(kTimedOut);
            return;
        }
        if (s_next >= s_stages->size())
            return;
        Stage& stage = (*s_stages)[s_next];
        if (stage.ready && !stage.ready())
            return;
        s_busy = true;
        ++s_next;
        stage.action();
        s_busy = false;
    }

    static inline std::vector<Stage>* s_stages = nullptr;
    static inline CSongInfoDialog* s_dialog = nullptr;
    static inline size_t s_next = 0;
    static inline int s_ticks = 0;
    static inline bool s_busy = false;
};
