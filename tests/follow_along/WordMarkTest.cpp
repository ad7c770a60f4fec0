// The mark on a Unicode system edit control of its own: characters outside the basic plane
// (surrogate pairs) and letters with combining marks are marked whole, whatever part of them
// the word's range names; the painting lies on the characters the edit placed.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "EditorPixels.h"
#include "WordMark.h"

namespace {

// Each test gets a real top-level multiline edit control and a mark of its own. A test puts text
// in the edit, names a range through FMark.Mark, then compares what FMark.Word and
// FMark.Rectangles report with the character positions the edit itself gives. FMark outlives the
// window, since TearDown destroys the edit before the fixture's members go.
class WordMarkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without ES_AUTOHSCROLL a multiline edit wraps at its width, so the window is wide enough
        // to keep the test texts on one line; the check for a single rectangle per mark relies on
        // that.
        FEdit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE | ES_MULTILINE, 40, 40,
                                420, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(FEdit, nullptr);
        // An ANSI window would pass its text through a code page and lose the surrogate pairs.
        ASSERT_TRUE(IsWindowUnicode(FEdit));
        SendMessageW(FEdit, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
    }
    void TearDown() override { DestroyWindow(FEdit); }

    void SetText(const std::wstring& text) { SetWindowTextW(FEdit, text.c_str()); }

    // The edit's own painting, then the mark's, into a bitmap: the highlight is there.
    int HighlightPixels() {
        RECT client;
        GetClientRect(FEdit, &client);
        HDC screen = GetDC(FEdit);
        HDC memory = CreateCompatibleDC(screen);
        // Made from the screen DC, because a new memory DC holds a monochrome bitmap and a bitmap
        // compatible with it would have no highlight colour.
        HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
        HGDIOBJ old = SelectObject(memory, bitmap);
        // The edit has to paint first; painted after the mark, it would cover the highlight.
        SendMessageW(FEdit, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
        FMark.Paint(FEdit, memory);
        int count = 0;
        const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
        for (const RECT& area : FMark.Rectangles(FEdit))
            for (int y = area.top; y < area.bottom; ++y)
                for (int x = area.left; x < area.right; ++x) count += GetPixel(memory, x, y) == highlight;
        // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back
        // first.
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(FEdit, screen);
        return count;
    }

    HWND FEdit = nullptr;
    TEditWordMark FMark;
};

TEST_F(WordMarkTest, SurrogatePairsAndCombiningMarksAreMarkedWhole) {
    // U+1D11E (musical G clef) and U+1F600 as pairs, "e" + U+0301, "a" + U+0308 + U+0323.
    const std::wstring text = L"clef \U0001D11E\U0001D11E and cafe\u0301 na\u0308\u0323ive \U0001F600 end";
    SetText(text);
    const int pair = static_cast<int>(text.find(L'\xD834'));
    const int cafe = static_cast<int>(text.find(L"cafe"));
    const int naive = static_cast<int>(text.find(L"na"));
    const int smiley = static_cast<int>(text.find(L'\xD83D'));
    // Positions count UTF-16 units. The first clef is at 5, so 5+3 ends at 8, between the halves
    // of the second clef, and the end moves on to 9: length 4. For the combining mark, "na" is at
    // 20, so the range 22+3 starts on U+0308; the start moves back to the "a" at 21 and the end
    // stays at 25: length 4.
    const struct {
        const char* What;
        int Position, Length;
        TWordRange Marked;
    } cases[] = {
        {"both pairs", pair, 4, {pair, 4}},
        {"a range ending inside a pair", pair, 3, {pair, 4}},
        {"a range starting inside a pair", pair + 1, 3, {pair, 4}},
        {"a pair alone, its first half named", smiley, 1, {smiley, 2}},
        {"a word whose combining mark is left out", cafe, 4, {cafe, 5}},
        {"two combining marks after the range", naive, 2, {naive, 4}},
        {"a range starting on a combining mark", naive + 2, 3, {naive + 1, 4}},
        {"plain letters stay as they are", cafe, 2, {cafe, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        FMark.Mark(FEdit, c.Position, c.Length);
        ASSERT_EQ(FMark.Word(), c.Marked);
        const auto areas = FMark.Rectangles(FEdit);
        ASSERT_EQ(areas.size(), 1u);
        // The edit packs x and y into one result; the cast to short keeps a negative coordinate
        // negative.
        const LRESULT first = SendMessageW(FEdit, EM_POSFROMCHAR, static_cast<WPARAM>(c.Marked.Position), 0);
        EXPECT_EQ(areas[0].left, static_cast<short>(LOWORD(first)));
        // Each case leaves at least one character after the mark, as the edit gives no position
        // past its last character.
        const LRESULT next =
            SendMessageW(FEdit, EM_POSFROMCHAR, static_cast<WPARAM>(c.Marked.Position + c.Marked.Length), 0);
        EXPECT_NEAR(areas[0].right, static_cast<short>(LOWORD(next)), 1) << "ends where the next character begins";
        EXPECT_GT(HighlightPixels(), 0);
    }
}

// The text has 10 characters. 8+5 starts inside but ends at 13, and is expected to clear the mark,
// not to be cut to fit.
TEST_F(WordMarkTest, ARangeOutsideTheTextClearsTheMark) {
    SetText(L"short text");
    FMark.Mark(FEdit, 0, 5);
    ASSERT_TRUE(FMark.Word());
    for (const TWordRange outside : {TWordRange{11, 2}, TWordRange{8, 5}, TWordRange{-1, 3}, TWordRange{2, 0}}) {
        // A valid mark is set again each time, so an empty result shows that this range cleared it
        // and not the one before.
        FMark.Mark(FEdit, 0, 5);
        FMark.Mark(FEdit, outside.Position, outside.Length);
        EXPECT_EQ(FMark.Word(), std::nullopt) << outside.Position << "+" << outside.Length;
        EXPECT_TRUE(FMark.Rectangles(FEdit).empty());
    }
}

}  // namespace
