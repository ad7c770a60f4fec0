// Failed HRESULTs of the speech engine turned into exceptions.
#pragma once
#include <windows.h>
#include <ole2.h>
#include <oleauto.h>

#include <string>

#include "Classes.h"

class EOleError : public Exception {
public:
    EOleError(const std::string& message, HRESULT code) : Exception(message), FErrorCode(code) {}
    const char* ClassName() const override { return "EOleError"; }
    HRESULT ErrorCode() const { return FErrorCode; }

private:
    HRESULT FErrorCode;
};

// The system's text for a code, without trailing blanks, line breaks and periods; empty when
// the system has none.
std::string SystemErrorText(HRESULT code);

// The message for a code that came without a description: the system's text, else
// "OLE error XXXXXXXX" (eight upper-case hex digits).
std::string OleErrorText(HRESULT code);

// Raises EOleError for a failed `code` returned by `source` through interface `iid`: the
// message is the source's error description when it offers one for that interface
// (ISupportErrorInfo, GetErrorInfo), else OleErrorText. Does nothing for a success code.
void OleCheck(HRESULT code, IUnknown* source, REFIID iid);

// The same for CoCreateInstance: the description is the thread's error info, if the class
// left one (the caller clears it before creating).
void OleCheckCreation(HRESULT code);

// The same for IDispatch::Invoke, whose failure may come as DISP_E_EXCEPTION with `info`.
// Frees the strings held by `info`.
void OleCheckInvoke(HRESULT code, EXCEPINFO& info, IUnknown* source, REFIID iid);
