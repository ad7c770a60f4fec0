// Registration: machine-wide through DllRegisterServer, per user through DllInstall
// ("regsvr32 /n /i:user"), for people without administrator rights.
#include "ModuleState.h"

#include "../speech/TtsContract.h"

#include <ole2.h>
#include <olectl.h>

#include <string>

namespace {

// Invisible at run time; wants its client site first; an inside-out control.
constexpr DWORD MiscStatus = OLEMISC_INVISIBLEATRUNTIME | OLEMISC_SETCLIENTSITEFIRST | OLEMISC_ACTIVATEWHENVISIBLE |
                             OLEMISC_INSIDEOUT | OLEMISC_CANTLINKINSIDE | OLEMISC_RECOMPOSEONRESIZE;

// Relative to the root, so the same path serves HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER. A GUID
// in braces takes 38 characters and a zero, which fits the 40.
std::wstring ClassKey() {
    wchar_t guid[40] = {};
    StringFromGUID2(tts::CLSID_TextToSpeech, guid, 40);
    return std::wstring(L"Software\\Classes\\CLSID\\") + guid;
}

LSTATUS SetString(HKEY root, const std::wstring& key, const wchar_t* name, const std::wstring& value) {
    HKEY k = nullptr;
    // Creates missing parent keys as well, and opens the key if it exists, so registering again
    // just overwrites the values.
    LSTATUS rc = RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr);
    if (rc != ERROR_SUCCESS) return rc;
    // A null name sets the key's default value. The size is in bytes and includes the zero:
    // "Apartment" takes (9 + 1) * 2 = 20.
    rc = RegSetValueExW(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(k);
    return rc;
}

HRESULT Register(HKEY root) {
    wchar_t path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(ModuleInstance(), path, MAX_PATH);
    // A path that does not fit is cut and reported as MAX_PATH; registering it would point COM at
    // a wrong file.
    if (n == 0 || n >= MAX_PATH) return SELFREG_E_CLASS;
    const std::wstring key = ClassKey();
    // All the writes are tried, in this order, even after one fails. The entry points clear away
    // what a partial success leaves.
    const LSTATUS results[] = {
        SetString(root, key, nullptr, L"Lirrato text to speech"),
        SetString(root, key + L"\\InprocServer32", nullptr, path),
        SetString(root, key + L"\\InprocServer32", L"ThreadingModel", L"Apartment"),
        SetString(root, key + L"\\MiscStatus", nullptr, std::to_wstring(MiscStatus)),
        SetString(root, key + L"\\Control", nullptr, L""),
    };
    for (const LSTATUS rc : results)
        if (rc != ERROR_SUCCESS) return SELFREG_E_CLASS;
    return S_OK;
}

HRESULT Unregister(HKEY root) {
    const LSTATUS rc = RegDeleteTreeW(root, ClassKey().c_str());
    // A key that is not there counts as removed, so unregistering twice succeeds.
    return (rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND) ? S_OK : SELFREG_E_CLASS;
}

}  // namespace

extern "C" HRESULT STDAPICALLTYPE DllRegisterServer() {
    const HRESULT hr = Register(HKEY_LOCAL_MACHINE);
    // The clean-up's own result is ignored: the caller learns why registering failed.
    if (FAILED(hr)) Unregister(HKEY_LOCAL_MACHINE);
    return hr;
}

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer() { return Unregister(HKEY_LOCAL_MACHINE); }

// "user" registers for the current user only; anything else (or nothing) machine-wide.
extern "C" HRESULT STDAPICALLTYPE DllInstall(BOOL install, LPCWSTR commandLine) {
    // Case does not matter but the whole string must match: "User" is accepted, "user " with a
    // blank is not.
    const bool perUser = commandLine && _wcsicmp(commandLine, L"user") == 0;
    const HKEY root = perUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
    if (!install) return Unregister(root);
    const HRESULT hr = Register(root);
    if (FAILED(hr)) Unregister(root);
    return hr;
}
