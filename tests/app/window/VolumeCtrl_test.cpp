/*
 * Tests CVolumeCtrl, which turns percentages into the raw values of one mixer line and reports
 * changes made by other programs. A fake mixer system is installed globally; the control opens a
 * device from it, and all devices work on the one FakeMixer the test holds. Writes by the control
 * are logged, while outside changes are flagged, picked up by polling on the message loop and
 * passed to a callback. The last test goes through AudioServicesImpl to check the same path as the
 * audio core uses it.
 */
#include "app/window/VolumeCtrl.h"

#include "app/AudioServicesImpl.h"

#include "platform/win32/mm/MixerDevice.h"
#include "tests/runtime/MessagePump.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <vector>

namespace {

using quorix::win::MixerDevice;
using quorix::win::MixerLine;
using quorix::win::MixerSystem;

// A mixer whose controls live in memory; the test plays the other program that changes them.
struct FakeLine {
    long minimum = 0;
    long maximum = 65535;
    long value = 0;
    // Set by an outside change and held until the next TakeChanges.
    bool changed = false;
};

// Kept apart from the devices, which only refer to it, so its state can be set before a device is
// opened and read after it is closed.
struct FakeMixer {
    unsigned devices = 1;
    bool opens = true;
    std::map<MixerLine, FakeLine> lines{{MixerLine::Speakers, {}}, {MixerLine::WaveOut, {}}};
    // Every value written through a device, in order; empty proves that the control left the mixer
    // alone.
    std::vector<long> writes;

    // Unlike a device's SetVolume this raises the flag, so the control's own writes cause no
    // notice here.
    void ChangeFromOutside(MixerLine line, long value)
    {
        lines[line].value = value;
        lines[line].changed = true;
    }
};

class FakeDevice : public MixerDevice {
public:
    explicit FakeDevice(FakeMixer& mixer) : m_mixer(mixer) {}
    bool VolumeRange(MixerLine line, long& minimum, long& maximum) override
    {
        auto it = m_mixer.lines.find(line);
        if (it == m_mixer.lines.end())
            return false;
        minimum = it->second.minimum;
        maximum = it->second.maximum;
        return true;
    }
    bool GetVolume(MixerLine line, long& value) override
    {
        auto it = m_mixer.lines.find(line);
        // The comma expression stores the value only for a line that exists, and yields true even
        // when that value is 0.
        return it != m_mixer.lines.end() && (value = it->second.value, true);
    }
    bool SetVolume(MixerLine line, long value) override
    {
        m_mixer.writes.push_back(value);
        // The index operator would add a missing line, so tests of a missing line look at the
        // writes.
        m_mixer.lines[line].value = value;
        return true;
    }
    // Reading the flag also clears it: a change is reported once, and several changes between two
    // polls become one.
    std::vector<MixerLine> TakeChanges() override
    {
        std::vector<MixerLine> changed;
        for (auto& [line, state] : m_mixer.lines)
            if (std::exchange(state.changed, false))
                changed.push_back(line);
        return changed;
    }

private:
    FakeMixer& m_mixer;
};

class FakeSystem : public MixerSystem {
public:
    // Installed for as long as the object lives; the destructor takes it out again, so later tests
    // do not meet a dead system.
    explicit FakeSystem(FakeMixer& mixer) : m_mixer(mixer) { quorix::win::InstallMixerSystem(this); }
    ~FakeSystem() override { quorix::win::InstallMixerSystem(nullptr); }
    unsigned DeviceCount() override { return m_mixer.devices; }
    std::unique_ptr<MixerDevice> Open(unsigned) override
    {
        // Null stands for a device that is there but cannot be opened.
        return m_mixer.opens ? std::make_unique<FakeDevice>(m_mixer) : nullptr;
    }

private:
    FakeMixer& m_mixer;
};

// The callback is a plain function pointer and cannot carry a test's state, so the notices are
// collected in a global that SetUp empties.
std::vector<float> g_notices;
void Notice(float percent) { g_notices.push_back(percent); }

// Runs the message loop long enough for a few change polls.
void PumpMessages() { quorix::test::PumpUntil([] { return false; }, std::chrono::milliseconds(400)); }

class VolumeCtrlTest : public ::testing::Test {
protected:
    void SetUp() override { g_notices.clear(); }
    // Declared before the system that refers to it, and so destroyed after it.
    FakeMixer mixer;
    FakeSystem system{mixer};
};

TEST_F(VolumeCtrlTest, PercentArithmeticOnAFullRange)
{
    CVolumeCtrl volume;
    // The first argument picks the line: 0 the speakers, 1 the wave output. Null means no notices.
    ASSERT_TRUE(volume.Create(0, nullptr));
    struct Case {
        float percent;
        long written;
    };
    // Above 100 and below 0 are clamped; 100 % stays one below the maximum.
    for (const Case c : {Case{100, 65534}, Case{50, 32767}, Case{150, 65534}, Case{-5, 0}, Case{0, 0}}) {
        // The full scale is the range less one, 65535 - 1 = 65534 steps, so 50 % is written as
        // 32767.
        EXPECT_EQ(volume.SetVolume(c.percent), MMSYSERR_NOERROR);
        EXPECT_EQ(mixer.lines[MixerLine::Speakers].value, c.written) << c.percent;
    }
    volume.SetVolume(100);
    EXPECT_EQ(volume.GetVolume(), 100.0f);
    mixer.lines[MixerLine::Speakers].value = 65535;
    // Writes stop at 65534, but another program can set the true maximum; 65535 / 65534 then reads
    // a little over 100 and is not cut.
    EXPECT_GT(volume.GetVolume(), 100.0f);
    EXPECT_EQ(mixer.lines[MixerLine::WaveOut].value, 0) << "the other line stays";
}

TEST_F(VolumeCtrlTest, NarrowAndOffsetRangesOfTheDevice)
{
    // ALSA ranges are small and may start anywhere; values are read relative to the minimum.
    mixer.lines[MixerLine::WaveOut] = FakeLine{-10, 77, 0, false};
    CVolumeCtrl volume;
    ASSERT_TRUE(volume.Create(1, nullptr));
    volume.SetVolume(100);
    // The range is 87, so the scale is 86 steps and 100 % lies at -10 + 86 = 76.
    EXPECT_EQ(mixer.lines[MixerLine::WaveOut].value, 76);
    EXPECT_FLOAT_EQ(volume.GetVolume(), 100.0f);
    volume.SetVolume(0);
    EXPECT_EQ(mixer.lines[MixerLine::WaveOut].value, -10);
    EXPECT_EQ(volume.GetVolume(), 0.0f);
    // A range of two steps divides by 1, not by 0.
    mixer.lines[MixerLine::WaveOut] = FakeLine{0, 2, 1, false};
    // A new control, as the first one was created over the old range.
    CVolumeCtrl tiny;
    ASSERT_TRUE(tiny.Create(1, nullptr));
    EXPECT_EQ(tiny.GetVolume(), 100.0f);
}

TEST_F(VolumeCtrlTest, WithoutMixerDeviceReadsAreMinusOneAndWritesNothing)
{
    mixer.devices = 0;
    CVolumeCtrl volume;
    // A machine without a mixer is no error: Create succeeds, reads answer -1 and writes are
    // accepted without effect.
    EXPECT_TRUE(volume.Create(0, &Notice));
    EXPECT_EQ(volume.GetVolume(), -1.0f);
    EXPECT_EQ(volume.SetVolume(40), MMSYSERR_NOERROR);
    EXPECT_TRUE(mixer.writes.empty());
}

TEST_F(VolumeCtrlTest, FailuresOfCreate)
{
    {
        CVolumeCtrl volume;
        ASSERT_TRUE(volume.Create(0, nullptr));
        volume.SetVolume(20);
        EXPECT_FALSE(volume.Create(1, &Notice)) << "a second create is refused";
        // The refused call must leave the first line open. 20 % of 65534 is no whole number, hence
        // the tolerance.
        EXPECT_NEAR(volume.GetVolume(), 20.0f, 0.01f);
    }
    {
        CVolumeCtrl volume;
        // There is no line for mode 2.
        EXPECT_FALSE(volume.Create(2, nullptr));
        EXPECT_EQ(volume.GetVolume(), -1.0f);
    }
    {
        // A device without the line: the object then acts as one without mixer.
        mixer.lines.erase(MixerLine::Speakers);
        // The mixer is shared by all the blocks, so the write of the first one has to be cleared
        // away.
        mixer.writes.clear();
        CVolumeCtrl volume;
        EXPECT_FALSE(volume.Create(0, nullptr));
        EXPECT_EQ(volume.GetVolume(), -1.0f);
        volume.SetVolume(30);
        EXPECT_TRUE(mixer.writes.empty());
    }
    {
        mixer.opens = false;
        CVolumeCtrl volume;
        // The wave output is asked for because the speakers were erased above: the only reason
        // left to fail is the device that does not open.
        EXPECT_FALSE(volume.Create(1, nullptr));
        EXPECT_EQ(volume.GetVolume(), -1.0f);
    }
}

TEST_F(VolumeCtrlTest, ChangesOfItsOwnControlReachTheCallbackOnTheMessageLoop)
{
    CVolumeCtrl speakers;
    ASSERT_TRUE(speakers.Create(0, &Notice));
    mixer.ChangeFromOutside(MixerLine::WaveOut, 1000);
    PumpMessages();
    EXPECT_TRUE(g_notices.empty()) << "the wave output is not its line";

    // 32767 of 65534 steps make the 50 % expected in the notice.
    mixer.ChangeFromOutside(MixerLine::Speakers, 32767);
    PumpMessages();
    ASSERT_EQ(g_notices.size(), 1u);
    EXPECT_NEAR(g_notices[0], 50.0f, 0.01f);

    speakers.DestroyWindow();
    mixer.ChangeFromOutside(MixerLine::Speakers, 100);
    PumpMessages();
    EXPECT_EQ(g_notices.size(), 1u) << "a destroyed window closed its mixer";
}

// Uses no fixture, so no fake is installed and the real ALSA system answers.
TEST(VolumeCtrlAlsa, NoCardMeansNoMixer)
{
    if (quorix::win::AlsaMixerSystem().DeviceCount() != 0)
        GTEST_SKIP() << "this machine has a sound card; its volume is left alone";
    CVolumeCtrl volume;
    EXPECT_TRUE(volume.Create(0, &Notice));
    EXPECT_EQ(volume.GetVolume(), -1.0f);
    EXPECT_EQ(volume.SetVolume(10), MMSYSERR_NOERROR);
}

}  // namespace

std::vector<DWORD> g_coreNotices;
void CoreNotice(DWORD value) { g_coreNotices.push_back(value); }

TEST_F(VolumeCtrlTest, TheAudioCoreGetsAControlOverTheSystemMixer)
{
    // Without one the core's "system mixer" volume types fell back on its own volume.
    g_coreNotices.clear();
    AudioServicesImpl services;
    std::unique_ptr<AudioVolumeCtrl> waveOut = services.VolumeCtrl_New();
    ASSERT_TRUE(waveOut);
    // The notice function takes a DWORD here, not a float, so the percentage reaches the core as a
    // whole number.
    ASSERT_TRUE(waveOut->Create(VOLUMECTRL_MODE_WAVEOUT, &CoreNotice));
    waveOut->SetVolume(50);
    EXPECT_EQ(mixer.lines[MixerLine::WaveOut].value, 32767);
    EXPECT_EQ(mixer.lines[MixerLine::Speakers].value, 0);
    EXPECT_NEAR(waveOut->GetVolume(), 50.0f, 0.01f);

    mixer.ChangeFromOutside(MixerLine::WaveOut, 16383);
    PumpMessages();
    // 16383 of 65534 is 24.999 %, and the fraction is cut off, not rounded. The control's own
    // write of 50 % left no entry.
    EXPECT_EQ(g_coreNotices, std::vector<DWORD>{24});
}
