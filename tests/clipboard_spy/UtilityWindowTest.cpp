/*
 * Creates windows through AllocateHWnd with a lambda as the message handler and checks both
 * directions of the traffic: a sent message reaches the lambda, and the Result it sets returns to
 * the sender. The first test also checks the window's styles and size, and that DeallocateHWnd
 * ends delivery. The second throws from the handler and expects the error in a box titled
 * kAppTitle, while SendMessageA still returns 0.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ClipboardFixture.h"
#include "MessageBoxWatcher.h"
#include "UtilityWindow.h"

class UtilityWindowTest : public ClipboardTest {};

TEST_F(UtilityWindowTest, HiddenToolPopupRoutesItsMessagesUntilDeallocated) {
    std::vector<TMessage> seen;
    HWND wnd = AllocateHWnd([&](TMessage& m) {
        seen.push_back(m);
        // Adding both parameters shows that both arrive: 40 and 2 come back as 42.
        m.Result = m.Msg == WM_APP ? static_cast<LRESULT>(m.WParam + m.LParam) : 0;
    });
    ASSERT_NE(wnd, nullptr);
    EXPECT_FALSE(IsWindowVisible(wnd));
    const LONG_PTR style = GetWindowLongPtrA(wnd, GWL_STYLE);
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_EQ(style & WS_CAPTION, 0);
    EXPECT_TRUE(GetWindowLongPtrA(wnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_EQ(GetWindow(wnd, GW_OWNER), nullptr);
    RECT rect{};
    GetWindowRect(wnd, &rect);
    EXPECT_EQ(rect.right - rect.left, 0);
    EXPECT_EQ(rect.bottom - rect.top, 0);

    EXPECT_EQ(SendMessageA(wnd, WM_APP, 40, 2), 42);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().Msg, static_cast<UINT>(WM_APP));
    EXPECT_EQ(seen.back().WParam, 40u);
    EXPECT_EQ(seen.back().LParam, 2);

    const size_t before = seen.size();
    DeallocateHWnd(wnd);
    EXPECT_FALSE(IsWindow(wnd));
    EXPECT_EQ(seen.size(), before);  // not even WM_DESTROY reached the handler
}

TEST_F(UtilityWindowTest, ExceptionFromTheHandlerGoesToTheStandardErrorBox) {
    HWND wnd = AllocateHWnd([](TMessage& m) {
        if (m.Msg == WM_APP) throw Exception("Utility handler failed");
    });
    // Created before the message is sent, so it is already watching when the box appears.
    testing_support::MessageBoxWatcher watcher(kAppTitle);
    EXPECT_EQ(SendMessageA(wnd, WM_APP, 0, 0), 0);
    EXPECT_TRUE(testing_support::PumpUntil([&] { return watcher.Count() == 1; }));
    EXPECT_EQ(watcher.Texts().at(0), "Utility handler failed.");
    DeallocateHWnd(wnd);
}
