// A COM apartment, the application object (for the error box) and the engine double
// registered under the control's class id; `Create` makes the host under test.
#pragma once
#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <memory>

#include "Application.h"
#include "TextToSpeech.h"
#include "TtsDouble.h"

namespace speech_host_test {

// A class id nothing is registered for, to exercise creation failure and the registry path.
inline constexpr CLSID CLSID_Unregistered = {
    0x2398E32F, 0x5C6E, 0x11D1, {0x8C, 0x65, 0x00, 0x60, 0x08, 0x18, 0x41, 0xFF}};

class ComApartment {
public:
    ComApartment() { FResult = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~ComApartment() {
        if (SUCCEEDED(FResult)) CoUninitialize();
    }
    HRESULT Result() const { return FResult; }

private:
    HRESULT FResult;
};

inline const char* const AppTitle = "Speech Host Test";

class HostTest : public ::testing::Test {
protected:
    HostTest() { FApplication.SetTitle(AppTitle); }
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(FCom.Result())); }

    std::unique_ptr<TTextToSpeech> Create() { return std::make_unique<TTextToSpeech>(nullptr); }

    ComApartment FCom;
    TApplication FApplication;
    tts_double::TtsDouble FEngine;
};

}  // namespace speech_host_test
