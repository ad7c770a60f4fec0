// Turning failures into HRESULTs with a description, at every COM entry point.
#pragma once
#include <windows.h>
#include <ole2.h>

#include <string>

// Records `description` as the thread's error info (for interface `iid`) and returns `hr`.
HRESULT ReportError(HRESULT hr, const std::wstring& description, REFIID iid);

// S_OK for the interfaces whose failures this DLL describes with error info, else S_FALSE: the
// answer of every ISupportErrorInfo it serves.
HRESULT SupportsErrorInfo(REFIID iid) noexcept;

// Runs `body` (returning an HRESULT) so that no exception leaves it: std::bad_alloc becomes
// E_OUTOFMEMORY, any other failure E_FAIL, each with its description.
template <typename TBody>
HRESULT Guarded(REFIID iid, TBody&& body) noexcept;

HRESULT ReportCurrentException(REFIID iid) noexcept;

template <typename TBody>
HRESULT Guarded(REFIID iid, TBody&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return ReportCurrentException(iid);
    }
}
