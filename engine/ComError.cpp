/*
 * Turns C++ exceptions into HRESULTs and leaves a description for the caller as COM error info.
 * ReportCurrentException sorts the exception in flight and passes code and text to ReportError,
 * which sets the thread's error object; SupportsErrorInfo names the interfaces this applies to.
 */
#include "ComError.h"

#include "../speech/TtsContract.h"

#include <oleauto.h>
#include <ocidl.h>

#include <exception>
#include <new>
#include <stdexcept>

namespace {

std::wstring Widen(const char* text) {
    std::wstring r;
    const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (n > 1) {
        r.resize(static_cast<std::size_t>(n));
        MultiByteToWideChar(CP_ACP, 0, text, -1, r.data(), n);
        // The count includes the terminating null: for "abc" n is 4 and the result is cut to 3.
        r.resize(static_cast<std::size_t>(n - 1));
    }
    return r;
}

}  // namespace

HRESULT SupportsErrorInfo(REFIID iid) noexcept {
    return (iid == tts::IID_ITextToSpeech || iid == IID_IConnectionPointContainer || iid == IID_IConnectionPoint ||
            iid == IID_IPersistStreamInit)
               ? S_OK
               : S_FALSE;
}

HRESULT ReportError(HRESULT hr, const std::wstring& description, REFIID iid) {
    ICreateErrorInfo* create = nullptr;
    if (SUCCEEDED(CreateErrorInfo(&create))) {
        create->SetGUID(iid);
        create->SetSource(const_cast<LPOLESTR>(L"LirratoSpeech"));
        create->SetDescription(const_cast<LPOLESTR>(description.c_str()));
        IErrorInfo* info = nullptr;
        if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)))) {
            SetErrorInfo(0, info);
            info->Release();
        }
        create->Release();
    }
    return hr;
}

HRESULT ReportCurrentException(REFIID iid) noexcept {
    try {
        // Rethrows the exception being handled, so the function must be called from inside a catch
        // block.
        throw;
    } catch (const std::bad_alloc&) {
        return ReportError(E_OUTOFMEMORY, L"Not enough memory for the speech engine", iid);
    } catch (const std::exception& e) {
        // Widen allocates and may throw; nothing may leave a noexcept function, so the bare code
        // is returned then.
        try {
            return ReportError(E_FAIL, Widen(e.what()), iid);
        } catch (...) {
            return E_FAIL;
        }
    } catch (...) {
        return E_FAIL;
    }
}
