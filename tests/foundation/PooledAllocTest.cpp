// flite's allocation in our build: zeroed, aligned blocks that keep their contents through
// reallocation across the small and large sizes, and stay apart when threads share the pool.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

extern "C" {
#include <cst_alloc.h>
}

namespace {

// The tests use this on fresh blocks, then write a pattern with Fill and look for it again with
// Holds. Size 0 passes without reading a byte.
bool IsZero(const void* p, int size) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (int i = 0; i < size; ++i)
        if (b[i]) return false;
    return true;
}

// Byte i gets seed + i * 7, cut to 8 bits: seed 3 gives 3, 10, 17 and, at i = 37, 262 - 256 = 6.
// Neighbouring bytes differ, so shifted contents are noticed too.
void Fill(void* p, int size, unsigned char seed) {
    auto* b = static_cast<unsigned char*>(p);
    for (int i = 0; i < size; ++i) b[i] = static_cast<unsigned char>(seed + i * 7);
}

// Needs the same cast as Fill; without it the sum passes 255 and no longer matches the stored
// byte.
bool Holds(const void* p, int size, unsigned char seed) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (int i = 0; i < size; ++i)
        if (b[i] != static_cast<unsigned char>(seed + i * 7)) return false;
    return true;
}

const int Sizes[] = {0, 1, 7, 15, 16, 17, 100, 511, 512, 513, 4096, 100000};

TEST(PooledAlloc, BlocksAreZeroedAlignedAndZeroedAgainWhenReused) {
    for (int round = 0; round < 3; ++round) {
        // All sizes are held at once and freed only at the end of the round, so the next round can
        // be handed blocks still full of the old pattern.
        std::vector<void*> blocks;
        for (int size : Sizes) {
            SCOPED_TRACE(size);
            void* p = cst_safe_alloc(size);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(double), 0u);
            EXPECT_TRUE(IsZero(p, size));
            Fill(p, size, 0xA5);  // dirty, so a reused block must be zeroed again
            blocks.push_back(p);
        }
        for (void* p : blocks) cst_free(p);
    }
    cst_free(nullptr);
}

TEST(PooledAlloc, ReallocationKeepsTheContentsAcrossEverySize) {
    for (int from : Sizes) {
        for (int to : Sizes) {
            SCOPED_TRACE(std::to_string(from) + " -> " + std::to_string(to));
            void* p = cst_safe_alloc(from);
            Fill(p, from, 3);
            void* q = cst_safe_realloc(p, to);
            ASSERT_NE(q, nullptr);
            // Only the smaller of the two sizes survives: 513 to 512 keeps 512 bytes, and from 0
            // there is nothing to compare.
            const int kept = from < to ? from : to;
            EXPECT_TRUE(Holds(q, kept, 3));
            Fill(q, to, 9);  // the whole new size is usable
            EXPECT_TRUE(Holds(q, to, 9));
            cst_free(q);
        }
    }
    // Reallocating null acts as a fresh allocation, zeroed like any other.
    void* fresh = cst_safe_realloc(nullptr, 40);
    EXPECT_TRUE(IsZero(fresh, 40));
    cst_free(fresh);
}

TEST(PooledAlloc, ThreadsSharingThePoolNeverGetTheSameBlock) {
    constexpr int Threads = 4, Rounds = 50000, Live = 64;
    std::vector<std::thread> threads;
    // Each thread counts in its own element, so no lock is needed; the counts are read after the
    // joins.
    std::vector<int> faults(Threads, 0);
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([t, &faults] {
            void* live[Live] = {};
            int sizes[Live] = {};
            for (int r = 0; r < Rounds; ++r) {
                // The slots are used in turn, so a block lives for 64 rounds while the other
                // threads allocate and write. A block handed out twice would have its pattern
                // overwritten.
                const int slot = r % Live;
                if (live[slot]) {
                    if (!Holds(live[slot], sizes[slot], static_cast<unsigned char>(t * 31 + slot))) ++faults[t];
                    cst_free(live[slot]);
                }
                // Sizes run from 1 to 700: thread 1 in round 20 gets 1 + 751 % 700 = 52.
                sizes[slot] = 1 + (r * 37 + t * 11) % 700;
                live[slot] = cst_safe_alloc(sizes[slot]);
                if (!IsZero(live[slot], sizes[slot])) ++faults[t];
                Fill(live[slot], sizes[slot], static_cast<unsigned char>(t * 31 + slot));
            }
            // Checks and frees the blocks still held after the last round.
            for (int slot = 0; slot < Live; ++slot) {
                if (live[slot] && !Holds(live[slot], sizes[slot], static_cast<unsigned char>(t * 31 + slot))) ++faults[t];
                cst_free(live[slot]);
            }
        });
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < Threads; ++t) EXPECT_EQ(faults[t], 0) << "thread " << t;
}

}  // namespace
