// Registration as users do it, with regsvr32: machine-wide, removed, again; and per user.
#include "speech/TtsContract.h"

#include <gtest/gtest.h>
#include <olectl.h>

#include <string>

namespace {

// The key path without its root, so the same string serves the machine-wide and the per-user
// lookups. A GUID in braces takes 38 characters and a terminator, which fits the 40.
std::wstring ClassKey() {
    wchar_t guid[40] = {};
    StringFromGUID2(tts::CLSID_TextToSpeech, guid, 40);
    return std::wstring(L"Software\\Classes\\CLSID\\") + guid;
}

// Reads a text value; a null name means the key's default value. A missing value, one of another
// type such as a number, or one too long for the buffer gives false and leaves `value` untouched.
bool ReadString(HKEY root, const std::wstring& key, const wchar_t* name, std::wstring& value) {
    wchar_t buffer[1024] = {};
    DWORD size = sizeof buffer;
    if (RegGetValueW(root, key.c_str(), name, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS) return false;
    value = buffer;
    return true;
}

bool KeyExists(HKEY root, const std::wstring& key) {
    HKEY k = nullptr;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
    RegCloseKey(k);
    return true;
}

// Returns regsvr32's exit code, 0 for success. The /s keeps it from showing message boxes, which
// would wait for a click. If the process cannot be started the result is ~0u, and if it still runs
// after 60 s the code read is STILL_ACTIVE (259), so both fail a comparison with 0.
DWORD RunRegsvr32(const std::wstring& args) {
    std::wstring command = L"regsvr32.exe /s " + args + L" \"" + ENGINE_DLL_PATH + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
    // constant.
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return ~0u;
    WaitForSingleObject(pi.hProcess, 60000);
    DWORD code = ~0u;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
}

HRESULT TryCreate() {
    IUnknown* control = nullptr;
    const HRESULT hr = CoCreateInstance(tts::CLSID_TextToSpeech, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                        reinterpret_cast<void**>(&control));
    if (control) control->Release();
    return hr;
}

// The ASSERTs here leave only this helper; the calling test goes on after a failure.
void ExpectRegistered(HKEY root) {
    const std::wstring key = ClassKey();
    std::wstring value;
    ASSERT_TRUE(ReadString(root, key + L"\\InprocServer32", nullptr, value));
    wchar_t expected[MAX_PATH] = {};
    GetFullPathNameW(ENGINE_DLL_PATH, MAX_PATH, expected, nullptr);  // the path in Windows form
    EXPECT_EQ(_wcsicmp(value.c_str(), expected), 0) << "server path";
    ASSERT_TRUE(ReadString(root, key + L"\\InprocServer32", L"ThreadingModel", value));
    EXPECT_EQ(value, L"Apartment");
    ASSERT_TRUE(ReadString(root, key + L"\\MiscStatus", nullptr, value));
    // The status is stored as decimal text. With just the two flags below it would read 132096,
    // which is 1024 + 131072.
    const DWORD status = static_cast<DWORD>(std::stoul(value));
    EXPECT_TRUE(status & OLEMISC_INVISIBLEATRUNTIME);
    EXPECT_TRUE(status & OLEMISC_SETCLIENTSITEFIRST);
}

class Registration : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK); }
    // Runs even when the test body stopped at a failed ASSERT, so a test broken off after
    // unregistering still restores the engine.
    void TearDown() override {
        // Leave the engine registered machine-wide for the other tests.
        EXPECT_EQ(RunRegsvr32(L""), 0u);
        CoUninitialize();
    }
};

TEST_F(Registration, MachineWideRoundTrip) {
    ASSERT_EQ(RunRegsvr32(L"/u"), 0u);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, ClassKey()));
    EXPECT_EQ(TryCreate(), REGDB_E_CLASSNOTREG);

    ASSERT_EQ(RunRegsvr32(L""), 0u);
    ExpectRegistered(HKEY_LOCAL_MACHINE);
    EXPECT_EQ(TryCreate(), S_OK);
    // OLE reads the same status a host asks for.
    DWORD status = 0;
    EXPECT_EQ(OleRegGetMiscStatus(tts::CLSID_TextToSpeech, DVASPECT_CONTENT, &status), S_OK);
    EXPECT_TRUE(status & OLEMISC_INVISIBLEATRUNTIME);
}

TEST_F(Registration, PerUserInstallAndRemoval) {
    // /n with /i calls DllInstall with the text "user" and leaves out DllRegisterServer, so the
    // machine-wide entry is not written here.
    ASSERT_EQ(RunRegsvr32(L"/n /i:user"), 0u);
    ExpectRegistered(HKEY_CURRENT_USER);
    ASSERT_EQ(RunRegsvr32(L"/u /n /i:user"), 0u);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, ClassKey()));
    // Needs a machine-wide registration from before this test, such as the one TearDown leaves
    // behind.
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, ClassKey())) << "machine-wide registration untouched";
}

}  // namespace
