/*
 * Draws the word mark by recolouring pixels the edit has already painted. Mark checks and widens
 * the range and stores it in FWord; Rectangles asks the edit where those characters stand, through
 * Areas, and clips the answer to the formatting rectangle. Paint copies those rectangles into a
 * bitmap, recolours them and copies them back. Positions are asked for afresh on each call, so
 * areas have to be invalidated both before and after a change of word or scroll position.
 */
#include "WordMark.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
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

// A 32-bit top-down bitmap in a memory context of its own, its pixels at hand.
class TPixelDc {
public:
    TPixelDc(HDC like, int width, int height) : FDc(CreateCompatibleDC(like)) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        // A negative height makes the first row in memory the top one.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        if (FDc) FBitmap = CreateDIBSection(FDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (FBitmap) {
            FOld = SelectObject(FDc, FBitmap);
            FBits = static_cast<std::uint32_t*>(bits);
        }
    }
    ~TPixelDc() {
        // A bitmap still selected into a context cannot be deleted, so the old one goes back
        // first.
        if (FOld) SelectObject(FDc, FOld);
        if (FBitmap) DeleteObject(FBitmap);
        if (FDc) DeleteDC(FDc);
    }
    TPixelDc(const TPixelDc&) = delete;
    TPixelDc& operator=(const TPixelDc&) = delete;
    explicit operator bool() const { return FOld != nullptr && FBits; }
    HDC Get() const { return FDc; }
    std::uint32_t* Bits() const { return FBits; }

private:
    HDC FDc;
    HBITMAP FBitmap = nullptr;
    HGDIOBJ FOld = nullptr;
    std::uint32_t* FBits = nullptr;
};

struct TRgb {
    double R, G, B;
};
// A pixel of the 32-bit bitmap has red in bits 16 to 23 and blue in the lowest byte; a COLORREF
// has them the other way round, hence FromColour.
TRgb FromPixel(std::uint32_t pixel) {
    return {static_cast<double>((pixel >> 16) & 0xFF), static_cast<double>((pixel >> 8) & 0xFF),
            static_cast<double>(pixel & 0xFF)};
}
TRgb FromColour(COLORREF colour) {
    return {static_cast<double>(GetRValue(colour)), static_cast<double>(GetGValue(colour)),
            static_cast<double>(GetBValue(colour))};
}

// How much of the text colour `pixel` holds over the background (0 to 1, the letters'
// smoothing included), and how far it lies from that mix.
std::pair<double, double> Coverage(const TRgb& pixel, const TRgb& background, const TRgb& text) {
    // The pixel is projected onto the line from background to text colour. With a white background
    // and black text, a grey of 102 has offsets of -153 on spans of -255, so the share is 0.6 and
    // the miss 0.
    const TRgb span{text.R - background.R, text.G - background.G, text.B - background.B};
    const double length = span.R * span.R + span.G * span.G + span.B * span.B;
    // Equal colours give no line to project onto and would divide by zero; the huge distance lets
    // the other colour pair win.
    if (length == 0) return {0.0, 1e18};
    const TRgb offset{pixel.R - background.R, pixel.G - background.G, pixel.B - background.B};
    const double share = std::clamp((offset.R * span.R + offset.G * span.G + offset.B * span.B) / length, 0.0, 1.0);
    const TRgb miss{offset.R - share * span.R, offset.G - share * span.G, offset.B - share * span.B};
    return {share, miss.R * miss.R + miss.G * miss.G + miss.B * miss.B};
}

// The edit's letters over its background (or over a selection's) redrawn in the highlight's
// colours, as smooth as the edit drew them.
void Recolour(std::uint32_t* pixels, size_t count) {
    const TRgb window = FromColour(GetSysColor(COLOR_WINDOW)), windowText = FromColour(GetSysColor(COLOR_WINDOWTEXT));
    const TRgb highlight = FromColour(GetSysColor(COLOR_HIGHLIGHT));
    const TRgb highlightText = FromColour(GetSysColor(COLOR_HIGHLIGHTTEXT));
    for (size_t i = 0; i < count; ++i) {
        const TRgb pixel = FromPixel(pixels[i]);
        const auto plain = Coverage(pixel, window, windowText);
        const auto selected = Coverage(pixel, highlight, highlightText);
        // The nearer pair tells whether the pixel was drawn plain or selected; a tie counts as
        // plain. A share of 0.6 between a highlight channel of 0 and a text channel of 255 gives
        // 153.
        const double share = plain.second <= selected.second ? plain.first : selected.first;
        const auto mix = [&](double from, double to) {
            return static_cast<std::uint32_t>(std::lround(from + share * (to - from))) & 0xFF;
        };
        pixels[i] = mix(highlight.R, highlightText.R) << 16 | mix(highlight.G, highlightText.G) << 8 |
                    mix(highlight.B, highlightText.B);
    }
}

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

// A line the edit does not have comes back with a negative Start and no text; an empty line keeps
// its Start.
TLine LineAt(HWND edit, int line) {
    TLine result;
    result.Start = Send(edit, EM_LINEINDEX, static_cast<WPARAM>(line));
    if (result.Start < 0) return result;
    // EM_LINELENGTH wants a character index, not a line number.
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
    return GetStringTypeW(CT_CTYPE3, &c, 1, &type) && (type & C3_NONSPACING);
}

POINT PlaceOf(HWND edit, int index) {
    const LRESULT place = SendMessageW(edit, EM_POSFROMCHAR, static_cast<WPARAM>(index), 0);
    if (place == -1) return POINT{-1, -1};
    // The coordinates are signed 16-bit halves: without the casts to short, text scrolled off to
    // the left or above would get large positive places.
    return POINT{static_cast<short>(LOWORD(place)), static_cast<short>(HIWORD(place))};
}

// The word's rectangle on each line it lies on: from where the edit placed its first
// character there to where it placed the next one; at the end of a line, the last
// character's own width in the edit's font.
std::vector<RECT> Areas(HWND edit, const TWordRange& word) {
    std::vector<RECT> areas;
    const int end = word.Position + word.Length;
    const int firstLine = LineOf(edit, word.Position), lastLine = LineOf(edit, end - 1);
    if (firstLine < 0 || lastLine < firstLine) return areas;
    TWindowDc dc(edit);
    if (!dc.Get()) return areas;
    // Declared after the window's context so that it is destroyed first: the font is restored
    // before the context is released.
    TSavedDc saved(dc.Get());
    SelectObject(dc.Get(), FontOf(edit));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc.Get(), &metrics);
    // For a word at 10 of length 5, wrapped so that one line holds 4 to 12 and the next starts at
    // 13, the loop takes one piece from 10 to 13 and one from 13 to 15.
    for (int line = firstLine; line <= lastLine; ++line) {
        const TLine text = LineAt(edit, line);
        const int lineEnd = text.Start + static_cast<int>(text.Text.size());
        const int from = std::max(word.Position, text.Start), to = std::min(end, lineEnd);
        if (to <= from) continue;
        const POINT left = PlaceOf(edit, from);
        if (left.y == -1 && left.x == -1) continue;
        int right = -1;
        if (to < lineEnd) {
            const POINT next = PlaceOf(edit, to);
            // A next character on another row or further left cannot bound the piece; the width is
            // then measured instead.
            if (next.y == left.y && next.x >= left.x) right = next.x;
        }
        if (right < 0) {
            // Steps back to the base character, so that a surrogate pair or a letter with its
            // combining marks is measured as one.
            int last = to - 1;
            while (last > from && ContinuesCharacter(text.Text, static_cast<size_t>(last - text.Start))) --last;
            const POINT lastPlace = PlaceOf(edit, last);
            SIZE extent{};
            GetTextExtentPoint32W(dc.Get(), text.Text.data() + (last - text.Start), to - last, &extent);
            right = (lastPlace.y == left.y ? lastPlace.x : left.x) + extent.cx;
        }
        areas.push_back(RECT{left.x, left.y, right, left.y + metrics.tmHeight});
    }
    return areas;
}

RECT FormattingRect(HWND edit) {
    RECT area{};
    SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
    return area;
}

}  // namespace

void TEditWordMark::Mark(HWND edit, int position, int length) {
    const int textLength = GetWindowTextLengthW(edit);
    // Comparing length with what remains after position avoids the overflow that position + length
    // could have.
    if (position < 0 || length <= 0 || position >= textLength || length > textLength - position) {
        Clear(edit);
        return;
    }
    TWordRange word{position, length};
    // Widens to the left within the line. If 5 and 6 are a surrogate pair, a range at 6 of length
    // 1 becomes 5 of length 2; the end does not move.
    const TLine first = LineAt(edit, LineOf(edit, position));
    for (size_t at = static_cast<size_t>(word.Position - first.Start);
         at > 0 && at < first.Text.size() && ContinuesCharacter(first.Text, at); --at)
        --word.Position, ++word.Length;
    // The character before the end chooses the line, as the end itself may already be the start of
    // the next one.
    const int end = position + length;
    const TLine last = LineAt(edit, LineOf(edit, end - 1));
    for (size_t at = static_cast<size_t>(word.Position + word.Length - last.Start);
         at < last.Text.size() && ContinuesCharacter(last.Text, at); ++at)
        ++word.Length;
    if (FWord == word) return;
    // Invalidate works from FWord, so it runs once for the old word and again for the new.
    Invalidate(edit);
    FWord = word;
    Invalidate(edit);
}

void TEditWordMark::Clear(HWND edit) {
    if (!FWord) return;
    // Has to precede the reset: without a word there are no rectangles to invalidate.
    Invalidate(edit);
    FWord.reset();
}

std::vector<RECT> TEditWordMark::Rectangles(HWND edit) const {
    std::vector<RECT> rectangles;
    if (!FWord) return rectangles;
    const RECT view = FormattingRect(edit);
    for (const RECT& area : Areas(edit, *FWord)) {
        RECT shown;
        if (IntersectRect(&shown, &area, &view)) rectangles.push_back(shown);
    }
    return rectangles;
}

// The edit's own pixels recoloured (Recolour): its letters keep their shaping, their smoothing
// and the fallback fonts the edit chose.
void TEditWordMark::Paint(HWND edit, HDC dc) const {
    for (const RECT& area : Rectangles(edit)) {
        const int width = area.right - area.left, height = area.bottom - area.top;
        if (width <= 0 || height <= 0) continue;
        TPixelDc pixels(dc, width, height);
        if (!pixels) continue;
        BitBlt(pixels.Get(), 0, 0, width, height, dc, area.left, area.top, SRCCOPY);
        // GDI may batch its drawing; the flush makes the copied pixels present in memory before
        // they are read directly.
        GdiFlush();
        Recolour(pixels.Bits(), static_cast<size_t>(width) * static_cast<size_t>(height));
        BitBlt(dc, area.left, area.top, width, height, pixels.Get(), 0, 0, SRCCOPY);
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
    // A view 100 pixels high with lines of 16 counts 6 whole lines; a view lower than one line
    // still counts as 1.
    const int visibleLines = std::max(1, static_cast<int>((view.bottom - view.top) / lineHeight));
    if (firstLine >= topLine && lastLine < topLine + visibleLines) return;
    // A line of what came before stays in view when there is room for it.
    const int context = visibleLines > 2 && lastLine - firstLine + 2 <= visibleLines ? 1 : 0;
    const int newTop = std::max(0, firstLine - context);
    Invalidate(edit);
    SendMessageW(edit, EM_LINESCROLL, 0, newTop - topLine);
    Invalidate(edit);
}
