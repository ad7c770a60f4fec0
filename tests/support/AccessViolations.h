// Counts the access violations raised anywhere in this process. Wine's dispatcher of window
// procedures swallows one raised inside a callback, so the program would carry on as if
// nothing had happened: a test that must see none asks here.
#pragma once
#include <windows.h>

#include <atomic>

namespace testing_support {

class AccessViolationGuard {
public:
    AccessViolationGuard() : FAtStart(Total()), FHandler(AddVectoredExceptionHandler(1, &Handler)) {}
    ~AccessViolationGuard() { RemoveVectoredExceptionHandler(FHandler); }
    AccessViolationGuard(const AccessViolationGuard&) = delete;
    AccessViolationGuard& operator=(const AccessViolationGuard&) = delete;

    // Access violations since this guard was made.
    long Count() const { return Total() - FAtStart; }
    // The code address of the last one (null when there was none).
    static const void* LastAddress() { return LastAt(); }

private:
    static LONG CALLBACK Handler(EXCEPTION_POINTERS* exception) {
        if (exception->ExceptionRecord->ExceptionCode == EXCEPTION_ACCESS_VIOLATION) {
            LastAt() = exception->ExceptionRecord->ExceptionAddress;
            ++Total();
        }
        return EXCEPTION_CONTINUE_SEARCH;
    }
    static std::atomic<long>& Total() {
        static std::atomic<long> total{0};
        return total;
    }
    static std::atomic<const void*>& LastAt() {
        static std::atomic<const void*> at{nullptr};
        return at;
    }

    long FAtStart;
    PVOID FHandler;
};

}  // namespace testing_support
