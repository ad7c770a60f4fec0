// Another process copies 1,000 texts as fast as it can while the program monitors: nothing
// crashes or hangs, the last text is read, and handles and memory end where they began.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <vector>

#include "ProcessCounts.h"
#include "ReadingFixture.h"
#include "Viewers.h"

namespace clipboard_reading_test {
namespace {

using testing_support::CountsOf;
using testing_support::Describe;
using testing_support::TProcessCounts;

bool Responds(HWND window) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 20000, &result) != 0;
}

// Wine drops messages nested deeper than 64 levels, so in a burst a viewer after ours can miss
// notifications however faithfully we pass them on; each copy made on its own must reach it.
TEST_F(ReadingTest, AThousandCopiesAsFastAsPossible) {
    constexpr int KCopies = 1000;
    auto viewer = JoinViewer(ViewerKind::OtherProcess, 0);
    TformMain& form = OpenAndForgetGreeting();
    SwitchMonitoring(true);
    // Warm up every path first: the editor, the engine double, the copier.
    ASSERT_EQ(RunCopier("burst 50"), 0u);
    ASSERT_TRUE(PumpUntil([&] { return Editor() == "copy 50 of 50"; }));
    const TProcessCounts before = CountsOf(GetCurrentProcessId());
    ASSERT_TRUE(before.Listed && before.Handles > 0 && before.PrivateBytes > 0) << Describe(before);
    const int drawsBefore = viewer->Draws();
    Double().ClearCalls();

    ASSERT_EQ(RunCopier("burst " + std::to_string(KCopies), 300000), 0u);
    const std::string last = "copy 1000 of 1000";
    ASSERT_TRUE(PumpUntil([&] { return Editor() == last; }, 60000)) << Editor();
    ASSERT_TRUE(Responds(form.Handle()));
    ASSERT_TRUE(PumpUntil([&] { return EngineCalls().back() == L"SpeakText:copy 1000 of 1000"; }));
    const int burstDraws = viewer->Draws() - drawsBefore;
    const size_t reads = Count(L"StopSpeech");
    std::printf("[ storm    ] %d copies: %zu read by the window, %d reached the viewer after it\n", KCopies, reads,
                burstDraws);
    // One reading per notification, and never a reading that sets off readings without end.
    // Under Wine a copy now and then notifies twice: 1002 to 1007 readings of 1000 copies were
    // seen in the 32-bit build, with 1000 reaching the viewer after ours.
    EXPECT_LE(reads, static_cast<size_t>(2 * KCopies));
    // What is spoken is a whole copy, and no reading goes back to an older copy than the one
    // before it (two readings of one copy are fine: a notification can find a newer text; a
    // reading between the copier's emptying and filling the clipboard speaks nothing).
    std::vector<int> spoken;
    size_t speakCalls = 0;
    for (const std::wstring& call : EngineCalls()) {
        if (call.rfind(L"SpeakText:", 0) != 0) continue;
        ++speakCalls;
        int n = 0;
        if (std::swscanf(call.c_str(), L"SpeakText:copy %d of 1000", &n) == 1) spoken.push_back(n);
    }
    EXPECT_EQ(spoken.size(), speakCalls) << "a text spoken that was never copied";
    EXPECT_LE(speakCalls, reads);
    EXPECT_TRUE(std::is_sorted(spoken.begin(), spoken.end()));
    EXPECT_LE(burstDraws, KCopies);

    for (int i = 1; i <= 5; ++i) {
        const int draws = viewer->Draws();
        CopyAsText("one at a time " + std::to_string(i));
        ASSERT_TRUE(PumpUntil([&] { return viewer->Draws() == draws + 1; })) << i;
        EXPECT_EQ(Editor(), "one at a time " + std::to_string(i));
    }

    Double().ClearCalls();  // the double's record of calls is not the program's memory
    testing_support::PumpMessages();
    const TProcessCounts after = CountsOf(GetCurrentProcessId());
    std::printf("[ storm    ] before: %s\n[ storm    ] after:  %s\n", Describe(before).c_str(), Describe(after).c_str());
    EXPECT_LE(after.Handles, before.Handles + 8);
    EXPECT_LE(after.Windows, before.Windows);
    EXPECT_LE(after.PrivateBytes, before.PrivateBytes + 2 * 1024 * 1024);
}

}  // namespace
}  // namespace clipboard_reading_test
