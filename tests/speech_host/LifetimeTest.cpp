// Connection and release of the control over the host's life, and how it is placed.
#include <optional>

#include "HostFixture.h"

namespace speech_host_test {
namespace {

TEST_F(HostTest, DestructionDisconnectsEventsThenReleasesTheControl) {
    auto host = Create();
    host->SpeakText(L"a");
    EXPECT_EQ(FEngine.ConnectedSinks(), 1);
    FEngine.ClearCalls();
    host.reset();
    EXPECT_EQ(FEngine.Calls(), (std::vector<tts_double::Call>{{"Unadvise", L""}}));
    EXPECT_EQ(FEngine.LiveControls(), 0);
}

TEST_F(HostTest, OwnerReleasesTheControlItOwns) {
    {
        TComponent owner(nullptr);
        auto* host = new TTextToSpeech(&owner);
        EXPECT_EQ(owner.Components(), std::vector<TComponent*>{host});
        EXPECT_EQ(FEngine.LiveControls(), 1);
    }
    EXPECT_EQ(FEngine.LiveControls(), 0);
    EXPECT_EQ(FEngine.ConnectedSinks(), 0);
}

TEST_F(HostTest, HandlerMayDestroyTheHostInsideTheNotification) {
    TTextToSpeech* host = new TTextToSpeech(nullptr);
    host->OnSpeakingDone = [&](TObject* sender) {
        delete sender;
        host = nullptr;
    };
    FEngine.FireSpeakingDone();
    EXPECT_EQ(host, nullptr);
    EXPECT_EQ(FEngine.LiveControls(), 0);
    FEngine.FireSpeakingDone();  // nobody left to tell
}

TEST_F(HostTest, VisibilityAndTabStopFollowTheMiscellaneousStatus) {
    struct Case {
        std::optional<DWORD> Status;  // none: the control has no IOleObject
        bool Visible;
        bool TabStop;
    };
    const Case cases[] = {
        {0, true, true},
        {OLEMISC_INVISIBLEATRUNTIME, false, true},
        {OLEMISC_ACTSLIKELABEL, true, false},
        {OLEMISC_NOUIACTIVATE, true, false},
        {OLEMISC_INVISIBLEATRUNTIME | OLEMISC_ACTSLIKELABEL | OLEMISC_SETCLIENTSITEFIRST, false, false},
        {std::nullopt, true, true},  // and nothing in the registry for this class
    };
    tts_double::TtsDouble engine(CLSID_Unregistered);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Status ? static_cast<int>(*c.Status) : -1);
        engine.SetMiscStatus(c.Status);
        TTextToSpeech host(nullptr, CLSID_Unregistered);
        EXPECT_EQ(host.VisibleAtRunTime(), c.Visible);
        EXPECT_EQ(host.TabStop(), c.TabStop);
        EXPECT_EQ(host.OleObject() != nullptr, c.Status.has_value());
    }
}

// A class's miscellaneous status in the machine-wide registry, removed again at the end.
class RegisteredMiscStatus {
public:
    RegisteredMiscStatus(const CLSID& classId, DWORD status) {
        wchar_t guid[40];
        StringFromGUID2(classId, guid, 40);
        FKey = std::wstring(L"Software\\Classes\\CLSID\\") + guid;
        HKEY key = nullptr;
        FOk = RegCreateKeyExW(HKEY_LOCAL_MACHINE, (FKey + L"\\MiscStatus").c_str(), 0, nullptr, 0,
                              KEY_WRITE, nullptr, &key, nullptr) == ERROR_SUCCESS;
        if (!FOk) return;
        const std::wstring value = std::to_wstring(status);
        FOk = RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
        RegCloseKey(key);
    }
    ~RegisteredMiscStatus() { RegDeleteTreeW(HKEY_LOCAL_MACHINE, FKey.c_str()); }
    bool Ok() const { return FOk; }

private:
    std::wstring FKey;
    bool FOk = false;
};

TEST_F(HostTest, WithoutIOleObjectTheStatusComesFromTheRegistry) {
    tts_double::TtsDouble engine(CLSID_Unregistered);
    RegisteredMiscStatus registered(CLSID_Unregistered, OLEMISC_INVISIBLEATRUNTIME | OLEMISC_NOUIACTIVATE);
    ASSERT_TRUE(registered.Ok());
    TTextToSpeech host(nullptr, CLSID_Unregistered);
    EXPECT_FALSE(host.VisibleAtRunTime());
    EXPECT_FALSE(host.TabStop());
}

}  // namespace
}  // namespace speech_host_test
