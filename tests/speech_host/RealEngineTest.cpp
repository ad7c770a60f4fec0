// The host with the engine registered in the prefix (no double): what the program relies on
// when it speaks, pauses, resumes and stops.
#include <string>
#include <vector>

#include "HostFixture.h"
#include "Wait.h"

namespace speech_host_test {
namespace {

using testing_support::PumpUntil;

const wchar_t LongText[] =
    L"This is a long text that keeps the engine busy for a good while, so that the test can act "
    L"on it while it is still being heard, and then it goes on for another sentence to be sure.";

TEST(HostWithEngine, SpeaksPausesResumesAndStopsWithTheNotifications) {
    ComApartment com;
    ASSERT_TRUE(SUCCEEDED(com.Result()));
    TApplication application;
    TTextToSpeech host(nullptr);  // raises if the engine is not registered
    std::vector<std::string> events;
    std::vector<TObject*> senders;
    host.OnSpeakingStarted = [&](TObject* s) { events.push_back("started"); senders.push_back(s); };
    host.OnSpeakingDone = [&](TObject* s) { events.push_back("done"); senders.push_back(s); };
    using Events = std::vector<std::string>;

    EXPECT_EQ(host.SpeakingFlag(), 0);
    host.SpeakText(LongText);
    EXPECT_TRUE(events.empty()) << "SpeakText returns before speech is heard";
    ASSERT_TRUE(PumpUntil([&] { return host.SpeakingFlag() != 0; }));
    EXPECT_EQ(events, Events{"started"});

    host.PauseAudio();
    EXPECT_EQ(host.SpeakingFlag(), 0);
    host.ResumeAudio();
    EXPECT_TRUE(PumpUntil([&] { return host.SpeakingFlag() != 0; }));

    host.PauseAudio();
    host.StopSpeech();  // also ends paused speech
    ASSERT_TRUE(PumpUntil([&] { return events.size() == 2; }));
    EXPECT_EQ(events, (Events{"started", "done"}));
    EXPECT_EQ(host.SpeakingFlag(), 0);

    // Not left paused: the next text is heard through to its end.
    host.SpeakText(L"Quorvel Lirrato");
    ASSERT_TRUE(PumpUntil([&] { return events.size() == 4; }, 30000));
    EXPECT_EQ(events, (Events{"started", "done", "started", "done"}));
    EXPECT_EQ(senders, std::vector<TObject*>(4, &host));
}

}  // namespace
}  // namespace speech_host_test
