// While an ApplicationLoop lives, the tests' message pumping (Wait.h) hands every message to
// the application object's own loop step, so keys are previewed before they are translated,
// as in the program's message loop.
#pragma once
#include <windows.h>

#include "Application.h"
#include "Wait.h"

namespace testing_support {

class ApplicationLoop {
public:
    ApplicationLoop() { GMessageStep = &Step; }
    ~ApplicationLoop() { GMessageStep = nullptr; }
    ApplicationLoop(const ApplicationLoop&) = delete;
    ApplicationLoop& operator=(const ApplicationLoop&) = delete;

private:
    static void Step(MSG& message) {
        if (Application) {
            Application->ProcessMessage(message);
            return;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
};

}  // namespace testing_support
