/*
 * Drives TVuviClipBoardSpy through a real viewer chain and checks who hears of a clipboard change,
 * in what order and with which answer. A new viewer becomes the head, so the tests build chains
 * from the tail up and then either copy text and pump messages until the counts arrive, or send a
 * chain message straight to the spy's hidden window and read the answer. CountingSpy records what
 * the handler saw, while the helper viewers count what was passed on to them. The chain is shared
 * by the whole desktop, so the fixture requires it to be empty before each test, and viewers leave
 * it as they are destroyed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "ClipboardFixture.h"
#include "MessageBoxWatcher.h"
#include "VuviClipBoardSpy.h"
#include "Viewers.h"
#include "Wait.h"

using testing_support::PumpUntil;

namespace {

// Distinct answers, so a result shows which viewer gave it.
constexpr LRESULT kAnswerB = 0x0B0B;
// Both answers differ from zero, which is what the spy returns when no viewer follows it.
constexpr LRESULT kAnswerC = 0x0C0C;

// A spy whose handler counts the changes and remembers the sender.
struct CountingSpy {
    std::unique_ptr<TVuviClipBoardSpy> spy;
    int changes = 0;
    TObject* sender = nullptr;
    HWND window = nullptr;

    // The handler is set before any Join, so the joining notification is counted too. It captures
    // this, so the struct must stay where it was built while the spy can still raise OnChange.
    explicit CountingSpy(TComponent* owner = nullptr) : spy(std::make_unique<TVuviClipBoardSpy>(owner)) {
        spy->SetOnChange([this](TObject* s) {
            ++changes;
            sender = s;
        });
    }
    // Joins at the head of the chain and notes the hidden window found there.
    void Join() {
        spy->Activate();
        // The head of the chain is the spy's window only until another viewer joins, so it has to
        // be read right after Activate.
        window = GetClipboardViewer();
    }
};

// Imitates a notification without touching the clipboard. SendMessage returns once the message has
// been handled, so the answer and the counts can be checked without pumping.
LRESULT SendDraw(HWND wnd) { return SendMessageA(wnd, WM_DRAWCLIPBOARD, 0, 0); }

// The spy heading a chain of two viewers: a -> b -> c.
struct SpyBeforeTwo {
    // Declaration order is join order: c first, b ahead of it, then a at the head. Destruction
    // runs backwards, so a leaves while both of its successors still exist.
    std::unique_ptr<Viewer> c, b;
    CountingSpy a;
    explicit SpyBeforeTwo(ViewerKind kind) : c(JoinViewer(kind, kAnswerC)), b(JoinViewer(kind, kAnswerB)) {
        a.Join();
    }
};

}  // namespace

class SpyTest : public ClipboardTest {};

class SpyChainTest : public ClipboardTest, public testing::WithParamInterface<ViewerKind> {
protected:
    std::unique_ptr<Viewer> Join(LRESULT answer) { return JoinViewer(GetParam(), answer); }
};

TEST_F(SpyTest, JoiningRaisesOnChangeOnceStraightAwayWithItselfAsSender) {
    CountingSpy a;
    EXPECT_EQ(a.changes, 0);
    a.Join();
    EXPECT_EQ(a.changes, 1);  // no message pumped: raised from inside Activate
    EXPECT_EQ(a.sender, a.spy.get());
    ASSERT_NE(a.window, nullptr);
    DWORD pid = 0;
    EXPECT_EQ(GetWindowThreadProcessId(a.window, &pid), GetCurrentThreadId());
}

TEST_F(SpyTest, AsTheLastWindowNotificationsGoToNobodyAndAnswerZero) {
    CountingSpy a;
    a.Join();
    // Joining gave change 1, this notification gives 2 and the real copy below gives 3. The chain
    // announcement in between must not raise OnChange.
    EXPECT_EQ(SendDraw(a.window), 0);
    EXPECT_EQ(a.changes, 2);
    EXPECT_EQ(SendMessageA(a.window, WM_CHANGECBCHAIN, reinterpret_cast<WPARAM>(GetDesktopWindow()), 0), 0);
    CopyText("last in the chain");
    EXPECT_TRUE(PumpUntil([&] { return a.changes == 3; }));
}

TEST_F(SpyTest, OtherMessagesGetTheDefaultAnswer) {
    CountingSpy a;
    a.Join();
    EXPECT_EQ(SendMessageA(a.window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("spy")), TRUE);
    char text[16] = {};
    // WM_GETTEXT returns the length without the terminating zero, so 3 for "spy".
    EXPECT_EQ(SendMessageA(a.window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text)), 3);
    EXPECT_STREQ(text, "spy");
}

TEST_F(SpyTest, CopyByNativeLinuxProgramReachesOnChange) {
    CountingSpy a;
    a.Join();
    const std::string file = testing_support::NewRunFile();
    ASSERT_FALSE(file.empty());
    // The tick count keeps text left on the clipboard by an earlier run from passing for this
    // copy.
    const std::string text = "copied by xclip " + std::to_string(GetTickCount());
    CopyTextWithXclip(text, file);
    // Such a copy may arrive twice under Wine.
    EXPECT_TRUE(PumpUntil([&] { return a.changes >= 2; }));
    // Polled, because ClipboardText returns an empty string while another program holds the
    // clipboard open. The file may be deleted only after the text has arrived.
    EXPECT_TRUE(PumpUntil([&] { return ClipboardText() == text; })) << ClipboardText();
    DeleteFileA(testing_support::WindowsName(file).c_str());
}

TEST_P(SpyChainTest, ActivateTwiceJoinsOnce) {
    auto b = Join(kAnswerB);
    CountingSpy a;
    a.Join();
    ASSERT_NE(a.window, b->Hwnd());
    auto c = Join(kAnswerC);
    // The chain is c -> a -> b. A second real join would put a at the head with c as its next,
    // while c still points to a, so notifications would circle for ever.
    a.spy->Activate();
    EXPECT_EQ(GetClipboardViewer(), c->Hwnd());
    EXPECT_EQ(c->Next(), a.window);
    EXPECT_EQ(a.changes, 1);
    // Neither joining notification went past the joining window.
    EXPECT_EQ(b->Draws(), 1);
    EXPECT_EQ(c->Draws(), 1);
}

TEST_P(SpyChainTest, DeactivateOnANewSpyCallsNothing) {
    auto b = Join(kAnswerB);
    CountingSpy a;
    a.spy->Deactivate();
    EXPECT_EQ(GetClipboardViewer(), b->Hwnd());
    // Leaving without having joined must not announce a removal to the viewers that are there.
    EXPECT_EQ(b->Changes(), 0);
    EXPECT_EQ(a.changes, 0);
}

// Every change reaches the next viewer exactly once, after OnChange has returned, whether a
// handler is set or not.
TEST_P(SpyChainTest, ChangesArePassedOnOnceEachAfterOnChange) {
    for (bool withHandler : {true, false}) {
        SCOPED_TRACE(withHandler ? "with a handler" : "without a handler");
        auto b = Join(kAnswerB);
        TVuviClipBoardSpy a(nullptr);
        int changes = 0;
        int drawsOfNextDuringHandler = -1;
        if (withHandler)
            a.SetOnChange([&](TObject*) {
                ++changes;
                drawsOfNextDuringHandler = b->Draws();
            });
        a.Activate();
        HWND aw = GetClipboardViewer();
        for (int copy = 1; copy <= 5; ++copy) {
            CopyText("copy " + std::to_string(copy));
            // b counts one draw for its own joining, so after copy 3 it stands at 4.
            ASSERT_TRUE(PumpUntil([&] { return b->Draws() == 1 + copy; })) << "copy " << copy;
            if (withHandler) {
                // During copy 3 the handler must still see 3 draws at b: its joining and the two
                // earlier copies. Seeing 4 would mean the message was passed on before OnChange.
                EXPECT_EQ(drawsOfNextDuringHandler, copy);  // the next had not got it yet
            }
        }
        EXPECT_EQ(SendDraw(aw), kAnswerB);
        // Seven for b are its joining, five copies and the direct send. The handler also reaches
        // seven, with a's own joining in place of b's.
        EXPECT_EQ(b->Draws(), 7);
        EXPECT_EQ(changes, withHandler ? 7 : 0);
    }
}

TEST_P(SpyChainTest, ChainAnnouncementsAreRepairedOrPassedOnWithTheirAnswers) {
    auto b = Join(kAnswerB);
    CountingSpy a;
    a.Join();
    // Another window leaves: passed on unchanged, answered by the next viewer.
    HWND other = GetDesktopWindow();
    HWND otherSuccessor = a.window;  // any handle value will do
    EXPECT_EQ(SendMessageA(a.window, WM_CHANGECBCHAIN, reinterpret_cast<WPARAM>(other),
                           reinterpret_cast<LPARAM>(otherSuccessor)),
              kAnswerB);
    EXPECT_EQ(b->Changes(), 1);
    EXPECT_EQ(b->LastRemoved(), other);
    EXPECT_EQ(b->LastSuccessor(), otherSuccessor);
    EXPECT_EQ(SendDraw(a.window), kAnswerB);
    // The next viewer leaves as the last: repaired, not passed on, answer 0.
    EXPECT_EQ(SendMessageA(a.window, WM_CHANGECBCHAIN, reinterpret_cast<WPARAM>(b->Hwnd()), 0), 0);
    // b still exists and was merely announced as gone. Its count stays at 1 from the first
    // announcement, and the send below must stop at a, whose link is now null.
    EXPECT_EQ(b->Changes(), 1);
    const int drawsOfB = b->Draws();
    EXPECT_EQ(SendDraw(a.window), 0);
    EXPECT_EQ(b->Draws(), drawsOfB);
}

TEST_P(SpyChainTest, NextViewerLeavingIsRepairedAndTheNextChangeReachesItsSuccessor) {
    SpyBeforeTwo chain(GetParam());
    // The names bind by position, so they must follow the member order c, b, a. The reference
    // avoids moving the spy away from the address its handler captured.
    auto& [c, b, a] = chain;
    b->Leave();
    // The announcement goes to the head, a, which finds its own next viewer named in it, relinks
    // to c and passes nothing on.
    EXPECT_EQ(c->Changes(), 0);
    const int drawsOfB = b->Draws(), drawsOfC = c->Draws();
    CopyText("after b left");
    ASSERT_TRUE(PumpUntil([&] { return c->Draws() == drawsOfC + 1; }));
    EXPECT_EQ(b->Draws(), drawsOfB);
    EXPECT_EQ(a.changes, 2);
    EXPECT_EQ(SendDraw(a.window), kAnswerC);
}

TEST_P(SpyChainTest, AnotherWindowLeavingIsPassedOnToTheNextViewer) {
    SpyBeforeTwo chain(GetParam());
    auto& [c, b, a] = chain;
    c->Leave();
    // Here a's next is b, not the leaving c, so a has to forward the announcement. Otherwise b
    // would keep a link to a window that has left.
    EXPECT_EQ(b->Changes(), 1);
    EXPECT_EQ(b->LastRemoved(), c->Hwnd());
    EXPECT_EQ(b->LastSuccessor(), nullptr);
    EXPECT_EQ(b->Next(), nullptr);
    const int drawsOfB = b->Draws(), drawsOfC = c->Draws();
    CopyText("after c left");
    ASSERT_TRUE(PumpUntil([&] { return b->Draws() == drawsOfB + 1; }));
    EXPECT_EQ(c->Draws(), drawsOfC);
    EXPECT_EQ(SendDraw(a.window), kAnswerB);
}

TEST_P(SpyChainTest, DeactivateThenActivateRejoinsAtTheHead) {
    auto b = Join(kAnswerB);
    CountingSpy a;
    a.Join();
    auto c = Join(kAnswerC);  // c -> a -> b
    a.spy->Deactivate();
    EXPECT_EQ(GetClipboardViewer(), c->Hwnd());
    EXPECT_EQ(c->LastRemoved(), a.window);
    EXPECT_EQ(c->LastSuccessor(), b->Hwnd());
    EXPECT_EQ(c->Next(), b->Hwnd());
    int drawsOfB = b->Draws(), drawsOfC = c->Draws();
    CopyText("while a is out");
    ASSERT_TRUE(PumpUntil([&] { return b->Draws() == drawsOfB + 1; }));
    EXPECT_EQ(c->Draws(), drawsOfC + 1);
    EXPECT_EQ(a.changes, 1);

    a.spy->Activate();  // a -> c -> b
    EXPECT_EQ(GetClipboardViewer(), a.window);
    EXPECT_EQ(a.changes, 2);
    // The joining notification went to nobody, not even to the old next viewer.
    EXPECT_EQ(c->Draws(), drawsOfC + 1);
    // Had a still used b as its next viewer from before it left, b would have one draw more here.
    EXPECT_EQ(b->Draws(), drawsOfB + 1);
    drawsOfB = b->Draws();
    drawsOfC = c->Draws();
    CopyText("a is back");
    ASSERT_TRUE(PumpUntil([&] { return b->Draws() == drawsOfB + 1; }));
    EXPECT_EQ(c->Draws(), drawsOfC + 1);
    EXPECT_EQ(a.changes, 3);
    EXPECT_EQ(SendDraw(a.window), kAnswerC);
}

TEST_P(SpyChainTest, DestroyingWhileJoinedLeavesTheChainFirst) {
    for (bool byOwner : {true, false}) {
        SCOPED_TRACE(byOwner ? "destroyed by its owner" : "destroyed directly");
        auto b = Join(kAnswerB);
        auto owner = std::make_unique<TComponent>(nullptr);
        auto a = std::make_unique<CountingSpy>(owner.get());
        a->Join();
        HWND aw = a->window;
        auto c = Join(kAnswerC);  // c -> a -> b
        // Ownership is released so that the spy is destroyed once, by its owner or by the delete
        // below. The counters live on in a and can be checked afterwards.
        TVuviClipBoardSpy* spy = a->spy.release();
        if (byOwner) {
            owner.reset();
        } else {
            delete spy;
            // A spy deleted directly must also drop out of its owner's list, or the owner would
            // later delete it again.
            EXPECT_TRUE(owner->Components().empty());
        }
        EXPECT_FALSE(IsWindow(aw));
        EXPECT_EQ(c->LastRemoved(), aw);
        EXPECT_EQ(c->LastSuccessor(), b->Hwnd());
        EXPECT_EQ(c->Next(), b->Hwnd());
        const int drawsOfB = b->Draws(), drawsOfC = c->Draws();
        CopyText("a is gone");
        ASSERT_TRUE(PumpUntil([&] { return b->Draws() == drawsOfB + 1; }));
        EXPECT_EQ(c->Draws(), drawsOfC + 1);
        EXPECT_EQ(a->changes, 1);
    }
}

TEST_P(SpyChainTest, HandlerThatThrowsStillPassesOnBeforeTheErrorBox) {
    auto b = Join(kAnswerB);
    CountingSpy a;
    a.Join();
    const int drawsBefore = b->Draws();
    // -1 means no box has been seen yet, as a draw count cannot be negative. The callback samples
    // b's count while the box is up, which proves the order and not just the final total.
    std::atomic<int> drawsOfBWhenBoxSeen{-1};
    testing_support::MessageBoxWatcher watcher(kAppTitle, [&] { drawsOfBWhenBoxSeen = b->Draws(); });
    // Set after joining, so that the copy below is the first change to throw and exactly one box
    // is expected.
    a.spy->SetOnChange([](TObject*) { throw Exception("The handler failed"); });
    CopyText("to a failing handler");
    ASSERT_TRUE(PumpUntil([&] { return drawsOfBWhenBoxSeen != -1; }));
    EXPECT_EQ(drawsOfBWhenBoxSeen, drawsBefore + 1);
    ASSERT_EQ(watcher.Count(), 1u);
    EXPECT_EQ(watcher.Texts()[0], "The handler failed.");
    EXPECT_EQ(b->Draws(), drawsBefore + 1);

    // Still joined and working.
    int changes = 0;
    a.spy->SetOnChange([&](TObject*) { ++changes; });
    CopyText("to a working handler");
    ASSERT_TRUE(PumpUntil([&] { return b->Draws() == drawsBefore + 2; }));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(GetClipboardViewer(), a.window);
    EXPECT_EQ(watcher.Count(), 1u);
}

TEST_P(SpyChainTest, NextViewerDestroyedWithoutLeavingBreaksNothing) {
    auto b = Join(kAnswerB);
    CountingSpy a;
    a.Join();  // a -> b
    b->Vanish();
    CopyText("b is gone");
    ASSERT_TRUE(PumpUntil([&] { return a.changes == 2; }));
    // Sending to a destroyed window fails and yields 0, so a answers as if it were last. The
    // changes so far are the joining, the copy and this send, making 3.
    EXPECT_EQ(SendDraw(a.window), 0);
    EXPECT_EQ(a.changes, 3);
    auto c = Join(kAnswerC);  // c -> a -> (dead b)
    const int drawsOfC = c->Draws();
    CopyText("c joined");
    ASSERT_TRUE(PumpUntil([&] { return a.changes == 4; }));
    // c sits ahead of a and passes the copy on, so a reaches 4 even though its own link is still
    // dead.
    EXPECT_EQ(c->Draws(), drawsOfC + 1);
}

// Each chain test runs once per viewer kind, since messages to a window of another process take a
// different path from those within one thread.
INSTANTIATE_TEST_SUITE_P(Viewers, SpyChainTest, testing::Values(ViewerKind::InProcess, ViewerKind::OtherProcess),
                         [](const testing::TestParamInfo<ViewerKind>& info) { return ToString(info.param); });
