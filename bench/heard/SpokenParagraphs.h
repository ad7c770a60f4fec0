// The long paragraphs the heard benchmarks speak, one for each kind of voice, and what a word
// after a pause in their sound should follow in their text.
#pragma once
#include <cstddef>
#include <string_view>

struct TParagraph {
    const char* Name;
    const char16_t* Text;
    bool Marked;  // by a voice that finds its words by marks
};

inline const TParagraph Paragraphs[] = {
    {"English (flite)",
     u"The old lighthouse stood at the end of the harbour wall, and every evening the keeper climbed its "
     u"hundred and twelve steps to light the lamp. Ships passing in the night saw its beam from twenty miles "
     u"away. When the storms came in winter, he stayed up until dawn, watching the waves break over the rocks "
     u"below. In the spring of 1953 a letter arrived from the harbour board: the lamp would be run by a "
     u"machine, and the keeper could retire to the village with a small pension and the thanks of the town.",
     false},
    {"German (Pico)",
     u"Der alte Leuchtturm stand am Ende der Hafenmauer, und jeden Abend stieg der Wärter die hundertzwölf "
     u"Stufen hinauf, um die Lampe anzuzünden. Schiffe, die in der Nacht vorbeifuhren, sahen seinen Strahl aus "
     u"zwanzig Meilen Entfernung. Wenn im Winter die Stürme kamen, blieb er bis zum Morgengrauen wach und sah "
     u"zu, wie die Wellen über die Felsen schlugen. Im Frühjahr kam ein Brief der Hafenbehörde: Die Lampe "
     u"sollte von einer Maschine betrieben werden, und der Wärter durfte mit einer kleinen Rente ins Dorf ziehen.",
     true},
    {"Polish (eSpeak NG)",
     u"Rano cała rodzina poszła nad jezioro, bo pogoda wreszcie się poprawiła. Dzieci biegły przodem i "
     u"szukały płaskich kamieni, które puszczały po wodzie. Ojciec niósł ciężki kosz z chlebem, serem i "
     u"jabłkami, a matka koc i książki. Na brzegu znaleźli miejsce pod starą wierzbą, gdzie był cień i spokój.",
     false},
};

// Whether the word at `position` starts the text or follows a clause mark (blanks, quotes and
// an opening bracket between them): the voices pause there and nowhere else.
inline bool FollowsClauseMark(std::u16string_view text, std::size_t position) {
    std::size_t k = position;
    while (k > 0 && (text[k - 1] == ' ' || text[k - 1] == '"' || text[k - 1] == '(' || text[k - 1] == 0x201E)) --k;
    const char16_t before = k > 0 ? text[k - 1] : u'.';
    return before == ',' || before == ';' || before == ':' || before == '.' || before == '!' || before == '?' ||
           before == ')';
}
