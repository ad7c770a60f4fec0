// The engine's notifications 4 and 5 become OnSpeakingStarted and OnSpeakingDone, and the word
// heard (100) OnWordHeard, whenever and however they arrive; an exception from a handler ends
// in the error box, not in COM.
#include <vector>

#include "HostFixture.h"
#include "MessageBoxWatcher.h"
#include "Wait.h"

namespace speech_host_test {
namespace {

using tts_double::Delivery;

// Records which event was raised, with which sender.
struct EventLog {
    std::vector<std::pair<const char*, TObject*>> Raised;
    void Connect(TTextToSpeech& host) {
        host.OnSpeakingStarted = [this](TObject* s) { Raised.emplace_back("started", s); };
        host.OnSpeakingDone = [this](TObject* s) { Raised.emplace_back("done", s); };
    }
};

TEST_F(HostTest, EachDispatchIdRaisesItsEventWithTheHostAsSender) {
    struct Case {
        DISPID Id;
        const char* Event;  // null: nothing raised
    };
    // 100 without its three numbers is no word and raises nothing.
    const Case cases[] = {{4, "started"}, {5, "done"}, {1, nullptr}, {2, nullptr},
                          {3, nullptr},   {6, nullptr}, {7, nullptr}, {100, nullptr}};
    auto host = Create();
    EventLog log;
    log.Connect(*host);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Id);
        log.Raised.clear();
        FEngine.Fire(c.Id);
        if (c.Event) {
            ASSERT_EQ(log.Raised.size(), 1u);
            EXPECT_STREQ(log.Raised[0].first, c.Event);
            EXPECT_EQ(log.Raised[0].second, host.get());
        } else {
            EXPECT_TRUE(log.Raised.empty());
        }
    }
}

TEST_F(HostTest, NotificationWithoutHandlerIsHarmless) {
    testing_support::MessageBoxWatcher boxes(AppTitle);
    auto host = Create();
    FEngine.FireSpeakingStarted();
    FEngine.FireSpeakingDone();
    host->StopSpeech();
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_EQ(FEngine.ConnectedSinks(), 1) << "the host still listens";
    // A handler set afterwards hears the next notification.
    EventLog log;
    log.Connect(*host);
    FEngine.FireSpeakingDone();
    ASSERT_EQ(log.Raised.size(), 1u);
    EXPECT_STREQ(log.Raised[0].first, "done");
}

TEST_F(HostTest, NotificationNestedInACallArrivesBeforeTheCallReturns) {
    auto host = Create();
    FEngine.FireOn("StopSpeech", tts::DISPID_SpeakingDone, Delivery::Nested);
    bool inStop = false;
    std::vector<bool> raisedInsideStop;
    host->OnSpeakingDone = [&](TObject*) {
        raisedInsideStop.push_back(inStop);
        // Handlers call the engine again from inside the notification.
        host->SpeakText(L"next");
    };
    inStop = true;
    host->StopSpeech();
    inStop = false;
    EXPECT_EQ(raisedInsideStop, std::vector<bool>{true});
    EXPECT_EQ(FEngine.SpokenTexts(), std::vector<std::wstring>{L"next"});
}

TEST_F(HostTest, NotificationFromTheMessageLoopArrivesAfterTheCallReturned) {
    auto host = Create();
    FEngine.FireOn("SpeakText", tts::DISPID_SpeakingStarted, Delivery::Posted);
    FEngine.FireOn("SpeakText", tts::DISPID_SpeakingDone, Delivery::Posted);
    EventLog log;
    log.Connect(*host);
    host->SpeakText(L"Quorvel Lirrato");
    EXPECT_TRUE(log.Raised.empty());
    ASSERT_TRUE(testing_support::PumpUntil([&] { return log.Raised.size() == 2; }));
    EXPECT_STREQ(log.Raised[0].first, "started");
    EXPECT_STREQ(log.Raised[1].first, "done");
}

TEST_F(HostTest, HandlerExceptionShowsTheErrorBoxAndStaysOutOfTheEngine) {
    testing_support::MessageBoxWatcher boxes(AppTitle);
    auto host = Create();
    host->OnSpeakingDone = [](TObject*) { throw Exception("Handler failed"); };
    int started = 0;
    host->OnSpeakingStarted = [&](TObject*) { ++started; };

    FEngine.FireSpeakingDone();  // from the engine directly
    FEngine.FireOn("StopSpeech", tts::DISPID_SpeakingDone, Delivery::Nested);
    EXPECT_NO_THROW(host->StopSpeech());  // nested in a call

    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"Handler failed.", "Handler failed."}));
    FEngine.FireSpeakingStarted();
    EXPECT_EQ(started, 1);
}

struct Word {
    TObject* Sender;
    int TextNumber, Position, Length;
    bool operator==(const Word&) const = default;
};

TEST_F(HostTest, TheHostAsksForWordsAndRaisesEachWithItsTextNumberPositionAndLength) {
    auto host = Create();
    EXPECT_EQ(FEngine.WordSinks(), 1) << "the sink answers for IID_WordHeardWanted";
    std::vector<Word> words;
    host->OnWordHeard = [&](TObject* s, int n, int p, int l) { words.push_back({s, n, p, l}); };
    FEngine.FireWordHeard(1, 0, 7);
    FEngine.FireWordHeard(3, 120000, 2);
    EXPECT_EQ(words, (std::vector<Word>{{host.get(), 1, 0, 7}, {host.get(), 3, 120000, 2}}));
    // The words raise neither of the other events, nor they a word.
    EventLog log;
    log.Connect(*host);
    FEngine.FireWordHeard(1, 1, 1);
    FEngine.FireSpeakingStarted();
    EXPECT_EQ(log.Raised.size(), 1u);
    EXPECT_EQ(words.size(), 3u);
}

TEST_F(HostTest, SpeakTextNumbersItsTextsAsTheControlCountsItsCallsFailedOnesToo) {
    auto host = Create();
    EXPECT_EQ(host->SpeakText(L"one"), 1);
    EXPECT_EQ(host->SpeakText(L"two"), 2);
    FEngine.Fail("SpeakText", E_FAIL, L"No voice");
    EXPECT_THROW(host->SpeakText(L"three"), Exception);
    FEngine.ClearScript();
    EXPECT_EQ(host->SpeakText(L"four"), 4);
    EXPECT_EQ(FEngine.SpeakTextCount(), 4);
}

TEST_F(HostTest, AWordWithoutHandlerIsHarmless) {
    testing_support::MessageBoxWatcher boxes(AppTitle);
    auto host = Create();
    FEngine.FireWordHeard(1, 0, 3);
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_EQ(FEngine.ConnectedSinks(), 1);
}

}  // namespace
}  // namespace speech_host_test
