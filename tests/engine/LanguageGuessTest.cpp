#include "LanguageGuess.h"
#include "LanguageProfiles.h"
#include "LanguageSentences.h"
#include "MoreLanguageSentences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace language_sentences;

const char* Name(TLanguage language) {
    static const char* const names[] = {
        "Unknown",  "English", "German",   "French",  "Spanish",   "Italian",  "Polish",   "Portuguese (Brazil)",
        "Portuguese (Portugal)", "Dutch", "Russian", "Ukrainian", "Czech", "Slovak", "Swedish", "Danish",
        "Norwegian", "Finnish", "Turkish", "Greek", "Hungarian", "Romanian", "Bulgarian", "Croatian", "Serbian",
        "Catalan",
    };
    static_assert(std::size(names) == LanguageCount);
    return names[static_cast<std::size_t>(language)];
}

struct TTable {
    TLanguage Language;
    const char16_t* const* Sentences;
    std::size_t Count;
    // The share of its sentences the guess must tell right, in percent: measured, a little below.
    int FloorPercent;
};

template <std::size_t N>
TTable Table(TLanguage language, const char16_t* const (&sentences)[N], int floorPercent = 90) {
    return {language, sentences, N, floorPercent};
}

struct TCase {
    std::u16string Text;
    TLanguage Language;
};

void ExpectEach(const std::vector<TCase>& cases) {
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(Name(GuessLanguage(cases[i].Text)), std::string(Name(cases[i].Language))) << "case " << i;
}

// How a table's sentences were told: each guess and how often.
std::map<TLanguage, std::size_t> Guesses(const char16_t* const* sentences, std::size_t count) {
    std::map<TLanguage, std::size_t> guesses;
    for (std::size_t i = 0; i < count; ++i) ++guesses[GuessLanguage(sentences[i])];
    return guesses;
}

void PrintGuesses(const char* name, const std::map<TLanguage, std::size_t>& guesses, std::size_t count, TLanguage right) {
    const auto found = guesses.find(right);
    const std::size_t told = found == guesses.end() ? 0 : found->second;
    std::printf("  %-22s %3zu/%3zu %5.1f %%", name, told, count, 100.0 * told / count);
    for (const auto& [guess, n] : guesses)
        if (guess != right) std::printf("  %s: %zu", Name(guess), n);
    std::printf("\n");
}

// Each language's own sentences are told right at least as often as its floor; what they were
// taken for instead is printed, so that the confusions of close languages are seen.
TEST(LanguageGuess, TellsEachLanguageOfItsTable) {
    const TTable tables[] = {
        Table(TLanguage::English, English),
        Table(TLanguage::German, German),
        Table(TLanguage::French, French),
        Table(TLanguage::Spanish, Spanish),
        Table(TLanguage::Italian, Italian),
        Table(TLanguage::Polish, Polish),
        Table(TLanguage::PortugueseBrazil, PortugueseBrazil),
        // Much of what Portugal writes, Brazil writes the same way, and then the guess says Brazil:
        // the floor is on European marks found (measured 56 %); as Portuguese, see below.
        Table(TLanguage::PortuguesePortugal, PortuguesePortugal, 50),
        Table(TLanguage::Dutch, Dutch),
        Table(TLanguage::Czech, Czech),
        Table(TLanguage::Slovak, Slovak),
        Table(TLanguage::Swedish, Swedish),
        Table(TLanguage::Danish, Danish),
        Table(TLanguage::Norwegian, Norwegian),
        Table(TLanguage::Finnish, Finnish),
        Table(TLanguage::Turkish, Turkish),
        Table(TLanguage::Hungarian, Hungarian, 85),
        Table(TLanguage::Romanian, Romanian),
        Table(TLanguage::Croatian, Croatian, 85),
        // Serbian in Latin letters without an ekavian word is Croatian to the letter.
        Table(TLanguage::Serbian, Serbian, 85),
        Table(TLanguage::Catalan, Catalan),
        Table(TLanguage::Russian, Russian),
        Table(TLanguage::Ukrainian, Ukrainian),
        Table(TLanguage::Bulgarian, Bulgarian),
        Table(TLanguage::Greek, Greek, 100),
    };
    std::size_t right = 0, all = 0;
    std::printf("Language guess, sentences told right, and what the others were taken for:\n");
    for (const TTable& t : tables) {
        ASSERT_GE(t.Count, 30u) << Name(t.Language);
        const auto guesses = Guesses(t.Sentences, t.Count);
        PrintGuesses(Name(t.Language), guesses, t.Count, t.Language);
        const std::size_t told = guesses.count(t.Language) ? guesses.at(t.Language) : 0;
        EXPECT_GE(told * 100, t.Count * t.FloorPercent) << Name(t.Language);
        right += told;
        all += t.Count;
    }
    std::printf("  all: %zu of %zu (%.1f %%)\n", right, all, 100.0 * right / all);
}

// Portugal's sentences are read by a Portuguese voice, whichever variety is guessed.
TEST(LanguageGuess, EuropeanPortugueseIsPortugueseEitherWay) {
    const auto guesses = Guesses(PortuguesePortugal, std::size(PortuguesePortugal));
    std::size_t portuguese = 0;
    for (const TLanguage l : {TLanguage::PortugueseBrazil, TLanguage::PortuguesePortugal})
        portuguese += guesses.count(l) ? guesses.at(l) : 0;
    EXPECT_GE(portuguese * 100, std::size(PortuguesePortugal) * 90u);
}

// Where Brazil and Portugal write differently, the text says which; where it does not, Brazil.
TEST(LanguageGuess, TellsTheVarietyOfPortugueseByItsMarks) {
    ExpectEach({
        {u"Eu estou fazendo o jantar para os meus amigos hoje.", TLanguage::PortugueseBrazil},
        {u"Eu estou a fazer o jantar para os meus amigos hoje.", TLanguage::PortuguesePortugal},
        {u"O ônibus chegou atrasado e você perdeu a reunião.", TLanguage::PortugueseBrazil},
        {u"O autocarro chegou atrasado e perdeste a reunião.", TLanguage::PortuguesePortugal},
        {u"Na verdade, o fato é que a equipe ganhou o campeonato.", TLanguage::PortugueseBrazil},
        {u"Na verdade, o facto é que a equipa ganhou o campeonato.", TLanguage::PortuguesePortugal},
        {u"O Antônio recebeu um prêmio pelo seu trabalho acadêmico.", TLanguage::PortugueseBrazil},
        {u"O António recebeu um prémio pelo seu trabalho académico.", TLanguage::PortuguesePortugal},
        {u"Ela apanhou o comboio para o Porto e ligou-me do telemóvel.", TLanguage::PortuguesePortugal},
        {u"Não sei o que dizer sobre isso, mas vamos conversar amanhã.", TLanguage::PortugueseBrazil},
    });
}

// The neighbours with no voice of their own: Galician is not taken for Spanish, Portuguese or
// Catalan unless it resembles them, and never for anything else; Bosnian is read as Croatian
// or Serbian, whose voices say it alike.
TEST(LanguageGuess, NeighboursWithoutAVoice) {
    const auto galician = Guesses(Galician, std::size(Galician));
    PrintGuesses("Galician", galician, std::size(Galician), TLanguage::Unknown);
    for (const auto& [guess, n] : galician)
        EXPECT_TRUE(guess == TLanguage::Unknown || guess == TLanguage::Spanish || guess == TLanguage::PortugueseBrazil ||
                    guess == TLanguage::PortuguesePortugal)
            << "Galician taken for " << Name(guess);
    EXPECT_GE(galician.count(TLanguage::Unknown) ? galician.at(TLanguage::Unknown) * 100 : 0, std::size(Galician) * 75);

    const auto bosnian = Guesses(Bosnian, std::size(Bosnian));
    PrintGuesses("Bosnian", bosnian, std::size(Bosnian), TLanguage::Croatian);
    std::size_t read = 0;
    for (const auto& [guess, n] : bosnian) {
        EXPECT_TRUE(guess == TLanguage::Croatian || guess == TLanguage::Serbian || guess == TLanguage::Unknown)
            << "Bosnian taken for " << Name(guess);
        if (guess != TLanguage::Unknown) read += n;
    }
    EXPECT_GE(read * 100, std::size(Bosnian) * 80);
}

// A script that only one language here writes decides alone, however short the text; a script
// no voice reads gives Unknown; Cyrillic is told by its letters and words, however short, and is
// Russian when they say nothing more.
TEST(LanguageGuess, TheScriptDecidesWhereItCan) {
    ExpectEach({
        {u"Ευχαριστώ", TLanguage::Greek},
        {u"Η Αθήνα είναι η πρωτεύουσα της Ελλάδας.", TLanguage::Greek},
        {u"שלום, מה שלומך היום?", TLanguage::Unknown},
        {u"مرحبا، كيف حالك اليوم؟", TLanguage::Unknown},
        {u"नमस्ते, आप कैसे हैं?", TLanguage::Unknown},
        {u"สวัสดีครับ วันนี้อากาศดีมาก", TLanguage::Unknown},
        {u"今天天气很好，我们去公园吧。", TLanguage::Unknown},
        {u"Привіт! Як справи? Усе добре, дякую.", TLanguage::Ukrainian},
        {u"Ђорђе је јуче дошао са својом породицом.", TLanguage::Serbian},
        {u"Съобщението беше изпратено вчера сутринта.", TLanguage::Bulgarian},
        {u"Это был хороший день, мы гуляли в парке.", TLanguage::Russian},
        {u"Спасибо", TLanguage::Russian},
        {u"Дякую!", TLanguage::Ukrainian},
        {u"Благодаря!", TLanguage::Bulgarian},
        {u"Москва", TLanguage::Russian},
        // A few letters of another script in a text do not decide it.
        {u"The Greek letter π (pi) and the word Ελλάς appear in this English sentence about the old days.",
         TLanguage::English},
    });
}

// A whole paragraph is told even where its single sentences are too short.
TEST(LanguageGuess, TellsParagraphs) {
    std::u16string de, fr;
    for (std::size_t i = 0; i < 5; ++i) {
        de += German[i] + std::u16string(u" ");
        fr += French[i] + std::u16string(u" ");
    }
    EXPECT_EQ(GuessLanguage(de), TLanguage::German);
    EXPECT_EQ(GuessLanguage(fr), TLanguage::French);
    // Only the start of a long text is read; its language is still told.
    std::u16string longText;
    while (longText.size() < 100000) longText += Italian[longText.size() % std::size(Italian)] + std::u16string(u" ");
    EXPECT_EQ(GuessLanguage(longText), TLanguage::Italian);
}

// A long text is told by its first LanguageGuessChars characters alone, whatever follows them:
// the engine hands over no more than those, and the voice is the same.
TEST(LanguageGuess, ALongTextIsToldByItsStart) {
    const auto text = [](const char16_t* const* sentences, std::size_t count, std::size_t chars) {
        std::u16string s;
        for (std::size_t i = 0; s.size() < chars; ++i) s += sentences[i % count] + std::u16string(u" ");
        return s.substr(0, chars);
    };
    struct {
        std::u16string Start, Rest;
        TLanguage Language;
    } cases[] = {
        {text(Italian, std::size(Italian), LanguageGuessChars), text(German, std::size(German), 200000), TLanguage::Italian},
        {text(German, std::size(German), LanguageGuessChars), text(English, std::size(English), 200000), TLanguage::German},
        {text(Polish, std::size(Polish), LanguageGuessChars), text(Czech, std::size(Czech), 200000), TLanguage::Polish},
        {std::u16string(LanguageGuessChars, u' '), text(French, std::size(French), 200000), TLanguage::Unknown},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::u16string whole = cases[i].Start + cases[i].Rest;
        EXPECT_EQ(GuessLanguage(whole), cases[i].Language) << "case " << i;
        EXPECT_EQ(GuessLanguage(cases[i].Start), cases[i].Language) << "case " << i;
    }
}

// Too short or too unclear: names, numbers, addresses, single words that many languages write.
TEST(LanguageGuess, LeavesShortEmptyAndUnclearTextsUndecided) {
    const char16_t* cases[] = {
        u"", u"   \r\n", u"OK", u"Taxi", u"Hotel Bellevue", u"1234 5678", u"www.example.com",
        u"Pizza Margherita", u"!!! ???", u"Paris, Berlin, Madrid, Roma", u"Hello", u"Radio", u"Internet",
        u"Mario Rossi", u"Jan Kowalski", u"Toyota Corolla", u"Windows 11", u"3.14159 + 2.71828 = 5.85987",
        u"Danke", u"Gracias",
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(Name(GuessLanguage(cases[i])), std::string("Unknown")) << "case " << i;
}

// Short, but with words or letters only one language writes.
TEST(LanguageGuess, TellsShortPhrasesThatShowTheirLanguage) {
    ExpectEach({
        {u"Dziękuję bardzo!", TLanguage::Polish},       {u"Děkuji moc.", TLanguage::Czech},
        {u"Ďakujem pekne.", TLanguage::Slovak},         {u"Teşekkür ederim.", TLanguage::Turkish},
        {u"Mulțumesc frumos.", TLanguage::Romanian},    {u"Tack så mycket!", TLanguage::Swedish},
        {u"Kiitos paljon!", TLanguage::Finnish},        {u"Muito obrigado!", TLanguage::PortugueseBrazil},
        {u"Moltes gràcies!", TLanguage::Catalan},       {u"Hvala lijepa!", TLanguage::Croatian},
        {u"Dank je wel!", TLanguage::Dutch},            {u"Good morning, how are you?", TLanguage::English},
    });
}

// A paragraph of one language with names, numbers, brands or a phrase of another in it is told
// by the language that carries it.
TEST(LanguageGuess, MixedTextGoesToItsMainLanguage) {
    ExpectEach({
        {std::u16string(German[3]) + u" " + German[12] + u" The end.", TLanguage::German},
        {std::u16string(u"Hello! ") + Spanish[6] + u" " + Spanish[21], TLanguage::Spanish},
        {u"Wczoraj kupiłem nowy laptop, ale Windows Update ciągle się zawiesza. Czy ktoś wie, jak to naprawić?",
         TLanguage::Polish},
        {u"Das Meeting ist um 10 Uhr, bitte bringt eure Laptops mit. Das Motto lautet: Keep calm and carry on.",
         TLanguage::German},
        {u"Le nouveau smartphone de Samsung sort la semaine prochaine, avec un écran OLED et 256 Go de stockage.",
         TLanguage::French},
        {u"Вчера я скачал новую версию Firefox, и теперь всё работает быстрее.", TLanguage::Russian},
        {u"Учора ми дивилися фільм Star Wars у кінотеатрі, і всім дуже сподобалося.", TLanguage::Ukrainian},
        {u"El concierto de The Rolling Stones en Barcelona fue increíble, aunque llovió toda la noche.",
         TLanguage::Spanish},
        {u"Ik heb gisteren de nieuwe iPhone gekocht, maar de batterij is al na een dag leeg.", TLanguage::Dutch},
        {u"Vi såg Star Wars på bio i går och alla tyckte att den var fantastisk.", TLanguage::Swedish},
        {u"Na konferenci v Praze mluvil celou hodinu o tom, jak funguje Google Maps a proč je tak rychlý.",
         TLanguage::Czech},
        {u"Dün akşam Netflix'te yeni bir dizi izledik ve çok beğendik.", TLanguage::Turkish},
        {u"A Microsoft Teams megbeszélés holnap délelőtt tízkor kezdődik a nagy tárgyalóban.", TLanguage::Hungarian},
        {u"We had croissants and café au lait at a little bistro near the Eiffel Tower.", TLanguage::English},
        {u"Il meeting di lunedì è stato spostato, quindi mandatemi una email con le vostre proposte.",
         TLanguage::Italian},
        {u"O jogo do Benfica foi adiado para domingo e os adeptos estão a protestar à porta do estádio.",
         TLanguage::PortuguesePortugal},
        {u"Eilen katsoimme elokuvan Netflixistä ja se oli todella hyvä.", TLanguage::Finnish},
    });
}

// A text in capitals is told as in small letters: every script's and accent's capitals, also
// where a capital accented letter is what tells the language.
TEST(LanguageGuess, TextsInCapitalsAreToldAlike) {
    ExpectEach({
        {u"DZIĘKUJĘ BARDZO!", TLanguage::Polish},
        {u"DĚKUJI MOC.", TLanguage::Czech},
        {u"ĎAKUJEM PEKNE.", TLanguage::Slovak},
        {u"TEŞEKKÜR EDERİM.", TLanguage::Turkish},
        {u"ДЯКУЮ!", TLanguage::Ukrainian},
        {u"DZIECI BAWIŁY SIĘ W OGRODZIE, DOPÓKI NIE ZROBIŁO SIĘ CIEMNO.", TLanguage::Polish},
        {u"ДЕТИ ИГРАЛИ В САДУ, ПОКА НЕ СТЕМНЕЛО.", TLanguage::Russian},
        {u"ÇOCUKLAR HAVA KARARANA KADAR BAHÇEDE OYNADILAR. İZMİR'DE.", TLanguage::Turkish},
        {u"ŞEDINŢA A FOST MUTATĂ JOI DUPĂ-AMIAZĂ, ÎN SALA MARE.", TLanguage::Romanian},
        {u"BØRNENE LEGEDE I HAVEN, INDTIL DET BLEV MØRKT.", TLanguage::Danish},
        {u"THE CHILDREN PLAYED IN THE GARDEN UNTIL IT GOT DARK.", TLanguage::English},
    });
}

// Names of people and places and numbers do not pull a sentence to another language.
TEST(LanguageGuess, NamesAndNumbersDoNotMislead) {
    ExpectEach({
        {u"John Smith moved to Boston in 1998 with his two daughters.", TLanguage::English},
        {u"Herr Müller wohnt seit 2004 in der Goethestraße 17 in München.", TLanguage::German},
        {u"Marie Dubois est née le 3 mars 1990 à Lyon.", TLanguage::French},
        {u"Carlos García llegó a Madrid el 15 de agosto de 2021.", TLanguage::Spanish},
        {u"Giuseppe Rossi ha pagato 45 euro per la cena a Milano.", TLanguage::Italian},
        {u"Jan Kowalski urodził się 12 maja 1985 roku w Krakowie.", TLanguage::Polish},
        {u"João Silva mora em São Paulo desde 2010 e trabalha na Avenida Paulista, 1500.", TLanguage::PortugueseBrazil},
        {u"Jan de Vries woont sinds 1999 in Utrecht aan de Oudegracht 42.", TLanguage::Dutch},
        {u"Petr Novák zaplatil 1 250 Kč za jízdenku do Brna.", TLanguage::Czech},
        {u"Mária Kováčová bývala v Bratislave od roku 1998.", TLanguage::Slovak},
        {u"Anna Andersson flyttade till Göteborg år 2015 och började arbeta där.", TLanguage::Swedish},
        {u"Lars Jensen købte huset i Aarhus for 2,5 millioner kroner.", TLanguage::Danish},
        {u"Kari Nordmann har bodd i Bergen siden 1987 og jobber på sykehuset.", TLanguage::Norwegian},
        {u"Matti Virtanen muutti Tampereelle vuonna 2012.", TLanguage::Finnish},
        {u"Ahmet Yılmaz 1978 yılında İzmir'de doğdu.", TLanguage::Turkish},
        {u"Nagy István 1965-ben született Debrecenben.", TLanguage::Hungarian},
        {u"Ion Popescu locuiește în București din anul 2003.", TLanguage::Romanian},
        {u"Ivan Horvat rođen je 1972. u Zagrebu, gdje i danas živi.", TLanguage::Croatian},
        {u"Милан Јовановић живи у Београду од 1995. године.", TLanguage::Serbian},
        {u"En Jordi Puig va néixer a Girona l'any 1980.", TLanguage::Catalan},
        {u"Иван Петров родился в Москве 7 ноября 1960 года.", TLanguage::Russian},
        {u"Тарас Шевченко народився 9 березня 1814 року в селі Моринці.", TLanguage::Ukrainian},
        {u"Георги Иванов живее в Пловдив от 2001 година.", TLanguage::Bulgarian},
        {u"Ο Γιώργος Παπαδόπουλος γεννήθηκε στη Θεσσαλονίκη το 1975.", TLanguage::Greek},
    });
}

// Each word of the lists is written in one script and in small letters, as the guess compares
// them (two lists' literals run together, or a capital, would never match a text's word).
TEST(LanguageGuess, TheWordListsHoldWordsOfOneScriptInSmallLetters) {
    const auto latin = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= 0xDF && c <= 0x24F && c != 0xF7) || c == 0xB7; };
    const auto cyrillic = [](char16_t c) { return c >= 0x430 && c <= 0x52F; };
    for (const auto& [word, profiles] : language_profiles::Words()) {
        const bool allLatin = std::all_of(word.begin(), word.end(), latin);
        const bool allCyrillic = std::all_of(word.begin(), word.end(), cyrillic);
        EXPECT_TRUE(!word.empty() && (allLatin || allCyrillic)) << "a word of " << word.size() << " units, profiles " << profiles;
        EXPECT_NE(profiles, 0u);
    }
}

}  // namespace
