// The description a COM call left in this thread's error object.
#pragma once
#include <windows.h>
#include <oleauto.h>

#include <string>

inline std::wstring ErrorDescription() {
    IErrorInfo* info = nullptr;
    std::wstring text;
    if (GetErrorInfo(0, &info) == S_OK && info) {
        BSTR d = nullptr;
        if (SUCCEEDED(info->GetDescription(&d)) && d) text = d;
        SysFreeString(d);
        info->Release();
    }
    return text;
}
