// The DLL's entry points for COM: its class factory, made from a table of the classes it serves.
#include "ComError.h"
#include "ComObject.h"
#include "ModuleState.h"
#include "NotifyWindow.h"
#include "TextToSpeechControl.h"

#include <atomic>

namespace {

HINSTANCE GModule = nullptr;
// Class factories count here from construction to destruction, as does each LockServer(TRUE) until
// its LockServer(FALSE). It is atomic because COM may enter the DLL on several threads at once.
std::atomic<long> GInUse{0};

using TCreate = IUnknown* (*)();

struct TServedClass {
    const CLSID* ClassId;
    TCreate Create;
};

// Going through ITextToSpeech settles which base supplies the IUnknown pointer; a class with
// several COM interfaces would leave a direct conversion ambiguous.
IUnknown* CreateTextToSpeech() { return static_cast<tts::ITextToSpeech*>(new TTextToSpeechControl()); }

constexpr TServedClass ServedClasses[] = {
    {&tts::CLSID_TextToSpeech, CreateTextToSpeech},
};

class TClassFactory final : public TComObject<IClassFactory, IID_IClassFactory> {
public:
    explicit TClassFactory(TCreate create) : FCreate(create) { ModuleAddRef(); }
    ~TClassFactory() override { ModuleRelease(); }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        // The creator may throw, and no C++ exception may cross a COM method, so the work runs
        // inside Guarded.
        return Guarded(IID_IClassFactory, [&]() -> HRESULT {
            IUnknown* object = FCreate();  // throws with the reason it cannot be made
            const HRESULT hr = object->QueryInterface(iid, out);
            // Gives up the reference held here. On success the one QueryInterface took for the
            // caller remains.
            object->Release();
            return hr;
        });
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        if (lock) ModuleAddRef(); else ModuleRelease();
        return S_OK;
    }

private:
    TCreate FCreate;
};

}  // namespace

HINSTANCE ModuleInstance() { return GModule; }
void ModuleAddRef() { ++GInUse; }
void ModuleRelease() { --GInUse; }
bool ModuleInUse() { return GInUse.load() != 0; }

// Thread notifications stay on: the statically linked runtime frees each thread's data on them.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        GModule = instance;
    } else if (reason == DLL_PROCESS_DETACH && !reserved) {
        // Unloaded while the process goes on: a later load may place the window procedure
        // elsewhere. At process exit the class goes with the process; nothing is called then.
        TNotifyWindow::UnregisterWindowClass();
    }
    return TRUE;
}

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    for (const auto& served : ServedClasses) {
        if (*served.ClassId != clsid) continue;
        // The nothrow form turns lack of memory into a null pointer, which becomes an HRESULT
        // instead of an exception leaving a C entry point.
        auto* factory = new (std::nothrow) TClassFactory(served.Create);
        if (!factory) return E_OUTOFMEMORY;
        const HRESULT hr = factory->QueryInterface(iid, out);
        factory->Release();
        return hr;
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

// COM frees the library after an S_OK: the window class goes first, outside the loader lock.
extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() {
    if (ModuleInUse()) return S_FALSE;
    TNotifyWindow::UnregisterWindowClass();
    return S_OK;
}
