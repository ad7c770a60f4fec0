#include "OleError.h"

#include <cstdio>
#include <utility>

#include "ComPtr.h"
#include "Utf8.h"

std::string SystemErrorText(HRESULT code) {
    wchar_t* buffer = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = n && buffer ? std::wstring(buffer, n) : std::wstring();
    if (buffer) LocalFree(buffer);
    // The error box adds its own period, so the system's final one goes.
    while (!text.empty() && (text.back() <= L' ' || text.back() == L'.')) text.pop_back();
    return Utf8(text);
}

std::string OleErrorText(HRESULT code) {
    std::string text = SystemErrorText(code);
    if (!text.empty()) return text;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "OLE error %.8lX", static_cast<unsigned long>(code));
    return buffer;
}

namespace {

std::wstring ThreadErrorDescription() {
    TComPtr<IErrorInfo> info;
    // GetErrorInfo answers S_FALSE, a success code, when the thread has no error object, hence the
    // exact comparison. It also takes the object off the thread, so a second read finds nothing.
    if (GetErrorInfo(0, info.Receive()) != S_OK || !info) return {};
    TBstr description;
    if (FAILED(info->GetDescription(description.Receive()))) return {};
    return description.Text();
}

// The source's description of its last failure, if it offers one for `iid`.
std::wstring ErrorDescription(IUnknown* source, REFIID iid) {
    if (!source) return {};
    TComPtr<ISupportErrorInfo> support;
    if (FAILED(source->QueryInterface(IID_ISupportErrorInfo, support.ReceiveVoid())) || !support)
        return {};
    // S_FALSE means no here. The thread's error object could then stem from an unrelated failure,
    // so it is not read.
    if (support->InterfaceSupportsErrorInfo(iid) != S_OK) return {};
    return ThreadErrorDescription();
}

[[noreturn]] void Raise(HRESULT code, const std::wstring& description) {
    const std::string message = description.empty() ? OleErrorText(code) : Utf8(description);
    throw EOleError(message, code);
}

// Frees the strings of `info` and returns its description.
std::wstring TakeDescription(EXCEPINFO& info) {
    // Each field is nulled as its string moves to a local, so a second call on the same `info`
    // cannot free a string twice.
    TBstr description, sourceName, helpFile;
    *description.Receive() = std::exchange(info.bstrDescription, nullptr);
    *sourceName.Receive() = std::exchange(info.bstrSource, nullptr);
    *helpFile.Receive() = std::exchange(info.bstrHelpFile, nullptr);
    return description.Text();
}

}  // namespace

void OleCheck(HRESULT code, IUnknown* source, REFIID iid) {
    if (SUCCEEDED(code)) return;
    Raise(code, ErrorDescription(source, iid));
}

void OleCheckCreation(HRESULT code) {
    if (SUCCEEDED(code)) return;
    Raise(code, ThreadErrorDescription());
}

void OleCheckInvoke(HRESULT code, EXCEPINFO& info, IUnknown* source, REFIID iid) {
    // Taken before the code is examined, so the strings are released on success too.
    std::wstring description = TakeDescription(info);
    if (SUCCEEDED(code)) return;
    if (code != DISP_E_EXCEPTION) Raise(code, ErrorDescription(source, iid));

    // A server may postpone filling the structure until asked. If this callback fails, the
    // description taken earlier stays.
    if (info.pfnDeferredFillIn && SUCCEEDED(info.pfnDeferredFillIn(&info)))
        description = TakeDescription(info);
    HRESULT reported = info.scode;
    // `scode` wins over `wCode`. With only wCode = 5 set, the code becomes 0x80040205.
    if (!reported && info.wCode) reported = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, 0x200 + info.wCode);
    if (!reported) reported = DISP_E_EXCEPTION;
    Raise(reported, description);
}
