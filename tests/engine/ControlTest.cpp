// The registered control, reached as a host reaches it: by class id, through COM.
#include "ErrorInfo.h"
#include "SoundServer.h"
#include "Wait.h"
#include "WordCheck.h"
#include "speech/TtsContract.h"

#include <gtest/gtest.h>
#include <ocidl.h>
#include <olectl.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using testing_support::PumpUntil;
using testing_support::SinkQuiet;

// An event sink that notes each event's dispid and the thread it came on.
class TSink : public IDispatch {
public:
    std::vector<DISPID> Events;
    std::vector<DWORD> Threads;
    std::vector<DWORD> Ticks;  // when each arrived
    // Called from Invoke after the event has been stored, so a handler finds its own event at the
    // back of Events and may call the control again from there.
    std::function<void(DISPID)> OnEvent;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        // IID_WordHeardWanted is not in this list: refusing it marks a sink as not interested in
        // words, while TWordSink below accepts it.
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == tts::DIID_TextToSpeechEvents) {
            *out = this;
            // The pointer handed out carries a reference that the receiver must release. TearDown
            // relies on this balance when it expects the count to be back at zero.
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++FRefs; }
    // The count never deletes the object. It is kept as evidence of who still holds the sink, read
    // through Refs().
    ULONG STDMETHODCALLTYPE Release() override { return --FRefs; }  // lives on the test's stack
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override { *n = 0; return S_OK; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        // Started and done carry no arguments, so a word event, which carries three, would fail
        // the test here.
        EXPECT_EQ(params->cArgs, 0u);
        Events.push_back(id);
        Threads.push_back(GetCurrentThreadId());
        Ticks.push_back(GetTickCount());
        // Stays the last step: events that the handler causes are then stored after this one, and
        // the lists keep the true order of nested calls.
        if (OnEvent) OnEvent(id);
        return S_OK;
    }
    ULONG Refs() const { return FRefs; }

private:
    ULONG FRefs = 0;
};

// A sink that asks for words: it notes each event, a word's call number and span with it.
class TWordSink : public IDispatch {
public:
    struct TEvent {
        DISPID Id;
        // Call is the number of the SpeakText call, counted from 1; Position and Length are the
        // word's place in that call's text. All three stay 0 for events other than words.
        LONG Call, Position, Length;
        DWORD Thread;
    };
    std::vector<TEvent> Events;
    std::function<void(const TEvent&)> OnEvent;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == tts::DIID_TextToSpeechEvents ||
            iid == tts::IID_WordHeardWanted) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++FRefs; }
    ULONG STDMETHODCALLTYPE Release() override { return --FRefs; }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override { *n = 0; return S_OK; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        TEvent e{id, 0, 0, 0, GetCurrentThreadId()};
        if (id == tts::DISPID_WordHeard) {
            EXPECT_EQ(params->cArgs, 3u);
            // Returns before the reads below, which would otherwise run past the end of a shorter
            // argument array.
            if (params->cArgs != 3) return DISP_E_BADPARAMCOUNT;
            for (UINT i = 0; i < 3; ++i) EXPECT_EQ(V_VT(&params->rgvarg[i]), VT_I4);
            // DISPPARAMS holds arguments last to first. A word of call 2 at position 4 with length
            // 5 arrives as rgvarg {5, 4, 2}, so the call number sits at index 2.
            e.Call = V_I4(&params->rgvarg[2]);
            e.Position = V_I4(&params->rgvarg[1]);
            e.Length = V_I4(&params->rgvarg[0]);
        } else {
            EXPECT_EQ(params->cArgs, 0u);
        }
        Events.push_back(e);
        // The handler gets the local e, not the stored element: a handler that stops or starts
        // speech can bring nested events, and Events may then move its elements to new memory.
        if (OnEvent) OnEvent(e);
        return S_OK;
    }
    // The spans of the words of call `call`.
    std::vector<word_check::TSpan> WordsOf(LONG call) const {
        // Keeps the order of arrival, which is the order in which the words were told, and leaves
        // out started, done and the words of other calls.
        std::vector<word_check::TSpan> spans;
        for (const auto& e : Events)
            if (e.Id == tts::DISPID_WordHeard && e.Call == call)
                spans.push_back({static_cast<std::size_t>(e.Position), static_cast<std::size_t>(e.Length)});
        return spans;
    }
    ULONG Refs() const { return FRefs; }

private:
    ULONG FRefs = 0;
};

// A memory stream holding `count` bytes, positioned at its start.
IStream* MakeStream(const BYTE* bytes, ULONG count) {
    // Returns null when the stream cannot be made; otherwise the caller owns the one reference.
    // The TRUE passed on creation ties the memory to the stream, so the last Release frees both.
    IStream* stream = nullptr;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream))) return nullptr;
    ULONG written = 0;
    // With a count of 0 nothing is written and bytes may be null, which gives an empty stream to
    // save into.
    if (count) stream->Write(bytes, count, &written);
    LARGE_INTEGER zero{};
    // Writing leaves the position behind the last byte; without this seek a reader would find
    // nothing.
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    return stream;
}

// Owns one BSTR for the length of a call. Copying is ruled out because two owners would free the
// same string. The length is passed explicitly, so zero characters inside the text, as random
// noise can contain, do not cut it short.
class Bstr {
public:
    explicit Bstr(const std::u16string& s)
        : FText(SysAllocStringLen(reinterpret_cast<const OLECHAR*>(s.data()), static_cast<UINT>(s.size()))) {}
    ~Bstr() { SysFreeString(FText); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    // Lends the string without giving it up: the pointer is valid only as long as this object
    // lives.
    operator BSTR() const { return FText; }

private:
    BSTR FText;
};

// Gives each test a fresh control with its stored data loaded and FSink connected, on a
// single-threaded apartment. Tests drive the control through FTts, let time pass with the wait
// helpers, and compare what the sinks recorded. The sinks are members of the fixture, so they
// still exist when TearDown reads their counts after the control's release.
class Control : public ::testing::Test {
protected:
    void SetUp() override {
        // Asks for S_OK exactly. S_FALSE would mean that COM was already initialized on this
        // thread, so some earlier CoInitializeEx had not been matched.
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
        ASSERT_EQ(CoCreateInstance(tts::CLSID_TextToSpeech, nullptr, CLSCTX_INPROC_SERVER, tts::IID_ITextToSpeech,
                                   reinterpret_cast<void**>(&FTts)),
                  S_OK)
            << "is the engine registered?";
        IPersistStreamInit* persist = nullptr;
        ASSERT_EQ(FTts->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&persist)), S_OK);
        IStream* stream = MakeStream(tts::ControlData, sizeof tts::ControlData);
        EXPECT_EQ(persist->Load(stream), S_OK);
        stream->Release();
        persist->Release();

        IConnectionPointContainer* container = nullptr;
        ASSERT_EQ(FTts->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)), S_OK);
        // The connection point is kept for the whole test, because Unadvise has to go to the
        // object that gave the cookie. It holds its own reference, so the container can be
        // released at once.
        ASSERT_EQ(container->FindConnectionPoint(tts::DIID_TextToSpeechEvents, &FPoint), S_OK);
        container->Release();
        ASSERT_EQ(FPoint->Advise(&FSink, &FCookie), S_OK);
        ASSERT_NE(FCookie, 0u);
    }
    // Runs even when an assertion in SetUp failed half way, hence the null checks. The order
    // matters: sinks are disconnected while the point is still held, their counts are read after
    // the control is released, and COM is closed last, when no interface pointer is left.
    void TearDown() override {
        if (FPoint) UnadviseWordSink();
        if (FPoint) {
            EXPECT_EQ(FPoint->Unadvise(FCookie), S_OK);
            FPoint->Release();
        }
        if (FTts) FTts->Release();
        EXPECT_EQ(FSink.Refs(), 0u) << "the control let go of its sink";
        EXPECT_EQ(FWords.Refs(), 0u) << "the control let go of its word sink";
        CoUninitialize();
    }

    // Reads the property through Invoke, as a late-bound host would. The tests expect 0 when idle
    // and also while paused, and a nonzero value while speech is being heard.
    LONG Flag() {
        DISPPARAMS none{};
        VARIANT result;
        VariantInit(&result);
        EXPECT_EQ(FTts->Invoke(tts::DISPID_SpeakingFlag, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                               &result, nullptr, nullptr),
                  S_OK);
        EXPECT_EQ(V_VT(&result), VT_I4);
        return V_I4(&result);
    }
    // The temporary Bstr lives until the end of the full expression, so the string is valid for
    // the whole SpeakText call and is freed right after it.
    HRESULT Speak(const std::u16string& text) { return FTts->SpeakText(Bstr(text)); }
    // n is the total since the last ClearEvents, not the number of further events. Tests also use
    // it to show that nothing comes: with two events in, waiting for a third must use up the limit
    // and return false.
    bool WaitForEvents(std::size_t n, DWORD limitMs = 30000) {
        return PumpUntil([&] { return FSink.Events.size() >= n; }, limitMs);
    }
    // Everything handed to the device so far has been heard or thrown away: from here on,
    // a late event could only come from the engine itself.
    bool WaitUntilQuiet() {
        const bool quiet = PumpUntil([] { return SinkQuiet(); }, 60000);
        // Silence at the device does not mean the last notifications were delivered; pumping once
        // more lets those already waiting reach the sinks before the caller looks.
        testing_support::PumpMessages();
        return quiet;
    }
    // Threads is not emptied, so its entries line up with Events and Ticks only in a test that has
    // not called this.
    void ClearEvents() {
        FSink.Events.clear();
        FSink.Ticks.clear();
    }
    using Events = std::vector<DISPID>;
    static constexpr DISPID Started = tts::DISPID_SpeakingStarted;
    static constexpr DISPID Done = tts::DISPID_SpeakingDone;
    static constexpr char16_t Long[] =
        u"This is a long text that keeps the engine busy for a good while, so that the test can act on "
        u"it while it is still being heard, and then it goes on for another sentence just to be sure.";

    // Connects the sink that asks for words, for the rest of the test.
    void AdviseWordSink() {
        // This is a second connection on the same point, next to FSink's, so both sinks hear the
        // same speech and their records can be compared.
        ASSERT_EQ(FPoint->Advise(&FWords, &FWordsCookie), S_OK);
    }
    void UnadviseWordSink() {
        // A cookie of 0 stands for not connected. Setting it back to 0 keeps the call from
        // TearDown from disconnecting a second time when a test has already done so.
        if (FWordsCookie) EXPECT_EQ(FPoint->Unadvise(FWordsCookie), S_OK);
        FWordsCookie = 0;
    }
    // Counts in the word sink's record, so it stays 0 unless AdviseWordSink was called.
    std::size_t DoneCount() const {
        return std::count_if(FWords.Events.begin(), FWords.Events.end(), [](const auto& e) { return e.Id == Done; });
    }
    TWordSink FWords;
    DWORD FWordsCookie = 0;

    tts::ITextToSpeech* FTts = nullptr;
    IConnectionPoint* FPoint = nullptr;
    TSink FSink;
    DWORD FCookie = 0;
};

TEST_F(Control, SpeaksWithStartedThenDoneOnTheCallingThreadAndTheFlagFollows) {
    EXPECT_EQ(Flag(), 0);
    ASSERT_EQ(Speak(u"Quorvel Lirrato says hello."), S_OK);
    // Started arrives while messages are pumped, so before the first wait there can be nothing in
    // the list.
    EXPECT_TRUE(FSink.Events.empty()) << "SpeakText returns before speech has even begun";
    ASSERT_TRUE(WaitForEvents(1));
    EXPECT_EQ(FSink.Events, Events{Started});
    EXPECT_NE(Flag(), 0);
    ASSERT_TRUE(WaitForEvents(2));
    EXPECT_EQ(FSink.Events, (Events{Started, Done}));
    EXPECT_EQ(Flag(), 0);
    for (const DWORD t : FSink.Threads) EXPECT_EQ(t, GetCurrentThreadId());
}

// The fixture's sink does not ask for words: it is never called with their dispid (it fails the
// test if called with arguments) while the one that asks hears each word of its call.
TEST_F(Control, WordsGoOnlyToASinkThatAsksWithTheNumberOfTheirCallOnTheControlsThread) {
    TWordSink& words = FWords;
    AdviseWordSink();
    // The empty text still uses up a number, which is why the words of the next text must carry 2.
    // Both calls together give one started and one done, since the second text is queued before
    // the first has been dealt with.
    ASSERT_EQ(Speak(u""), S_OK);  // call 1, with nothing to say
    const std::u16string text = u"Two calls: this is the second one, with 12 words and a line\r\nbreak.";
    ASSERT_EQ(Speak(text), S_OK);  // call 2
    ASSERT_TRUE(WaitForEvents(2));
    // FSink having its done does not prove that the other sink was told yet, so the word sink is
    // waited for separately.
    ASSERT_TRUE(PumpUntil([&] { return !words.Events.empty() && words.Events.back().Id == Done; }));
    EXPECT_EQ(FSink.Events, (Events{Started, Done}));
    EXPECT_EQ(word_check::Check(text, words.WordsOf(2), true), "");
    EXPECT_EQ(words.Events.front().Id, Started) << "words come between started and done";
    for (const auto& e : words.Events) {
        EXPECT_TRUE(e.Id != tts::DISPID_WordHeard || e.Call == 2) << e.Call;
        EXPECT_EQ(e.Thread, GetCurrentThreadId());
    }
}

// A copy read while a word is heard: StopSpeech and SpeakText from inside the word's event.
// Nothing of the old text is told after the stop; the new text is told whole.
TEST_F(Control, ANewTextMidWordTellsNothingOfTheOldOneAfterTheStop) {
    TWordSink& words = FWords;
    AdviseWordSink();
    const std::u16string first = Long, second = u"A new text, copied while the old one was heard.";
    std::size_t stoppedAt = 0;
    words.OnEvent = [&](const TWordSink::TEvent& e) {
        // Lets the stop happen once, inside the third word of call 1. The event is stored before
        // this handler runs, so the third word already counts here, and exactly three words of the
        // first text are expected at the end.
        if (e.Id != tts::DISPID_WordHeard || stoppedAt != 0 || words.WordsOf(1).size() < 3) return;
        // Done comes nested in this call and enters the handler again while stoppedAt is still 0;
        // the test of the event's kind is what sends it back.
        EXPECT_EQ(FTts->StopSpeech(), S_OK);
        // Taken after the stop, so the nested done is included. Started, three words and done make
        // 5, and the check below begins at index 5, with the first event of the new speech.
        stoppedAt = words.Events.size();
        EXPECT_EQ(Speak(second), S_OK);
    };
    ASSERT_EQ(Speak(first), S_OK);
    // Done of the stopped speech (nested in the stop), then of the new one.
    ASSERT_TRUE(PumpUntil([&] { return DoneCount() == 2; }, 60000));
    for (std::size_t k = stoppedAt; k < words.Events.size(); ++k)
        EXPECT_TRUE(words.Events[k].Id != tts::DISPID_WordHeard || words.Events[k].Call == 2) << k;
    // The last argument is false for a text that was cut off and true for one that was told to its
    // end.
    EXPECT_EQ(word_check::Check(first, words.WordsOf(1), false), "");
    EXPECT_EQ(words.WordsOf(1).size(), 3u);
    EXPECT_EQ(word_check::Check(second, words.WordsOf(2), true), "");
}

TEST_F(Control, TextHandedWhileSpeakingIsSpokenAfterItInTheSameSpeech) {
    const std::u16string sentence = u"One sentence to be timed.";
    // Once to open the device, then once timed, as the three below are, on an open device.
    for (int i = 0; i < 2; ++i) {
        // Clearing in each round makes Ticks[0] and Ticks[1] the started and done of the second
        // round, the one that is timed.
        ClearEvents();
        ASSERT_EQ(Speak(sentence), S_OK);
        ASSERT_TRUE(WaitForEvents(2));
    }
    // Unsigned subtraction gives the right span even if the tick counter wraps between the two
    // events.
    const DWORD oneTook = FSink.Ticks[1] - FSink.Ticks[0];
    ClearEvents();
    ASSERT_EQ(Speak(sentence), S_OK);
    ASSERT_EQ(Speak(sentence), S_OK);
    ASSERT_EQ(Speak(sentence), S_OK);
    ASSERT_TRUE(WaitForEvents(2));
    // Waiting for silence gives a second started and done the time to show up, if the queued texts
    // were treated as speeches of their own.
    ASSERT_TRUE(WaitUntilQuiet());
    EXPECT_EQ(FSink.Events, (Events{Started, Done}));
    // If one takes 1200 ms, the limit is 1200 * 5 / 2 = 3000 ms: two sentences, at about 2400,
    // stay below it and three, at 3600 or more, pass.
    const DWORD threeTook = FSink.Ticks[1] - FSink.Ticks[0];
    // Three times one, and a pause before each of the two queued: far more than twice one.
    EXPECT_GT(threeTook, oneTook * 5 / 2) << "one took " << oneTook << " ms, three " << threeTook << " ms";
}

TEST_F(Control, StopWhileSpeakingTellsDoneInsideTheCallAndNothingMore) {
    ASSERT_EQ(Speak(Long), S_OK);
    ASSERT_TRUE(WaitForEvents(1));
    ASSERT_EQ(FTts->StopSpeech(), S_OK);
    EXPECT_EQ(FSink.Events, (Events{Started, Done})) << "done is told nested in StopSpeech";
    EXPECT_EQ(Flag(), 0);
    ASSERT_TRUE(WaitUntilQuiet());
    EXPECT_FALSE(WaitForEvents(3, 2000)) << "no late news of the stopped speech";
    // A stop with nothing to stop succeeds and must not add a second done.
    ASSERT_EQ(FTts->StopSpeech(), S_OK);
    EXPECT_EQ(FSink.Events.size(), 2u) << "stopping when idle tells nothing";
}

TEST_F(Control, StopWhilePausedEndsTheSpeechAndTheNextTextIsHeard) {
    ASSERT_EQ(Speak(Long), S_OK);
    ASSERT_TRUE(WaitForEvents(1));
    ASSERT_EQ(FTts->PauseAudio(), S_OK);
    // The flag drops with the pause although done has not been told, so a flag of 0 does not by
    // itself mean that the speech has ended.
    EXPECT_EQ(Flag(), 0);
    ASSERT_EQ(FTts->StopSpeech(), S_OK);
    EXPECT_EQ(FSink.Events, (Events{Started, Done}));
    // Spoken without ResumeAudio: the stop has to end the pause as well, or this text would never
    // be heard.
    ASSERT_EQ(Speak(u"Heard again."), S_OK);
    ASSERT_TRUE(WaitForEvents(4));
    EXPECT_EQ(FSink.Events, (Events{Started, Done, Started, Done}));
}

TEST_F(Control, PauseHoldsTheSpeechAndResumeLetsItFinish) {
    ASSERT_EQ(Speak(u"Short words to pause."), S_OK);
    ASSERT_TRUE(WaitForEvents(1));
    ASSERT_EQ(FTts->PauseAudio(), S_OK);
    EXPECT_EQ(Flag(), 0);
    // Sound already handed to the device may still run out after the pause. The wait for a done
    // that must not come starts only once that is over.
    ASSERT_TRUE(WaitUntilQuiet());
    // Far longer than the text takes to say: a paused speech does not end.
    EXPECT_FALSE(WaitForEvents(2, 4000));
    ASSERT_EQ(FTts->ResumeAudio(), S_OK);
    EXPECT_NE(Flag(), 0);
    ASSERT_TRUE(WaitForEvents(2));
    EXPECT_EQ(FSink.Events, (Events{Started, Done}));
}

TEST_F(Control, AStopFromInsideTheStartedEventIsSafe) {
    // The handler also sees the done that its own stop causes and ignores it. Started is stored
    // first, then done from inside the stop, so the expected order is the same as for a stop from
    // outside.
    FSink.OnEvent = [&](DISPID id) {
        if (id == Started) {
            EXPECT_EQ(FTts->StopSpeech(), S_OK);
        }
    };
    ASSERT_EQ(Speak(Long), S_OK);
    ASSERT_TRUE(WaitForEvents(2));
    EXPECT_EQ(FSink.Events, (Events{Started, Done}));
    ASSERT_TRUE(WaitUntilQuiet());
    EXPECT_FALSE(WaitForEvents(3, 1500));
}

TEST_F(Control, AnyTextIsTakenAndTheControlStillSpeaksAfterwards) {
    // The fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::u16string noise(100000, u' ');
    // The cast keeps the low 16 bits, so any UTF-16 unit can occur, zero and unpaired surrogates
    // included.
    for (auto& c : noise) c = static_cast<char16_t>(random());
    // Grown until it has 10 * 1000 * 1000 / 2 = 5,000,000 units, which at two bytes each are 10
    // MB.
    std::u16string huge;
    while (huge.size() < 10 * 1000 * 1000 / 2) huge += u"Lorem ipsum dolor sit amet, consectetur adipiscing elit. ";
    struct {
        const char* Name;
        std::u16string Text;
        // True when the text holds something to say. Such a case is stopped as soon as it has
        // started, because hearing 10 MB to the end would take far too long.
        bool Heard;
    } cases[] = {
        {"binary noise", noise, true},
        {"10 MB", huge, true},
        {"blanks only", std::u16string(100000, u' '), false},
        {"broken surrogates", std::u16string(1000, char16_t(0xDC01)), false},
        {"punctuation only", u"... ,,, !!! ???", false},
        {"emoji only", u"\U0001F600\U0001F389 \U0001F44D", false},
        {"Georgian", u"\u10d2\u10d0\u10db\u10d0\u10e0\u10ef\u10dd\u10d1\u10d0, \u10e0\u10dd\u10d2\u10dd\u10e0 \u10ee\u10d0\u10e0?", false},
        {"Chinese", u"\u4eca\u5929\u5929\u6c14\u5f88\u597d\u3002", false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ClearEvents();
        ASSERT_EQ(Speak(c.Text), S_OK);
        if (c.Heard) {
            ASSERT_TRUE(WaitForEvents(1));
            EXPECT_EQ(FTts->StopSpeech(), S_OK);
        } else {
            // Nothing to say: its turn still starts and ends, with no sound between.
            ASSERT_TRUE(WaitForEvents(2));
            EXPECT_EQ(Flag(), 0);
        }
        // Both ways lead to the same pair: done comes from the stop in one case and from the end
        // of the turn in the other.
        EXPECT_EQ(FSink.Events, (Events{Started, Done}));
        ASSERT_EQ(Speak(u"Still here."), S_OK);
        // The first text's done is in already: wait for the one of "Still here.".
        ASSERT_TRUE(PumpUntil([&] { return FSink.Events.size() >= 4 && FSink.Events.back() == Done && Flag() == 0; }));
        // Once all is heard, every event is in.
        ASSERT_TRUE(WaitUntilQuiet());
        // With exactly these four events in the list, the last two ticks are the start and end of
        // the second speech, which the duration check below depends on.
        ASSERT_EQ(FSink.Events, (Events{Started, Done, Started, Done}));
        // The last speech is "Still here.", which takes most of a second to say.
        EXPECT_GT(FSink.Ticks.back() - FSink.Ticks[FSink.Ticks.size() - 2], 300u);
    }
    EXPECT_EQ(FTts->SpeakText(nullptr), S_OK) << "a null text is the empty text";
}

TEST_F(Control, DispatchKnowsTheFlagAndTheMethodsByName) {
    struct {
        const wchar_t* Name;
        bool Known;
    } names[] = {{L"SpeakingFlag", true}, {L"speakingflag", true}, {L"SpeakText", true}, {L"StopSpeech", true},
                 {L"PauseAudio", true},   {L"ResumeAudio", true},  {L"Volume", false}};
    for (const auto& n : names) {
        DISPID id = 0;
        LPOLESTR name = const_cast<LPOLESTR>(n.Name);
        EXPECT_EQ(FTts->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id),
                  n.Known ? S_OK : DISP_E_UNKNOWNNAME);
        // Holds only for the spelling with capitals; the lower-case entry above shows that the
        // lookup ignores case.
        if (std::wstring(n.Name) == L"SpeakingFlag") {
            EXPECT_EQ(id, tts::DISPID_SpeakingFlag);
        }
    }
    // SpeakText and StopSpeech by dispatch act like their slots.
    DISPID speak = 0, stop = 0;
    LPOLESTR speakName = const_cast<LPOLESTR>(L"SpeakText"), stopName = const_cast<LPOLESTR>(L"StopSpeech");
    FTts->GetIDsOfNames(IID_NULL, &speakName, 1, LOCALE_USER_DEFAULT, &speak);
    FTts->GetIDsOfNames(IID_NULL, &stopName, 1, LOCALE_USER_DEFAULT, &stop);
    VARIANT arg;
    VariantInit(&arg);
    V_VT(&arg) = VT_BSTR;
    V_BSTR(&arg) = SysAllocString(L"By dispatch, this is said for a while.");
    // The initializers are the arguments, the ids of named arguments, the number of arguments and
    // the number of named ones.
    DISPPARAMS one{&arg, nullptr, 1, 0}, none{};
    EXPECT_EQ(FTts->Invoke(speak, IID_NULL, 0, DISPATCH_METHOD, &one, nullptr, nullptr, nullptr), S_OK);
    // Frees the string before the speech has started, so the control must speak from what it took
    // during the call and not from the caller's memory.
    VariantClear(&arg);
    ASSERT_TRUE(WaitForEvents(1));
    EXPECT_EQ(FTts->Invoke(stop, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(FSink.Events, (Events{Started, Done}));
    EXPECT_EQ(FTts->Invoke(999, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), DISP_E_MEMBERNOTFOUND);
    // Slots without a meaning here say so.
    EXPECT_EQ(FTts->Slot7(), E_NOTIMPL);
    EXPECT_EQ(FTts->Slot8(), E_NOTIMPL);
    EXPECT_EQ(FTts->Slot11(), E_NOTIMPL);
}

TEST_F(Control, StoredBytesRoundTripAndShortDataFailsWithAReason) {
    IPersistStreamInit* persist = nullptr;
    ASSERT_EQ(FTts->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&persist)), S_OK);
    const BYTE other[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    IStream* in = MakeStream(other, sizeof other);
    EXPECT_EQ(persist->Load(in), S_OK);
    in->Release();
    IStream* out = MakeStream(nullptr, 0);
    EXPECT_EQ(persist->Save(out, TRUE), S_OK);
    LARGE_INTEGER zero{};
    // Save leaves the position behind what it wrote, so the stream is rewound before it is read
    // back.
    out->Seek(zero, STREAM_SEEK_SET, nullptr);
    // Larger than the 12 bytes expected, so that a Save writing too much shows up in the count
    // read.
    BYTE saved[16] = {};
    ULONG read = 0;
    out->Read(saved, sizeof saved, &read);
    out->Release();
    EXPECT_EQ(read, 12u);
    EXPECT_EQ(std::memcmp(saved, other, 12), 0);

    IStream* shortStream = MakeStream(other, 5);
    EXPECT_TRUE(FAILED(persist->Load(shortStream)));
    // The reason is read directly after the failing call, because a later COM call on this thread
    // may replace or clear the error object.
    EXPECT_EQ(ErrorDescription(), L"The control's stored data is incomplete");
    shortStream->Release();
    persist->Release();
}

TEST_F(Control, ConnectionFailuresAreReportedWithAReason) {
    IConnectionPointContainer* container = nullptr;
    ASSERT_EQ(FTts->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)), S_OK);
    IConnectionPoint* other = nullptr;
    EXPECT_EQ(container->FindConnectionPoint(IID_IDispatch, &other), CONNECT_E_NOCONNECTION);
    EXPECT_FALSE(ErrorDescription().empty());
    container->Release();
    // Uses a number that Advise did not give out in this test. The refusal must leave the real
    // connection alone, which TearDown confirms when it ends that one with S_OK.
    EXPECT_EQ(FPoint->Unadvise(FCookie + 1000), CONNECT_E_NOCONNECTION);
    EXPECT_FALSE(ErrorDescription().empty());
    // The connection point says so itself, as the control does, so a host looks for the reason.
    for (IUnknown* object : {static_cast<IUnknown*>(FTts), static_cast<IUnknown*>(FPoint)}) {
        ISupportErrorInfo* support = nullptr;
        ASSERT_EQ(object->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&support)), S_OK);
        for (const IID* iid : {&tts::IID_ITextToSpeech, &IID_IConnectionPoint, &IID_IConnectionPointContainer})
            EXPECT_EQ(support->InterfaceSupportsErrorInfo(*iid), S_OK);
        // The answer must tell interfaces apart: an unrelated one gets S_FALSE, not a blanket yes.
        EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IStream), S_FALSE);
        IUnknown* back = nullptr;  // one object whichever interface it is reached by
        ASSERT_EQ(support->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&back)), S_OK);
        IUnknown* identity = nullptr;
        ASSERT_EQ(object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
        EXPECT_EQ(back, identity);
        back->Release();
        identity->Release();
        support->Release();
    }
}

TEST_F(Control, TheContainerEnumeratesItsOneConnectionPoint) {
    IConnectionPointContainer* container = nullptr;
    ASSERT_EQ(FTts->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)), S_OK);
    IEnumConnectionPoints* points = nullptr;
    ASSERT_EQ(container->EnumConnectionPoints(&points), S_OK);
    container->Release();
    ASSERT_NE(points, nullptr);

    IConnectionPoint* got[2] = {};
    // Starts with a value that cannot be right, so the checks below prove that Next wrote the
    // count.
    ULONG fetched = 9;
    // Two are asked for and one exists: S_FALSE reports the shortfall, yet the one delivered is
    // valid and has to be released.
    EXPECT_EQ(points->Next(2, got, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 1u);
    EXPECT_EQ(got[0], FPoint);
    got[0]->Release();
    EXPECT_EQ(points->Next(1, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);

    EXPECT_EQ(points->Reset(), S_OK);
    // The first skip passes the only element and succeeds; the second has nothing left to pass.
    EXPECT_EQ(points->Skip(1), S_OK);
    EXPECT_EQ(points->Skip(1), S_FALSE);
    // A clone takes over the current position, so without this reset the copy would start at the
    // end and deliver nothing.
    EXPECT_EQ(points->Reset(), S_OK);
    IEnumConnectionPoints* copy = nullptr;
    ASSERT_EQ(points->Clone(&copy), S_OK);
    // The original goes first, which shows that the copy stands on its own.
    points->Release();
    got[0] = nullptr;
    // The count may be left null only because a single element is asked for.
    EXPECT_EQ(copy->Next(1, got, nullptr), S_OK);
    EXPECT_EQ(got[0], FPoint);
    if (got[0]) got[0]->Release();
    copy->Release();
}

TEST_F(Control, DispatchRefusesAnInterfaceOrNamedArguments) {
    DISPID speak = DISPID_UNKNOWN;
    LPOLESTR name = const_cast<LPOLESTR>(L"SpeakText");
    ASSERT_EQ(FTts->GetIDsOfNames(IID_NULL, &name, 1, 0, &speak), S_OK);
    VARIANT arg;
    VariantInit(&arg);
    V_VT(&arg) = VT_BSTR;
    V_BSTR(&arg) = SysAllocString(L"Never spoken.");
    DISPID named = 0;
    struct TCase {
        DISPID Id;
        WORD Flags;
        // A reference member, so it must be given an id that outlives the array; the ids in the
        // table are global constants.
        REFIID Iid;
        UINT NamedArgs;
        HRESULT Expected;
    };
    const TCase cases[] = {
        {speak, DISPATCH_METHOD, tts::IID_ITextToSpeech, 0, DISP_E_UNKNOWNINTERFACE},
        {tts::DISPID_SpeakingFlag, DISPATCH_PROPERTYGET, IID_IDispatch, 0, DISP_E_UNKNOWNINTERFACE},
        {speak, DISPATCH_METHOD, IID_NULL, 1, DISP_E_NONAMEDARGS},
    };
    for (const TCase& c : cases) {
        DISPPARAMS params{};
        // The one text argument goes with the SpeakText cases; the flag is read with no arguments,
        // so that the interface id alone is the reason for refusal.
        if (c.Id == speak) {
            params.cArgs = 1;
            params.rgvarg = &arg;
        }
        params.cNamedArgs = c.NamedArgs;
        params.rgdispidNamedArgs = c.NamedArgs ? &named : nullptr;
        VARIANT result;
        VariantInit(&result);
        EXPECT_EQ(FTts->Invoke(c.Id, c.Iid, 0, c.Flags, &params, &result, nullptr, nullptr), c.Expected) << c.Id;
        VariantClear(&result);
    }
    VariantClear(&arg);
    // Refused calls do nothing.
    testing_support::PumpMessages();
    // Messages were pumped first, since a text accepted by mistake would tell its started only
    // from the message loop.
    EXPECT_TRUE(FSink.Events.empty());
    EXPECT_EQ(Flag(), 0);
}

}  // namespace
