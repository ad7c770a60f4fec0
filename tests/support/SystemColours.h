// System colours changed for a test's length (a high-contrast scheme, say) and restored
// whatever happens.
#pragma once
#include <windows.h>

#include <vector>

namespace testing_support {

class TSystemColours {
public:
    TSystemColours(std::vector<INT> elements, std::vector<COLORREF> colours) : FElements(std::move(elements)) {
        for (INT element : FElements) FSaved.push_back(GetSysColor(element));
        SetSysColors(static_cast<int>(FElements.size()), FElements.data(), colours.data());
    }
    ~TSystemColours() { SetSysColors(static_cast<int>(FElements.size()), FElements.data(), FSaved.data()); }
    TSystemColours(const TSystemColours&) = delete;
    TSystemColours& operator=(const TSystemColours&) = delete;

private:
    std::vector<INT> FElements;
    std::vector<COLORREF> FSaved;
};

}  // namespace testing_support
