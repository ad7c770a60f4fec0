// With the real engine: while a paragraph is spoken, the words marked are the text's own
// words, in the order they are spoken, and the mark goes when the speech is done.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MainFormFixture.h"

namespace {

using testing_support::PumpUntil;

class HeardMarkTest : public MainFormFixture {};

struct TTextWord {
    int Start, End;
};

std::vector<TTextWord> WordsOf(const std::wstring& text) {
    std::vector<TTextWord> words;
    for (size_t at = 0; at < text.size();) {
        const size_t start = text.find_first_not_of(L" \r\n", at);
        if (start == std::wstring::npos) break;
        size_t end = text.find_first_of(L" \r\n", start);
        if (end == std::wstring::npos) end = text.size();
        words.push_back({static_cast<int>(start), static_cast<int>(end)});
        at = end;
    }
    return words;
}

TEST_F(HeardMarkTest, TheWordsMarkedAreTheTextsWordsInTheOrderSpoken) {
    Double().Revoke();  // the engine registered in the prefix
    TformMain& form = OpenMainForm();
    const auto idle = [&] { return form.actSpeak->Enabled() && !form.actStop->Enabled(); };
    ASSERT_TRUE(PumpUntil([&] { return !form.actSpeak->Enabled(); }, 30000)) << "the greeting starts";
    ASSERT_TRUE(PumpUntil(idle, 30000)) << "the greeting ends";
    EXPECT_EQ(form.memoContent->MarkedWord(), std::nullopt) << "the greeting is not in the editor";

    const std::wstring text =
        L"The quick brown fox jumps over the lazy dog.\r\nThen it runs, twice, around the old barn.";
    const std::vector<TTextWord> words = WordsOf(text);
    form.memoContent->SetText(text);
    form.actSpeak->Execute();
    std::vector<TWordRange> marked;
    ASSERT_TRUE(PumpUntil([&] { return !form.actSpeak->Enabled(); }, 30000));
    ASSERT_TRUE(PumpUntil(
        [&] {
            const auto& word = form.memoContent->MarkedWord();
            if (word && (marked.empty() || !(marked.back() == *word))) marked.push_back(*word);
            return idle();
        },
        60000));
    EXPECT_EQ(form.memoContent->MarkedWord(), std::nullopt) << "gone when done";
    // Each mark lies within one word of the text, later marks on later words.
    int previous = -1;
    for (const TWordRange& mark : marked) {
        SCOPED_TRACE(mark.Position);
        int index = -1;
        for (size_t i = 0; i < words.size(); ++i)
            if (mark.Position >= words[i].Start && mark.Position + mark.Length <= words[i].End) index = static_cast<int>(i);
        EXPECT_GE(index, 0) << "within a word";
        EXPECT_GT(index, previous) << "in the order spoken";
        previous = index;
    }
    EXPECT_GE(marked.size(), words.size() * 2 / 3) << "most words are seen marked";
}

}  // namespace
