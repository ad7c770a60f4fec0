#include "LanguageGuess.h"

#include <array>
#include <string>
#include <unordered_map>

namespace {

constexpr std::size_t Languages = 5;  // TLanguage without Unknown
using TScores = std::array<double, Languages>;
enum : unsigned { En = 1, De = 2, Fr = 4, Es = 8, It = 16 };

// At least this much evidence, and the best this many times the runner-up.
constexpr double MinScore = 2.0;
constexpr double MinLead = 1.4;

// The commonest short words of each language, as lower-case UTF-16. A word several languages
// share counts for each of them, divided among them.
const std::unordered_map<std::u16string, unsigned>& FunctionWords() {
    static const std::unordered_map<std::u16string, unsigned> words = [] {
        std::unordered_map<std::u16string, unsigned> w;
        const auto add = [&](unsigned language, std::initializer_list<const char16_t*> list) {
            for (const char16_t* s : list) w[s] |= language;
        };
        add(En, {u"the", u"and", u"of", u"to", u"is", u"in", u"that", u"it", u"was", u"for", u"on", u"are", u"with",
                 u"as", u"his", u"they", u"be", u"at", u"this", u"have", u"from", u"or", u"had", u"by", u"not", u"but",
                 u"what", u"were", u"we", u"when", u"your", u"can", u"said", u"there", u"an", u"which", u"she", u"do",
                 u"their", u"if", u"will", u"would", u"has", u"been", u"who", u"its", u"my", u"you", u"he", u"i", u"our",
                 u"them", u"these", u"than", u"some", u"could", u"about", u"into", u"does", u"did", u"should", u"her",
                 u"him", u"how", u"why", u"where", u"all", u"there", u"after", u"before", u"very", u"just", u"one", u"more", u"out", u"up", u"any",
                 u"no", u"so", u"then", u"only", u"also", u"because", u"over", u"under", u"until", u"while", u"am"});
        add(De, {u"der", u"die", u"das", u"und", u"ist", u"nicht", u"ein", u"eine", u"einen", u"einem", u"einer", u"zu",
                 u"den", u"dem", u"des", u"mit", u"sich", u"auf", u"f\u00fcr", u"im", u"von", u"auch", u"es", u"werden",
                 u"wird", u"aus", u"er", u"sie", u"nach", u"bei", u"um", u"noch", u"wie", u"\u00fcber", u"zum", u"zur",
                 u"oder", u"aber", u"vor", u"sind", u"war", u"hat", u"haben", u"wir", u"ich", u"du", u"ihr", u"kann",
                 u"nur", u"wenn", u"dass", u"da\u00df", u"schon", u"sehr", u"ihnen", u"wo", u"mein", u"meine", u"sein",
                 u"seine", u"kein", u"keine", u"dieser", u"diese", u"dieses", u"heute", u"immer", u"hier", u"jetzt",
                 u"man", u"mich", u"dich", u"uns", u"euch", u"gibt", u"bin", u"bist", u"habe", u"hatte", u"wurde",
                 u"unter", u"zwischen", u"weil", u"doch", u"mehr", u"viel", u"gut", u"ja", u"nein", u"was", u"wer", u"am", u"seinem", u"ihrem",
                 u"ihre", u"ihren", u"vom", u"beim", u"ins", u"dann", u"denn", u"also", u"etwas", u"nichts", u"alle",
                 u"alles", u"so", u"bis", u"ohne", u"gegen", u"durch", u"wieder", u"ganz"});
        add(Fr, {u"le", u"la", u"les", u"de", u"des", u"du", u"un", u"une", u"et", u"est", u"en", u"que", u"qui",
                 u"dans", u"pour", u"pas", u"sur", u"au", u"aux", u"ce", u"cette", u"ces", u"il", u"elle", u"ils",
                 u"elles", u"nous", u"vous", u"je", u"avec", u"ne", u"se", u"sont", u"par", u"mais", u"ou", u"o\u00f9",
                 u"\u00e9tait", u"\u00e9t\u00e9", u"\u00eatre", u"avoir", u"plus", u"son", u"sa", u"ses", u"leur",
                 u"leurs", u"tr\u00e8s", u"aussi", u"comme", u"c", u"l", u"d", u"qu", u"j", u"n", u"s", u"on", u"mon",
                 u"ma", u"mes", u"notre", u"votre", u"tout", u"tous", u"toute", u"avait", u"ont", u"fait", u"peut",
                 u"sans", u"sous", u"chez", u"entre", u"quand", u"bien", u"encore", u"aujourd", u"oui", u"non", u"y",
                 u"suis", u"es", u"sommes", u"\u00eates", u"ai", u"as", u"avons", u"avez", u"deux", u"trois", u"cet",
                 u"toujours", u"jamais", u"rien", u"alors", u"apr\u00e8s", u"avant", u"depuis", u"pendant", u"puis",
                 u"car", u"donc", u"ici", u"moi", u"toi", u"lui", u"eux", u"a", u"\u00e0", u"quel", u"quelle"});
        add(Es, {u"el", u"la", u"los", u"las", u"de", u"del", u"y", u"que", u"en", u"un", u"una", u"es", u"por",
                 u"con", u"para", u"no", u"se", u"lo", u"su", u"sus", u"al", u"como", u"m\u00e1s", u"pero", u"este",
                 u"esta", u"estos", u"estas", u"son", u"est\u00e1", u"est\u00e1n", u"fue", u"ha", u"han", u"hay",
                 u"muy", u"tambi\u00e9n", u"yo", u"usted", u"ellos", u"ellas", u"nosotros", u"cuando", u"donde",
                 u"sobre", u"entre", u"todo", u"todos", u"porque", u"me", u"mi", u"mis", u"tu", u"le", u"les", u"ya",
                 u"era", u"eran", u"ser", u"estar", u"tiene", u"tienen", u"hace", u"sin", u"hasta", u"desde", u"s\u00ed",
                 u"ni", u"o", u"nos", u"nuestro", u"nuestra", u"qu\u00e9", u"c\u00f3mo", u"d\u00f3nde", u"cu\u00e1ndo",
                 u"hoy", u"aqu\u00ed", u"eso", u"esto", u"ese", u"esa", u"bien", u"dos", u"tres", u"estoy", u"soy",
                 u"nuestros", u"nuestras", u"luego", u"despu\u00e9s", u"antes", u"siempre", u"nunca", u"a", u"si",
                 u"cual", u"cu\u00e1l", u"mucho", u"mucha", u"poco", u"otro", u"otra", u"sea", u"tan"});
        add(It, {u"il", u"lo", u"la", u"gli", u"le", u"i", u"di", u"del", u"della", u"dei", u"degli", u"delle", u"e",
                 u"\u00e8", u"un", u"una", u"uno", u"che", u"in", u"per", u"non", u"con", u"si", u"sono", u"da", u"al",
                 u"alla", u"allo", u"ai", u"nel", u"nella", u"nei", u"ma", u"anche", u"come", u"pi\u00f9", u"questo",
                 u"questa", u"questi", u"ha", u"hanno", u"essere", u"molto", u"perch\u00e9", u"io", u"noi", u"voi",
                 u"loro", u"sul", u"sulla", u"ci", u"mi", u"ti", u"suo", u"sua", u"suoi", u"mio", u"mia", u"tutto",
                 u"tutti", u"era", u"erano", u"stato", u"stata", u"fa", u"ho", u"hai", u"abbiamo", u"avete", u"se",
                 u"quando", u"dove", u"cosa", u"oggi", u"qui", u"sempre", u"ancora", u"gi\u00e0", u"s\u00ec", u"o",
                 u"l", u"dell", u"all", u"nell", u"sull", u"c", u"due", u"tre", u"sei", u"siamo", u"tra", u"fra",
                 u"dal", u"dalla", u"dallo", u"dai", u"dagli", u"dalle", u"quale", u"quanti", u"finch\u00e9",
                 u"dopo", u"nostro", u"nostra", u"vostro", u"quel", u"quella", u"prima", u"poi", u"solo", u"mai",
                 u"invece", u"a", u"sa", u"ora", u"po", u"quindi", u"sempre", u"niente", u"nessuno"});
        return w;
    }();
    return words;
}


void AddWord(unsigned languages, double weight, TScores& scores) {
    int count = 0;
    for (std::size_t i = 0; i < Languages; ++i) count += (languages >> i) & 1;
    for (std::size_t i = 0; i < Languages; ++i)
        if ((languages >> i) & 1) scores[i] += weight / count;
}

// Accented letters and signs that mark a language, with their weight.
void AddLetter(char16_t c, TScores& scores) {
    switch (c) {
        case u'\u00df': case u'\u00e4': case u'\u00f6': AddWord(De, 1.5, scores); break;
        case u'\u00fc': AddWord(De, 1.0, scores); break;
        case u'\u00f1': case u'\u00bf': case u'\u00a1': AddWord(Es, 1.5, scores); break;
        case u'\u00e1': case u'\u00ed': case u'\u00fa': case u'\u00f3': AddWord(Es, 0.8, scores); break;
        case u'\u00e7': case u'\u00ea': case u'\u00e2': case u'\u00ee': case u'\u00f4': case u'\u00fb':
        case u'\u0153': case u'\u00eb': case u'\u00ef': AddWord(Fr, 1.0, scores); break;
        case u'\u00e9': AddWord(Fr, 0.5, scores); break;
        case u'\u00e8': case u'\u00e0': AddWord(Fr | It, 0.6, scores); break;
        case u'\u00ec': case u'\u00f2': AddWord(It, 1.0, scores); break;
        case u'\u00f9': AddWord(It, 0.6, scores); break;
        default: break;
    }
}

// Letter patterns inside words.
void AddPatterns(const std::u16string& w, TScores& scores) {
    const auto has = [&](std::u16string_view p) { return w.find(p) != std::u16string::npos; };
    const auto ends = [&](std::u16string_view p) { return w.size() > p.size() && w.compare(w.size() - p.size(), p.size(), p) == 0; };
    if (has(u"th") || has(u"wh") || has(u"w") || has(u"ght") || ends(u"ing") || ends(u"ly") || ends(u"ed"))
        AddWord(En, 0.4, scores);
    if (has(u"sch") || ends(u"ung") || ends(u"chen") || has(u"ei") || has(u"tz") || has(u"w") || ends(u"en"))
        AddWord(De, 0.3, scores);
    if (has(u"eau") || ends(u"eux") || ends(u"ent") || has(u"oi") || ends(u"ez") || ends(u"ait") || has(u"qu"))
        AddWord(Fr, 0.3, scores);
    if (ends(u"ci\u00f3n") || has(u"ll") || ends(u"dad") || ends(u"os") || ends(u"as") || ends(u"ado") || ends(u"ar"))
        AddWord(Es, 0.3, scores);
    if (has(u"zz") || has(u"gli") || ends(u"zione") || has(u"cch") || ends(u"etto") || has(u"tt"))
        AddWord(It, 0.3, scores);
    // Italian words end in vowels, nearly all of them.
    if (w.size() >= 4 && (ends(u"o") || ends(u"i") || ends(u"a") || ends(u"e"))) AddWord(It, 0.2, scores);
}

bool IsLetter(char16_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}

char16_t Lower(char16_t c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<char16_t>(c + 32);
    if (c == 0x152) return 0x153;
    return c;
}

}  // namespace

TLanguage GuessLanguage(std::u16string_view text) {
    text = text.substr(0, LanguageGuessChars);
    TScores scores{};
    const auto& words = FunctionWords();
    std::u16string word;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const char16_t c = i < text.size() ? text[i] : u' ';
        if (IsLetter(c)) {
            word += Lower(c);
            AddLetter(Lower(c), scores);
            continue;
        }
        if (c == u'\u00bf' || c == u'\u00a1') AddLetter(c, scores);
        if (word.empty()) continue;
        if (const auto found = words.find(word); found != words.end()) AddWord(found->second, 1.0, scores);
        AddPatterns(word, scores);
        word.clear();
    }
    std::size_t best = 0, second = 1;
    if (scores[second] > scores[best]) std::swap(best, second);
    for (std::size_t i = 2; i < Languages; ++i) {
        if (scores[i] > scores[best]) {
            second = best;
            best = i;
        } else if (scores[i] > scores[second]) {
            second = i;
        }
    }
    if (scores[best] < MinScore || scores[best] < MinLead * scores[second]) return TLanguage::Unknown;
    return static_cast<TLanguage>(best + 1);
}
