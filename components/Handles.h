// Move-only owners of Win32 handles: a copy would free the handle twice.
#pragma once
#include <windows.h>

#include <utility>

// Free is a stateless functor type, so the owner stores nothing but the handle.
template <class H, class Free>
class TUniqueHandle {
public:
    TUniqueHandle() = default;
    explicit TUniqueHandle(H handle) : FHandle(handle) {}
    TUniqueHandle(const TUniqueHandle&) = delete;
    TUniqueHandle& operator=(const TUniqueHandle&) = delete;
    // The source is left with a null handle, so its destructor frees nothing.
    TUniqueHandle(TUniqueHandle&& other) noexcept : FHandle(std::exchange(other.FHandle, H{})) {}
    TUniqueHandle& operator=(TUniqueHandle&& other) noexcept {
        // Assigning an owner to itself must be skipped: the exchange would null the handle before
        // Reset could free it, and it would leak.
        if (this != &other) Reset(std::exchange(other.FHandle, H{}));
        return *this;
    }
    ~TUniqueHandle() { Reset(); }

    H Get() const { return FHandle; }
    explicit operator bool() const { return FHandle != H{}; }
    // Takes ownership of the new handle after freeing the old one; a null handle is never passed
    // to Free.
    void Reset(H handle = H{}) {
        if (FHandle) Free()(FHandle);
        FHandle = handle;
    }

private:
    H FHandle{};
};

// Windows does not delete a font or bitmap properly while it is selected into a device context, so
// select it out first.
struct TGdiObjectFree {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
// DestroyMenu also destroys the submenus attached to the menu, so one owner for the top menu is
// enough.
struct TMenuFree {
    void operator()(HMENU menu) const { DestroyMenu(menu); }
};
struct TCursorFree {
    void operator()(HCURSOR cursor) const { DestroyCursor(cursor); }
};
struct TIconFree {
    void operator()(HICON icon) const { DestroyIcon(icon); }
};
struct TDcFree {
    void operator()(HDC dc) const { DeleteDC(dc); }
};

using TFontHandle = TUniqueHandle<HFONT, TGdiObjectFree>;
using TBitmapHandle = TUniqueHandle<HBITMAP, TGdiObjectFree>;
using TMenuHandle = TUniqueHandle<HMENU, TMenuFree>;
using TCursorHandle = TUniqueHandle<HCURSOR, TCursorFree>;
using TIconHandle = TUniqueHandle<HICON, TIconFree>;
using TMemoryDc = TUniqueHandle<HDC, TDcFree>;
