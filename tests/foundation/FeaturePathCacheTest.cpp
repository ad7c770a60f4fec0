// flite's feature paths answer the same with a path cache as without one: the samples of whole
// syntheses, and every path asked of every item.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include <feature_path_cache.h>
#include <flite.h>

extern "C" {
cst_voice* register_cmu_us_slt(const char* voxdir);
cst_voice* register_cmu_us_kal16(const char* voxdir);
}

namespace {

// Owns one cache for its lifetime and lends it to utterances. Copying is deleted because two
// owners would free the same cache.
class TPathCache {
public:
    TPathCache() : FCache(new_feature_path_cache()) {}
    ~TPathCache() { delete_feature_path_cache(FCache); }
    TPathCache(const TPathCache&) = delete;
    TPathCache& operator=(const TPathCache&) = delete;
    // The utterance gets only the pointer: deleting the utterance leaves the cache usable for the
    // next one, and the cache has to outlive every lookup made through the utterance.
    void SetOn(cst_utterance* u) const { feat_set(u->features, FEATURE_PATH_CACHE, userdata_val(FCache)); }

private:
    cst_feature_path_cache* FCache;
};

// Registered once, on first use, and shared by all tests, so a change to the voice stays visible
// to later tests. The comma runs flite_init before the registration.
cst_voice* Slt() {
    static cst_voice* voice = (flite_init(), register_cmu_us_slt(nullptr));
    return voice;
}

// Calls flite_init itself too, so either voice may be asked for first.
cst_voice* Kal() {
    static cst_voice* voice = (flite_init(), register_cmu_us_kal16(nullptr));
    return voice;
}

// Synthesises the text in a fresh utterance and copies the samples out, since the wave goes with
// the utterance when it is deleted. A null cache means plain lookups; a failed synthesis gives an
// empty vector.
std::vector<short> Samples(cst_voice* voice, const char* text, const TPathCache* cache) {
    cst_utterance* u = new_utterance();
    utt_set_input_text(u, text);
    if (cache) cache->SetOn(u);
    // Seeded before every run, so two runs of one text draw the same noise and can be compared
    // sample for sample.
    std::srand(1);  // the vocoder's noise
    u = flite_do_synth(u, voice, utt_synth);
    std::vector<short> samples;
    if (!u) return samples;
    if (const cst_wave* w = utt_wave(u)) samples.assign(w->samples, w->samples + w->num_samples);
    delete_utterance(u);
    return samples;
}

TEST(FeaturePathCache, SynthesesGiveTheSameSamplesWithTheCacheAsWithout) {
    const char* texts[] = {
        "The quick brown fox jumps over the lazy sleeping dog.",
        "Hello, world! It's 3:45 p.m. on Jan. 2nd, 2027; $12.50 each.",
        "Dr. Smith's e-mail: someone@example.org -- see http://a.b/c?d=1.",
        "1234567890 0.5 -7 IV XII",
        "zzzzzzzz qqqq xkcd",
        "The first sentence. The second one follows? And a third!",
        "A",
        "...",
        "",
    };
    const TPathCache shared;  // one cache for both voices and every text, as the engine keeps it
    // The second voice meets a cache filled by the first, so an answer carried over from one voice
    // to the other would show up as different samples.
    for (cst_voice* voice : {Slt(), Kal()}) {
        for (const char* text : texts) {
            SCOPED_TRACE(text);
            const std::vector<short> plain = Samples(voice, text, nullptr);
            EXPECT_EQ(Samples(voice, text, &shared), plain);
            EXPECT_EQ(Samples(voice, text, &shared), plain) << "asked again, from the filled cache";
        }
    }
}

// Turns a value into text so that answers are compared by content. The prefix keeps an int 1 apart
// from a float 1; other objects count as equal only at the same address.
std::string Answer(const cst_val* v) {
    if (!v) return "<null>";
    // This has to come before the switch: a flite list cell holds two pointers where other values
    // hold their type, so its type cannot be read.
    if (cst_val_consp(v)) return "<list>";
    switch (CST_VAL_TYPE(v)) {
    case CST_VAL_TYPE_INT: return "int " + std::to_string(val_int(v));
    case CST_VAL_TYPE_FLOAT: return "float " + std::to_string(val_float(v));
    case CST_VAL_TYPE_STRING: return val_string(v);
    default: return "object " + std::to_string(reinterpret_cast<std::uintptr_t>(CST_VAL_VOID(v)));
    }
}

// Every path asked of every item of the main relations, once with the cache (twice: filling,
// then filled) and once without; a path is copied into one buffer in turn, so the cache must
// also notice that the same pointer now holds another path.
TEST(FeaturePathCache, EveryPathOfEveryItemAnswersAsWithoutTheCache) {
    // Feature functions only where they apply: asked of other items some of them trap.
    const char* plain[] = {"name", "p.name", "n.name", "pp.name", "nn.name", "p.p.name", "n.n.n.name",
                           "daughter1.name", "daughtern.name", "first.name", "last.name", "parent.name",
                           "no_such_feature", "p.p.p.p.p.p.p.p.no_such_feature", "", ".", "n..name",
                           "R:", "R:NoSuchRelation.name"};
    const struct {
        const char* relation;
        std::vector<const char*> paths;
    } asks[] = {
        {"Segment", {"ph_vc", "p.ph_vc", "n.ph_ctype", "pos_in_syl", "segment_duration", "end",
                     "R:SylStructure.parent.name", "R:SylStructure.parent.stress",
                     "R:SylStructure.parent.syl_numphones", "R:SylStructure.parent.parent.name",
                     "R:SylStructure.parent.parent.gpos", "R:SylStructure.parent.R:Syllable.p.stress",
                     "R:SylStructure.parent.parent.R:Word.n.name", "R:Segment.n.name"}},
        {"Syllable", {"stress", "syl_numphones", "syl_break", "p.stress", "n.syl_break",
                      "R:SylStructure.daughter1.name", "R:SylStructure.daughtern.name",
                      "R:SylStructure.parent.name"}},
        {"Word", {"gpos", "p.gpos", "R:SylStructure.daughter1.stress", "R:Token.parent.name",
                  "R:Phrase.parent.name"}},
        {"Token", {"whitespace", "punc", "prepunctuation", "daughter1.name"}},
        {"Phrase", {"daughter1.name", "daughtern.name"}},
    };
    // These lead to an item and not to a value, so they are asked through path_to_item.
    const char* walks[] = {"p", "n.n", "pp", "nn.p", "R:SylStructure.parent", "parent.daughtern",
                           "first", "last", "daughter1", "R:NoSuchRelation", "R:"};
    cst_utterance* u = flite_synth_text("Well, Dr. Brown read 42 pages; then he slept.", Slt());
    ASSERT_NE(u, nullptr);
    const TPathCache cache;
    // strcpy does not check the length, so each path must stay under 128 characters; the longest
    // here has 42.
    char buffer[128];
    int asked = 0;
    for (const auto& ask : asks) {
        const char* relation = ask.relation;
        std::vector<const char*> paths(std::begin(plain), std::end(plain));
        paths.insert(paths.end(), ask.paths.begin(), ask.paths.end());
        for (const cst_item* item = relation_head(utt_relation(u, relation)); item; item = item_next(item)) {
            for (const char* path : paths) {
                SCOPED_TRACE(std::string(relation) + " " + path);
                std::strcpy(buffer, path);
                // Takes only the pointer off the utterance. The cache keeps its entries, so it
                // goes on filling from item to item while the expected answer is worked out
                // without it.
                feat_remove(u->features, FEATURE_PATH_CACHE);
                // Hides the array of the same name, which is already copied into paths.
                const std::string plain = Answer(ffeature(item, buffer));
                cache.SetOn(u);
                EXPECT_EQ(Answer(ffeature(item, buffer)), plain);
                EXPECT_EQ(Answer(ffeature(item, buffer)), plain);
                ++asked;
            }
            for (const char* walk : walks) {
                SCOPED_TRACE(std::string(relation) + " " + walk);
                std::strcpy(buffer, walk);
                feat_remove(u->features, FEATURE_PATH_CACHE);
                // Items are compared by address; where the walk leads nowhere, null is expected
                // from the cache as well.
                const cst_item* plain = path_to_item(item, buffer);
                cache.SetOn(u);
                EXPECT_EQ(path_to_item(item, buffer), plain);
                EXPECT_EQ(path_to_item(item, buffer), plain);
            }
        }
    }
    // With empty relations the loops would compare nothing and still pass. One segment alone is
    // asked 19 common and 14 own paths, 33 in all, so 16 segments are enough to pass 500.
    EXPECT_GT(asked, 500) << "the utterance has its relations";
    delete_utterance(u);
}

// The value is made once and the same pointer returned on each call, so the caller has nothing to
// free.
const cst_val* FirstFunction(const cst_item*) {
    static const cst_val* answer = string_val("first");
    return answer;
}

const cst_val* SecondFunction(const cst_item*) {
    static const cst_val* answer = string_val("second");
    return answer;
}

// Registering replaces a name's function in place, and a name under others is taken out
// without the list's head changing: the cache must notice both.
TEST(FeaturePathCache, FunctionsRegisteredOrTakenOutAfterALookupAreSeenByTheNextOne) {
    cst_utterance* u = flite_synth_text("One two three.", Slt());
    ASSERT_NE(u, nullptr);
    // Set on the utterance only after its synthesis, so the lookups below are the first this cache
    // sees.
    const TPathCache cache;
    cache.SetOn(u);
    const cst_item* segment = relation_head(utt_relation(u, "Segment"));
    ASSERT_NE(segment, nullptr);
    // This table belongs to the shared voice, so both test names are taken out again before the
    // end.
    cst_features* functions = Slt()->ffunctions;
    // An unknown feature answers "0". Asking now lets the cache remember the miss, which the
    // registration below must undo.
    EXPECT_EQ(Answer(ffeature(segment, "lirrato_test_feature")), "0");
    ff_register(functions, "lirrato_test_feature", FirstFunction);
    EXPECT_EQ(Answer(ffeature(segment, "lirrato_test_feature")), "first");
    // Goes in ahead of the first name, so that name is no longer at the head of the list when it
    // is replaced and then removed.
    ff_register(functions, "lirrato_test_other", SecondFunction);
    ff_register(functions, "lirrato_test_feature", SecondFunction);
    EXPECT_EQ(Answer(ffeature(segment, "lirrato_test_feature")), "second");
    ff_unregister(functions, "lirrato_test_feature");
    EXPECT_EQ(Answer(ffeature(segment, "lirrato_test_feature")), "0");
    ff_unregister(functions, "lirrato_test_other");
    delete_utterance(u);
}

}  // namespace
