// A sink's connection to a connection point, undone (Unadvise) when the object goes.
#pragma once
#include <ocidl.h>

#include <utility>

#include "ComPtr.h"

class TAdviseConnection {
public:
    TAdviseConnection() = default;
    // Takes over a connection already made: the cookie is the one Advise returned, and 0 stands
    // for no connection.
    TAdviseConnection(TComPtr<IConnectionPoint> point, DWORD cookie)
        : FPoint(std::move(point)), FCookie(cookie) {}
    ~TAdviseConnection() { Disconnect(); }
    TAdviseConnection(const TAdviseConnection&) = delete;
    TAdviseConnection& operator=(const TAdviseConnection&) = delete;
    TAdviseConnection(TAdviseConnection&& other) noexcept
        : FPoint(std::move(other.FPoint)), FCookie(std::exchange(other.FCookie, 0)) {}
    // The connection held so far is undone before the other is taken over. The source is left with
    // cookie 0, so its destructor does not undo the same connection.
    TAdviseConnection& operator=(TAdviseConnection&& other) noexcept {
        if (this != &other) {
            Disconnect();
            FPoint = std::move(other.FPoint);
            FCookie = std::exchange(other.FCookie, 0);
        }
        return *this;
    }

    bool Connected() const { return FPoint && FCookie; }
    void Disconnect() {
        // Unadvise needs the pointer, so it precedes the Reset; a second Disconnect does nothing.
        if (Connected()) FPoint->Unadvise(FCookie);
        FCookie = 0;
        FPoint.Reset();
    }

private:
    TComPtr<IConnectionPoint> FPoint;
    DWORD FCookie = 0;
};
