// SHA-256 against the known answers of FIPS 180-4's examples, fed whole and in uneven pieces
// (every piece boundary against the 64-byte blocks and the padding).
#include "Sha256.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// `piece` must be above 0, or the loop would not advance. The last piece is cut to what is left,
// and an empty text goes straight to FinishHex without an Add.
std::string Hex(const std::string& text, std::size_t piece) {
    TSha256 sha;
    for (std::size_t at = 0; at < text.size(); at += piece) sha.Add(text.data() + at, std::min(piece, text.size() - at));
    return sha.FinishHex();
}

TEST(Sha256, KnownAnswersWholeAndInPieces) {
    // The lengths are 0, 3, 56, 112 and 1,000,000 bytes. At 56 the padding no longer fits the same
    // block, and 1,000,000 is exactly 15,625 blocks, so the padding fills one of its own.
    const struct {
        std::string Text;
        const char* Digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) {
        // The largest size feeds each text whole. With 63, the 112-byte text arrives as 63 and 49
        // bytes, the second piece running over a block's end.
        for (const std::size_t piece : {std::size_t{1000000}, std::size_t{1}, std::size_t{55}, std::size_t{63}, std::size_t{64}, std::size_t{65}}) {
            SCOPED_TRACE(std::to_string(c.Text.size()) + " bytes in pieces of " + std::to_string(piece));
            EXPECT_EQ(Hex(c.Text, piece), c.Digest);
        }
    }
}

}  // namespace
