// Every operation reaches its slot or dispatch id with its argument, after the stored bytes.
#include <functional>

#include "HostFixture.h"

namespace speech_host_test {
namespace {

using tts_double::Call;

struct OperationCase {
    const char* Name;
    std::function<void(TTextToSpeech&)> Run;
    Call Expected;
};

const std::wstring Awkward(L"Gr\u00fc\u00dfe\r\nzwei\0drei \u4e2d", 19);

const OperationCase Operations[] = {
    {"SpeakText", [](TTextToSpeech& t) { t.SpeakText(L"Quorvel Lirrato"); }, {"SpeakText", L"Quorvel Lirrato"}},
    {"SpeakTextWhole", [](TTextToSpeech& t) { t.SpeakText(Awkward); }, {"SpeakText", Awkward}},
    {"StopSpeech", [](TTextToSpeech& t) { t.StopSpeech(); }, {"StopSpeech", L""}},
    {"PauseAudio", [](TTextToSpeech& t) { t.PauseAudio(); }, {"PauseAudio", L""}},
    {"ResumeAudio", [](TTextToSpeech& t) { t.ResumeAudio(); }, {"ResumeAudio", L""}},
    {"SpeakingFlag", [](TTextToSpeech& t) { t.SpeakingFlag(); }, {"SpeakingFlag", L""}},
};

TEST_F(HostTest, EachOperationReachesItsSlotAfterTheStoredBytesAreLoadedOnce) {
    // 0x202, then 1588 x 1588 HIMETRIC (60 x 60 pixels at 96 dpi), little-endian.
    const std::vector<BYTE> storedBytes = {0x02, 0x02, 0, 0, 0x34, 0x06, 0, 0, 0x34, 0x06, 0, 0};
    for (const OperationCase& op : Operations) {
        SCOPED_TRACE(op.Name);
        auto host = Create();
        EXPECT_EQ(FEngine.Calls(), (std::vector<Call>{{"Create", L""}, {"Advise", L""}}));
        FEngine.ClearCalls();

        op.Run(*host);
        op.Run(*host);

        EXPECT_EQ(FEngine.Calls(), (std::vector<Call>{{"Load", L""}, op.Expected, op.Expected}));
        ASSERT_EQ(FEngine.LoadedData().size(), 1u);
        EXPECT_EQ(FEngine.LoadedData().front(), storedBytes);
        host.reset();
        FEngine.ClearCalls();
        FEngine.ClearScript();
    }
}

TEST_F(HostTest, SpeakingFlagReturnsTheEngineValue) {
    auto host = Create();
    for (LONG value : {0L, 1L, -1L, 0x7FFFFFFFL}) {
        FEngine.SetSpeakingFlag(value);
        EXPECT_EQ(host->SpeakingFlag(), value);
    }
}

}  // namespace
}  // namespace speech_host_test
