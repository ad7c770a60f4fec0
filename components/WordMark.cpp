#include "WordMark.h"

#include <algorithm>
#include <string>

namespace {

// A window's device context, released when it goes.
class TWindowDc {
public:
    explicit TWindowDc(HWND window) : FWindow(window), FDc(GetDC(window)) {}
    ~TWindowDc() {
        if (FDc) ReleaseDC(FWindow, FDc);
    }
    TWindowDc(const TWindowDc&) = delete;
    TWindowDc& operator=(const TWindowDc&) = delete;
    HDC Get() const { return FDc; }

private:
    HWND FWindow;
    HDC FDc;
};

// The state of a device context (font, colours, clipping) restored when it goes.
class TSavedDc {
public:
    explicit TSavedDc(HDC dc) : FDc(dc), FSaved(SaveDC(dc)) {}
    ~TSavedDc() {
        if (FSaved) RestoreDC(FDc, FSaved);
    }
    TSavedDc(const TSavedDc&) = delete;
    TSavedDc& operator=(const TSavedDc&) = delete;

private:
    HDC FDc;
    int FSaved;
};

int Send(HWND edit, UINT message, WPARAM w = 0, LPARAM l = 0) {
    return static_cast<int>(SendMessageW(edit, message, w, l));
}

HFONT FontOf(HWND edit) {
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0));
    return font ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

struct TLine {
    int Start = 0;
    std::wstring Text;
};

TLine LineAt(HWND edit, int line) {
    TLine result;
    result.Start = Send(edit, EM_LINEINDEX, static_cast<WPARAM>(line));
    if (result.Start < 0) return result;
    const int length = Send(edit, EM_LINELENGTH, static_cast<WPARAM>(result.Start));
    if (length <= 0) return result;
    // EM_GETLINE takes the buffer's size in its first character.
    std::wstring buffer(static_cast<size_t>(std::max(length, 1)) + 1, L'\0');
    buffer[0] = static_cast<wchar_t>(std::min(length, 0xFFFF));
    const int copied = Send(edit, EM_GETLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(buffer.data()));
    buffer.resize(static_cast<size_t>(std::clamp(copied, 0, length)));
    result.Text = std::move(buffer);
    return result;
}

int LineOf(HWND edit, int index) { return Send(edit, EM_LINEFROMCHAR, static_cast<WPARAM>(index)); }

// A character that belongs to the one before it: the second half of a surrogate pair, a
// combining mark, a variation selector, or what a zero-width joiner joins on.
bool ContinuesCharacter(const std::wstring& text, size_t at) {
    const wchar_t c = text[at];
    if (c >= 0xDC00 && c <= 0xDFFF) return true;
    if ((c >= 0xFE00 && c <= 0xFE0F) || c == 0x200D) return true;
    if (at > 0 && text[at - 1] == 0x200D) return true;
    WORD type = 0;
    return GetStringTypeW(CT_CTYPE3, &c, 1, &type) && (type & C3_NONSPACING) && !(type & C3_ALPHA);
}

// The part of the word on one line of the edit, with its text.
struct TSegment {
    RECT Area;
    std::wstring Text;
};

std::vector<TSegment> Segments(HWND edit, const TWordRange& word) {
    std::vector<TSegment> segments;
    const int end = word.Position + word.Length;
    const int firstLine = LineOf(edit, word.Position), lastLine = LineOf(edit, end - 1);
    if (firstLine < 0 || lastLine < firstLine) return segments;
    TWindowDc dc(edit);
    if (!dc.Get()) return segments;
    TSavedDc saved(dc.Get());
    SelectObject(dc.Get(), FontOf(edit));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc.Get(), &metrics);
    for (int line = firstLine; line <= lastLine; ++line) {
        const TLine text = LineAt(edit, line);
        const int lineEnd = text.Start + static_cast<int>(text.Text.size());
        const int from = std::max(word.Position, text.Start), to = std::min(end, lineEnd);
        if (to <= from) continue;
        const LRESULT place = SendMessageW(edit, EM_POSFROMCHAR, static_cast<WPARAM>(from), 0);
        if (place == -1) continue;
        TSegment segment;
        segment.Text = text.Text.substr(static_cast<size_t>(from - text.Start), static_cast<size_t>(to - from));
        SIZE extent{};
        GetTextExtentPoint32W(dc.Get(), segment.Text.data(), static_cast<int>(segment.Text.size()), &extent);
        const int x = static_cast<short>(LOWORD(place)), y = static_cast<short>(HIWORD(place));
        segment.Area = RECT{x, y, x + extent.cx, y + metrics.tmHeight};
        segments.push_back(std::move(segment));
    }
    return segments;
}

RECT FormattingRect(HWND edit) {
    RECT area{};
    SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
    return area;
}

}  // namespace

void TEditWordMark::Mark(HWND edit, int position, int length) {
    const int textLength = GetWindowTextLengthW(edit);
    if (position < 0 || length <= 0 || position >= textLength || length > textLength - position) {
        Clear(edit);
        return;
    }
    TWordRange word{position, length};
    const TLine first = LineAt(edit, LineOf(edit, position));
    for (size_t at = static_cast<size_t>(word.Position - first.Start);
         at > 0 && at < first.Text.size() && ContinuesCharacter(first.Text, at); --at)
        --word.Position, ++word.Length;
    const int end = position + length;
    const TLine last = LineAt(edit, LineOf(edit, end - 1));
    for (size_t at = static_cast<size_t>(word.Position + word.Length - last.Start);
         at < last.Text.size() && ContinuesCharacter(last.Text, at); ++at)
        ++word.Length;
    if (FWord == word) return;
    Invalidate(edit);
    FWord = word;
    Invalidate(edit);
}

void TEditWordMark::Clear(HWND edit) {
    if (!FWord) return;
    Invalidate(edit);
    FWord.reset();
}

std::vector<RECT> TEditWordMark::Rectangles(HWND edit) const {
    std::vector<RECT> rectangles;
    if (!FWord) return rectangles;
    const RECT view = FormattingRect(edit);
    for (const TSegment& segment : Segments(edit, *FWord)) {
        RECT shown;
        if (IntersectRect(&shown, &segment.Area, &view)) rectangles.push_back(shown);
    }
    return rectangles;
}

void TEditWordMark::Paint(HWND edit, HDC dc) const {
    if (!FWord) return;
    const std::vector<TSegment> segments = Segments(edit, *FWord);
    if (segments.empty()) return;
    TSavedDc saved(dc);
    const RECT view = FormattingRect(edit);
    IntersectClipRect(dc, view.left, view.top, view.right, view.bottom);
    SelectObject(dc, FontOf(edit));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    for (const TSegment& segment : segments) {
        FillRect(dc, &segment.Area, GetSysColorBrush(COLOR_HIGHLIGHT));
        ExtTextOutW(dc, segment.Area.left, segment.Area.top, ETO_CLIPPED, &segment.Area, segment.Text.data(),
                    static_cast<UINT>(segment.Text.size()), nullptr);
    }
}

void TEditWordMark::Invalidate(HWND edit) const {
    for (const RECT& area : Rectangles(edit)) InvalidateRect(edit, &area, FALSE);
}

void TEditWordMark::ScrollIntoView(HWND edit) const {
    if (!FWord) return;
    const int firstLine = LineOf(edit, FWord->Position);
    const int lastLine = LineOf(edit, FWord->Position + FWord->Length - 1);
    const int topLine = Send(edit, EM_GETFIRSTVISIBLELINE);
    const RECT view = FormattingRect(edit);
    int lineHeight = 0;
    {
        TWindowDc dc(edit);
        TSavedDc saved(dc.Get());
        SelectObject(dc.Get(), FontOf(edit));
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc.Get(), &metrics);
        lineHeight = metrics.tmHeight;
    }
    if (lineHeight <= 0) return;
    const int visibleLines = std::max(1, static_cast<int>((view.bottom - view.top) / lineHeight));
    if (firstLine >= topLine && lastLine < topLine + visibleLines) return;
    // A line of what came before stays in view when there is room for it.
    const int context = visibleLines > 2 && lastLine - firstLine + 2 <= visibleLines ? 1 : 0;
    const int newTop = std::max(0, firstLine - context);
    Invalidate(edit);
    SendMessageW(edit, EM_LINESCROLL, 0, newTop - topLine);
    Invalidate(edit);
}
