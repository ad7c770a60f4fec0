// Forms on screen: controls as real windows, the editor's settings, layout, scroll bars,
// scaling to the display and pictures.
#include <cstdio>

#include "ExtCtrls.h"
#include "TestForm.h"
#include "TestJpeg.h"
#include "WindowBounds.h"

namespace {

using testing_support::BoundsInParent;
using testing_support::PumpUntil;

class FormTest : public ApplicationFixture {};

TEST_F(FormTest, ControlsAreChildWindowsWhoseTextIsTheirCaption) {
    TformTest* form = CreateMainForm();
    EXPECT_EQ(WindowText(form->Handle()), "Test Form");
    // The check box keeps its own caption although its action is called 'Monitor Clipboard': a
    // caption written in the description outlasts the one that the action brings.
    for (const char* caption : {"&Open", "E&xit", "Clipboard", "About "})
        EXPECT_NE(FindWindowExA(form->Handle(), nullptr, nullptr, caption), nullptr) << caption;
    // FindWindowEx looks only at direct children, so the button inside the group box has to be
    // sought from the group box.
    EXPECT_NE(FindWindowExA(form->gbAbout->Handle(), nullptr, nullptr, "www.example.test"), nullptr);
    form->actOpen->SetCaption("&Load");
    EXPECT_EQ(WindowText(form->btOpen->Handle()), "&Load");
}

TEST_F(FormTest, EditorSettings) {
    TformTest* form = CreateMainForm();
    HWND memo = form->memoContent->Handle();
    const LONG_PTR style = GetWindowLongPtrA(memo, GWL_STYLE);
    EXPECT_TRUE(style & ES_MULTILINE);
    EXPECT_TRUE(style & ES_WANTRETURN);
    EXPECT_FALSE(style & ES_AUTOHSCROLL) << "no word wrap";
    EXPECT_FALSE(style & (WS_HSCROLL | WS_VSCROLL));
    EXPECT_FALSE(style & ES_NOHIDESEL);
    EXPECT_TRUE(GetWindowLongPtrA(memo, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    EXPECT_EQ(form->memoContent->Text(), L"");

    // Typed or pasted text is held to the edit control's limit; 0 lifts it.
    std::wstring big;
    while (big.size() < 100000) big += L"forty-eight characters of text in one line..\r\n";
    SendMessageW(memo, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(big.c_str()));
    EXPECT_EQ(form->memoContent->Text().size(), big.size());

    form->memoContent->SetText(L"one\r\ntwo");
    EXPECT_EQ(form->memoContent->Text(), L"one\r\ntwo");
    form->memoContent->Clear();
    EXPECT_EQ(GetWindowTextLengthA(memo), 0);
}

TEST_F(FormTest, SpeedButtonsAreGreyedWithTheirActionAndNeverTakeTheFocus) {
    TformTest* form = CreateMainForm();
    EXPECT_FALSE(IsWindowEnabled(form->btHomePage->Handle()));  // its action has no address
    form->actHomePage->SetURL("https://www.quorvel.example/");
    EXPECT_TRUE(IsWindowEnabled(form->btHomePage->Handle()));
    form->actOpen->SetEnabled(false);
    EXPECT_FALSE(IsWindowEnabled(form->btOpen->Handle()));
    form->actOpen->SetEnabled(true);

    form->Show();
    form->memoContent->SetFocus();
    // A click takes both messages, and the point (3, 3) lies inside the 73 by 25 button.
    // SendMessage to a window of the same thread returns once it is handled, so the results can be
    // checked without pumping.
    SendMessageA(form->btOpen->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    SendMessageA(form->btOpen->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    EXPECT_EQ(form->Opened, 1);
    EXPECT_EQ(GetFocus(), form->memoContent->Handle());
    EXPECT_FALSE(GetWindowLongPtrA(form->btOpen->Handle(), GWL_STYLE) & WS_TABSTOP);
}

TEST_F(FormTest, CheckBoxClickRunsItsAutoCheckActionOnce) {
    TformTest* form = CreateMainForm();
    for (bool expected : {true, false}) {
        SendMessageA(form->cbClipboard->Handle(), BM_CLICK, 0, 0);
        EXPECT_EQ(form->actClipboard->Checked(), expected);
        EXPECT_EQ(SendMessageA(form->cbClipboard->Handle(), BM_GETCHECK, 0, 0), expected ? BST_CHECKED : BST_UNCHECKED);
    }
    // Two entries mean one run for each click, and their values show that the action had already
    // changed when the handler ran.
    EXPECT_EQ(form->CheckedSeenByHandler, (std::vector<bool>{true, false}));
}

TEST_F(FormTest, MouseOverAndClickOnASpeedButtonInsideTheGroupBox) {
    TformTest* form = CreateMainForm();
    int clicks = 0;
    TSpeedButton* target = form->btHomePage;
    form->actHomePage->SetURL("https://www.quorvel.example/");  // enables the button
    target->OnClick = [&](TObject*) { ++clicks; };                // instead of opening a browser
    FApplication->ShowMainForm();
    SetForegroundWindow(form->Handle());
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(form->btHomePage->Handle()) != FALSE; }));
    RECT r;
    GetWindowRect(target->Handle(), &r);
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    INPUT inputs[3] = {};
    for (INPUT& input : inputs) input.type = INPUT_MOUSE;
    // Absolute mouse moves use a scale from 0 to 65535 across the primary screen, not pixels. On a
    // screen 1920 wide, a centre at 960 gives 960 * 65535 / 1919 = 32784. Dividing first would
    // lose the position to integer rounding.
    inputs[0].mi.dx = ((r.left + r.right) / 2) * 65535 / (width - 1);
    inputs[0].mi.dy = ((r.top + r.bottom) / 2) * 65535 / (height - 1);
    inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    // The move goes alone, so that the button has noticed the pointer before it is pressed.
    SendInput(1, inputs, sizeof(INPUT));
    EXPECT_TRUE(PumpUntil([&] { return target->MouseInControl(); }));
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    // These two carry no move flag, so press and release land where the pointer now rests. Real
    // input arrives through the message queue, hence the pumping wait.
    SendInput(2, inputs + 1, sizeof(INPUT));
    EXPECT_TRUE(PumpUntil([&] { return clicks == 1; }));
}

// The form's colour is the background of everything on it: the group box and a flat button
// paint it, and the check box and the label (in the group box) are given it by their parent.
TEST_F(FormTest, ControlsTakeTheFormsBackgroundColour) {
    ASSERT_NE(GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_BTNFACE));
    std::string description = KTestDescription;
    description.replace(description.find("Color = clBtnFace"), 17, "Color = clWindow");
    auto* form = new TformTest(FApplication.get(), description);
    form->Show();
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(form->btExit->Handle()) != FALSE; }));
    const struct {
        TControl* Control;
        POINT At;  // a point of the background, clear of frame and caption
    } painted[] = {{form->gbAbout, {226, 51}}, {form->btExit, {2, 2}}};
    for (const auto& p : painted) {
        UpdateWindow(p.Control->Handle());
        HDC dc = GetDC(p.Control->Handle());
        EXPECT_EQ(GetPixel(dc, p.At.x, p.At.y), GetSysColor(COLOR_WINDOW)) << p.Control->Name();
        ReleaseDC(p.Control->Handle(), dc);
    }
    HDC dc = GetDC(form->Handle());
    const LRESULT windowBrush = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    EXPECT_EQ(SendMessageA(form->Handle(), WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc),
                           reinterpret_cast<LPARAM>(form->cbClipboard->Handle())), windowBrush);
    EXPECT_EQ(SendMessageA(form->gbAbout->Handle(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                           reinterpret_cast<LPARAM>(form->Label1->Handle())), windowBrush);
    ReleaseDC(form->Handle(), dc);
}

TEST_F(FormTest, AnchorsKeepDistancesWhenTheWindowIsResized) {
    TformTest* form = CreateMainForm();
    // Both sides grow by 100. The editor is anchored to all four edges and takes this up as size
    // (401 to 501, 297 to 397), the right-anchored controls shift from 416 to 516, and the group
    // box, which has no Anchors line, stays put.
    form->SetClientSize(600, 467);
    ASSERT_TRUE(PumpUntil([&] { return form->ClientWidth() == 600; }));
    const struct {
        TControl* Control;
        RECT Expected;
    } cases[] = {
        {form->memoContent, {8, 64, 8 + 501, 64 + 397}},
        {form->btOpen, {516, 64, 516 + 73, 64 + 25}},
        {form->cbClipboard, {516, 240, 516 + 73, 240 + 17}},
        {form->gbAbout, {256, 0, 256 + 233, 57}},
    };
    for (const auto& c : cases) {
        const RECT r = BoundsInParent(c.Control->Handle());
        EXPECT_EQ(r.left, c.Expected.left) << c.Control->Name();
        EXPECT_EQ(r.top, c.Expected.top) << c.Control->Name();
        EXPECT_EQ(r.right, c.Expected.right) << c.Control->Name();
        EXPECT_EQ(r.bottom, c.Expected.bottom) << c.Control->Name();
    }
}

// A control counts towards an axis only through its tie to the left or top edge; one that follows
// the right or bottom edge is left out. The editor reaches down to 361 but is anchored to the
// bottom as well, so the vertical extent is still the Exit button's 272 + 25 = 297.
TEST_F(FormTest, ScrollBarsFollowTheExtentOfTheControlsAnchoredToTheStartEdge) {
    TformTest* form = CreateMainForm();
    // The about box ends at 489 (left-anchored); the Exit button at 297 (top-anchored).
    const struct {
        int Width, Height;
        bool Horizontal, Vertical;
    } cases[] = {
        {500, 367, false, false}, {489, 367, false, false}, {488, 367, true, false},
        {510, 297, false, false}, {510, 296, false, true},
        // A vertical bar narrows the client area below 489, so the horizontal one follows.
        {500, 296, true, true},   {488, 296, true, true},   {500, 367, false, false},
    };
    // One form runs through all sizes in order, so bars left by one case must also vanish again,
    // as in the last row. With a bar 17 pixels wide, 510 leaves 493, still enough for 489, while
    // 500 leaves 483 and needs the second bar.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.Width << " x " << c.Height);
        form->SetClientSize(c.Width, c.Height);
        const LONG_PTR style = GetWindowLongPtrA(form->Handle(), GWL_STYLE);
        EXPECT_EQ((style & WS_HSCROLL) != 0, c.Horizontal);
        EXPECT_EQ((style & WS_VSCROLL) != 0, c.Vertical);
    }
    // Hiding the lowest control shortens the vertical extent to the check box (257) at once.
    form->SetClientSize(510, 280);
    EXPECT_TRUE(GetWindowLongPtrA(form->Handle(), GWL_STYLE) & WS_VSCROLL);
    form->btExit->SetVisible(false);
    EXPECT_FALSE(GetWindowLongPtrA(form->Handle(), GWL_STYLE) & WS_VSCROLL);
    form->btExit->SetVisible(true);
    EXPECT_TRUE(GetWindowLongPtrA(form->Handle(), GWL_STYLE) & WS_VSCROLL);

}

TEST_F(FormTest, ScrollingMovesTheControls) {
    TformTest* form = CreateMainForm();
    form->SetClientSize(400, 367);
    SendMessageA(form->Handle(), WM_HSCROLL, SB_PAGEDOWN, 0);
    EXPECT_GT(form->ScrollOffset().x, 0);
    EXPECT_EQ(BoundsInParent(form->gbAbout->Handle()).left, 256 - form->ScrollOffset().x);
}

TEST_F(FormTest, ScaledToTheDisplayAt144Dpi) {
    // Set before the form is created, so that loading the description already sees 144.
    Screen->SetPixelsPerInch(144);
    TformTest* form = CreateMainForm();
    EXPECT_EQ(form->ClientWidth(), 750);
    // Sizes are multiplied by 144 / 96 = 1.5 and halves round up: 367 gives 550.5 and so 551, the
    // editor's 401 gives 602 and the button's 73 gives 110.
    EXPECT_EQ(form->ClientHeight(), 551);
    const RECT memo = BoundsInParent(form->memoContent->Handle());
    EXPECT_EQ(memo.left, 12);
    EXPECT_EQ(memo.top, 96);
    EXPECT_EQ(memo.right - memo.left, 602);
    EXPECT_EQ(memo.bottom - memo.top, 446);
    const RECT open = BoundsInParent(form->btOpen->Handle());
    EXPECT_EQ(open.left, 624);
    EXPECT_EQ(open.right - open.left, 110);
    LOGFONTA font{};
    ASSERT_TRUE(GetObjectA(form->Font(), sizeof font, &font));
    EXPECT_EQ(font.lfHeight, -17);
    EXPECT_STREQ(font.lfFaceName, "MS Sans Serif");
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(form->memoContent->Handle(), WM_GETFONT, 0, 0)), form->Font());
}

TEST_F(FormTest, LabelIsSizedToItsText) {
    TformTest* form = CreateMainForm();
    // The description gives the label no size, so its width has to come from measuring the text.
    const int shortWidth = form->Label1->Width();
    EXPECT_GT(shortWidth, 0);
    EXPECT_GT(form->Label1->Height(), 0);
    form->Label1->SetCaption("A much longer notice line than before");
    EXPECT_GT(form->Label1->Width(), shortWidth);
    const RECT r = BoundsInParent(form->Label1->Handle());
    EXPECT_EQ(r.right - r.left, form->Label1->Width());
}

// A JPEG made with libjpeg: left half red, right half blue.
std::vector<unsigned char> HalfRedHalfBlueJpeg(int width, int height) {
    // Rows follow each other without padding, three bytes a pixel: red, green, blue. The buffer
    // starts at zero, so setting one byte per pixel is enough; in a 40-pixel row, columns 0 to 19
    // are red and 20 to 39 blue.
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) rgb[(static_cast<size_t>(y) * width + x) * 3 + (x < width / 2 ? 0 : 2)] = 255;
    return testing_support::EncodeRgbJpeg(width, height, rgb);
}

class TformImage : public TForm {
public:
    TImage* imgLogo = nullptr;
    int Clicks = 0;
    TformImage(TComponent* owner, const std::string& description) : TForm(owner) {
        // Handler and field names must be registered before LoadFromText, which meets them in the
        // description.
        Handler("imgLogoClick", &TformImage::imgLogoClick);
        Field("imgLogo", imgLogo);
        LoadFromText(description);
    }
    void imgLogoClick(TObject*) { ++Clicks; }
};

TEST_F(FormTest, ImageShowsAStoredJpegSizedToItAndIsClickable) {
    const std::vector<unsigned char> jpeg = HalfRedHalfBlueJpeg(40, 12);
    std::string hex;
    for (size_t i = 0; i < jpeg.size(); ++i) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", jpeg[i]);
        hex += digits;
        if (i % 32 == 31) hex += "\n      ";
    }
    const std::string description = "object formImage: TformImage\n  ClientWidth = 300\n  ClientHeight = 200\n"
                                     "  object imgLogo: TImage\n    Left = 0\n    Top = 0\n    Width = 105\n"
                                     "    Height = 105\n    Cursor = crHandPoint\n    AutoSize = True\n"
                                     "    Picture.Data = {\n      " + hex + "}\n    OnClick = imgLogoClick\n  end\nend\n";
    // The application is the owner, so the test does not delete the form. The described 105 by 105
    // must give way to the picture's 40 by 12 because AutoSize is on.
    auto* form = new TformImage(FApplication.get(), description);
    EXPECT_EQ(form->imgLogo->Width(), 40);
    EXPECT_EQ(form->imgLogo->Height(), 12);
    const RECT r = BoundsInParent(form->imgLogo->Handle());
    EXPECT_EQ(r.right - r.left, 40);
    const TDecodedImage& picture = form->imgLogo->Picture();
    // Pixels are stored blue, green, red. Row 6 is the middle, and columns 5 and 35 keep away from
    // the colour change at column 20, which JPEG compression can smear; the loose limits of 200
    // and 60 allow for its losses.
    const unsigned char* left = &picture.Pixels[static_cast<size_t>(6 * picture.Stride() + 5 * 3)];
    const unsigned char* right = &picture.Pixels[static_cast<size_t>(6 * picture.Stride() + 35 * 3)];
    EXPECT_GT(left[2], 200);   // red
    EXPECT_LT(left[0], 60);
    EXPECT_GT(right[0], 200);  // blue
    EXPECT_LT(right[2], 60);

    SendMessageA(form->imgLogo->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    SendMessageA(form->imgLogo->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    EXPECT_EQ(form->Clicks, 1);
    EXPECT_EQ(form->imgLogo->Cursor(), crHandPoint);
}

TEST(JpegDecoding, BrokenStreamFailsWithLibjpegsReason) {
    const unsigned char notJpeg[] = {0x89, 'P', 'N', 'G', 0, 0, 0, 0};
    try {
        DecodeJpeg(notJpeg, sizeof notJpeg);
        FAIL() << "no error";
    } catch (const Exception& e) {
        // Finding the text at position 0 tests the prefix only; the wording after it is left open.
        EXPECT_EQ(std::string(e.Message()).rfind("JPEG error: ", 0), 0u) << e.Message();
    }
}

}  // namespace
