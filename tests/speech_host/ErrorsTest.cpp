// Every failure of the engine becomes an EOleError with the message the user will read.
#include <gmock/gmock.h>

#include <functional>

#include "HostFixture.h"
#include "OleError.h"

namespace speech_host_test {
namespace {

struct ErrorCase {
    const char* Method;  // the call the double fails
    std::function<void(TTextToSpeech&)> Run;
    HRESULT Code;
    const wchar_t* Description;
    const char* Message;
};

void Speak(TTextToSpeech& t) { t.SpeakText(L"Hello"); }
void Stop(TTextToSpeech& t) { t.StopSpeech(); }
void Pause(TTextToSpeech& t) { t.PauseAudio(); }
void Resume(TTextToSpeech& t) { t.ResumeAudio(); }
void Flag(TTextToSpeech& t) { t.SpeakingFlag(); }

const ErrorCase Errors[] = {
    // The engine's own description wins.
    {"SpeakText", Speak, E_FAIL, L"The voice is not available", "The voice is not available"},
    {"Load", Speak, E_INVALIDARG, L"Stored data rejected", "Stored data rejected"},
    {"SpeakingFlag", Flag, E_UNEXPECTED, L"Flag unreadable", "Flag unreadable"},
    // In any script, in the UTF-8 of the program's messages.
    {"SpeakText", Speak, E_FAIL, L"G\u0142os \u201eZo\u00eb\u201c \u2264 5 \U0001F600",
     "G\xc5\x82os \xe2\x80\x9eZo\xc3\xab\xe2\x80\x9c \xe2\x89\xa4 5 \xf0\x9f\x98\x80"},
    // Without one: the system's text, its final period and line break dropped.
    {"StopSpeech", Stop, E_NOTIMPL, L"", "Not implemented"},
    {"PauseAudio", Pause, E_ACCESSDENIED, L"", "Access denied"},
    {"SpeakingFlag", Flag, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), L"", "File not found"},
    // A code the system does not know.
    {"ResumeAudio", Resume, static_cast<HRESULT>(0xA0BC12EFu), L"", "OLE error A0BC12EF"},
    {"SpeakingFlag", Flag, static_cast<HRESULT>(0x8004ABCDu), L"", "OLE error 8004ABCD"},
};

TEST_F(HostTest, FailuresRaiseEOleErrorWithTheDescriptionElseTheSystemTextElseTheCode) {
    for (const ErrorCase& c : Errors) {
        SCOPED_TRACE(c.Message);
        auto host = Create();
        FEngine.Fail(c.Method, c.Code, c.Description);
        try {
            c.Run(*host);
            ADD_FAILURE() << "no exception";
        } catch (const EOleError& e) {
            EXPECT_EQ(e.Message(), c.Message);
            EXPECT_EQ(e.ErrorCode(), c.Code);
            EXPECT_STREQ(e.ClassName(), "EOleError");
        }
        host.reset();
        FEngine.ClearScript();
    }
}

TEST_F(HostTest, DescriptionOfAnEarlierFailureIsNotReusedForALaterOne) {
    auto host = Create();
    FEngine.Fail("SpeakText", E_FAIL, L"Busy");
    EXPECT_THROW(host->SpeakText(L"a"), EOleError);
    FEngine.ClearScript();
    FEngine.Fail("StopSpeech", static_cast<HRESULT>(0xA0BC12EFu));
    try {
        host->StopSpeech();
        ADD_FAILURE() << "no exception";
    } catch (const EOleError& e) {
        EXPECT_EQ(e.Message(), "OLE error A0BC12EF");
    }
}

TEST_F(HostTest, FailedLoadIsTriedAgainAtTheNextUse) {
    auto host = Create();
    FEngine.Fail("Load", E_FAIL, L"Not now");
    EXPECT_THROW(host->StopSpeech(), EOleError);
    FEngine.ClearScript();
    FEngine.ClearCalls();
    host->StopSpeech();
    host->StopSpeech();
    EXPECT_EQ(FEngine.Calls(), (std::vector<tts_double::Call>{
                                   {"Load", L""}, {"StopSpeech", L""}, {"StopSpeech", L""}}));
}

// Creation failures: the exception leaves nothing behind in the owner.
struct CreationCase {
    const char* Name;
    const char* Method;  // scripted failure, or null for an unregistered class
    HRESULT Code;
    const wchar_t* Description;
    std::vector<std::string> Messages;  // any one of them
};

// Windows has a text for "class not registered", Wine 8 none: then the code is shown.
const std::vector<std::string> ClassNotRegistered = {"Class not registered", "OLE error 80040154"};

const CreationCase Creations[] = {
    {"unregistered", nullptr, REGDB_E_CLASSNOTREG, L"", ClassNotRegistered},
    {"engine refuses", "Create", E_FAIL, L"No audio device is available", {"No audio device is available"}},
    {"events refused", "Advise", static_cast<HRESULT>(0xA0BC12EFu), L"", {"OLE error A0BC12EF"}},
    // The reason comes through the connection point's own ISupportErrorInfo.
    {"events refused with a reason", "Advise", static_cast<HRESULT>(0xA0BC12EFu), L"No events for this host",
     {"No events for this host"}},
};

TEST_F(HostTest, CreationFailureRaisesAndLeavesNoComponentOrControl) {
    for (const CreationCase& c : Creations) {
        SCOPED_TRACE(c.Name);
        TComponent owner(nullptr);
        if (c.Method) FEngine.Fail(c.Method, c.Code, c.Description);
        const CLSID& classId = c.Method ? tts::CLSID_TextToSpeech : CLSID_Unregistered;
        try {
            new TTextToSpeech(&owner, classId);
            ADD_FAILURE() << "no exception";
        } catch (const EOleError& e) {
            EXPECT_THAT(c.Messages, ::testing::Contains(e.Message()));
            EXPECT_EQ(e.ErrorCode(), c.Code);
        }
        EXPECT_TRUE(owner.Components().empty());
        EXPECT_EQ(FEngine.LiveControls(), 0);
        FEngine.ClearScript();
    }
}

TEST_F(HostTest, RevokedDoubleIsNoLongerFound) {
    tts_double::TtsDouble other(CLSID_Unregistered);
    { TTextToSpeech found(nullptr, CLSID_Unregistered); }
    other.Revoke();
    try {
        TTextToSpeech missing(nullptr, CLSID_Unregistered);
        ADD_FAILURE() << "no exception";
    } catch (const EOleError& e) {
        EXPECT_EQ(e.ErrorCode(), REGDB_E_CLASSNOTREG);
        EXPECT_THAT(ClassNotRegistered, ::testing::Contains(e.Message()));
    }
}

}  // namespace
}  // namespace speech_host_test
