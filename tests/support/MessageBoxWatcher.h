// Watches for a message box with a given title from a thread of its own, records its text
// (UTF-8) and presses its first button. Lets a test on the UI thread run code that shows a real,
// modal message box and see what it said.
#pragma once
#include <windows.h>

#include <atomic>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Utf8.h"

namespace testing_support {

class MessageBoxWatcher {
public:
    // `onSeen`, if given, runs on the watcher's thread once a box is seen and before it is
    // closed: a test can check what had happened by the time the box appeared.
    explicit MessageBoxWatcher(std::string title, std::function<void()> onSeen = {})
        : FTitle(std::move(title)), FOnSeen(std::move(onSeen)) {
        FThread = std::thread([this] { Run(); });
    }
    ~MessageBoxWatcher() {
        FStop = true;
        FThread.join();
    }
    MessageBoxWatcher(const MessageBoxWatcher&) = delete;
    MessageBoxWatcher& operator=(const MessageBoxWatcher&) = delete;

    std::vector<std::string> Texts() const {
        std::lock_guard<std::mutex> lock(FMutex);
        return FTexts;
    }
    size_t Count() const {
        std::lock_guard<std::mutex> lock(FMutex);
        return FTexts.size();
    }

private:
    void Run() {
        while (!FStop) {
            HWND box = FindWindowW(L"#32770", Wide(FTitle).c_str());
            if (box && IsWindowVisible(box)) {
                wchar_t text[4096] = {};
                GetDlgItemTextW(box, 0xFFFF, text, static_cast<int>(std::size(text)));  // the box's static text
                {
                    std::lock_guard<std::mutex> lock(FMutex);
                    FTexts.push_back(Utf8(text));
                }
                if (FOnSeen) FOnSeen();
                PostMessageW(box, WM_COMMAND, IDOK, 0);
                for (int i = 0; i < 500 && IsWindow(box) && IsWindowVisible(box); ++i) Sleep(10);
            }
            Sleep(10);
        }
    }

    std::string FTitle;
    std::function<void()> FOnSeen;
    std::atomic<bool> FStop{false};
    mutable std::mutex FMutex;
    std::vector<std::string> FTexts;
    std::thread FThread;
};

}  // namespace testing_support
