/* Item feature paths ("p.R:SylStructure.parent.stress"), built in place of flite's
   src/hrg/cst_ffeature.c: the same functions and the same answers.

   Changed from flite's: a caller may hand an utterance a path cache (see feature_path_cache.h).
   With one, each path is split once instead of on every call, and the name at its end is
   looked up once per voice in the voice's feature functions. The cart trees of a clustergen
   voice ask a path per node per frame, and splitting them and searching that list with strcmp
   was most of the time before a sentence's first sound. Without a cache a path is split and
   looked up each time, as flite does. */
#include "cst_alloc.h"
#include "cst_item.h"
#include "cst_relation.h"
#include "cst_utterance.h"
#include "cst_error.h"
#include "cst_string.h"
#include "feature_path_cache.h"

#include <string.h>

CST_VAL_REGISTER_FUNCPTR(ffunc,cst_ffunction)
DEF_STATIC_CONST_VAL_STRING(ffeature_default_val,"0");

/* flite reads at most this many characters of a path */
#define PATH_CHARS 199

enum step {
    STEP_NEXT, STEP_PREV, STEP_PREV2, STEP_NEXT2, STEP_PARENT, STEP_DAUGHTER,
    STEP_LAST_DAUGHTER, STEP_FIRST, STEP_LAST, STEP_RELATION, STEP_UNKNOWN
};

typedef struct {
    char *text;            /* the path's characters, each separator turned into an end */
    const char **tokens;   /* count of them, into text */
    unsigned char *steps;  /* what each token means as a step */
    int count;
} split_path;

typedef struct {
    const char *key;       /* the caller's pointer; NULL: a free slot */
    char *whole;           /* a copy of the whole path, to tell a reused buffer */
    split_path path;
    /* what the last token names for one voice's feature functions */
    const cst_features *functions;
    const void *functions_head;
    unsigned generation;
    const cst_val *function;   /* NULL: a feature of the item itself */
} cached_path;

struct cst_feature_path_cache_struct {
    cached_path *slots;
    unsigned capacity;     /* a power of two */
    unsigned used;
};

/* Changed by every registration, so a cached lookup is made again after one. */
static volatile unsigned functions_generation = 1;

static unsigned char step_of(const char *tk)
{
    if (cst_streq(tk,"n")) return STEP_NEXT;
    if (cst_streq(tk,"p")) return STEP_PREV;
    if (cst_streq(tk,"pp")) return STEP_PREV2;
    if (cst_streq(tk,"nn")) return STEP_NEXT2;
    if (cst_streq(tk,"parent")) return STEP_PARENT;
    if (cst_streq(tk,"daughter") || cst_streq(tk,"daughter1")) return STEP_DAUGHTER;
    if (cst_streq(tk,"daughtern")) return STEP_LAST_DAUGHTER;
    if (cst_streq(tk,"first")) return STEP_FIRST;
    if (cst_streq(tk,"last")) return STEP_LAST;
    if (cst_streq(tk,"R")) return STEP_RELATION;
    return STEP_UNKNOWN;
}

static void split(const char *featpath, split_path *p)
{
    int n, i, count;
    for (n = 0; n < PATH_CHARS && featpath[n]; n++) {}
    p->text = cst_alloc(char, n + 1);
    memcpy(p->text, featpath, n);
    for (i = 0, count = 1; i < n; i++)
        if (p->text[i] == ':' || p->text[i] == '.') count++;
    p->tokens = cst_alloc(const char *, count);
    p->steps = cst_alloc(unsigned char, count);
    p->tokens[0] = p->text;
    for (i = 0, count = 1; i < n; i++)
        if (p->text[i] == ':' || p->text[i] == '.') {
            p->text[i] = '\0';
            p->tokens[count++] = &p->text[i + 1];
        }
    p->count = count;
    for (i = 0; i < count; i++) p->steps[i] = step_of(p->tokens[i]);
}

static void free_split(split_path *p)
{
    cst_free(p->text);
    cst_free((void *)p->tokens);
    cst_free(p->steps);
}

/* Walks the steps; for a value (type 0) all but the last token, which is the name then
   returned in *name (NULL when a relation step took it). 0 when a step is not known. */
static int walk(const split_path *p, const cst_item *item, int type,
                const cst_item **found, const char **name)
{
    const cst_item *pitem = item;
    int j = 0;
    while (pitem && (type == 0 ? j + 1 < p->count : j < p->count)) {
        switch (p->steps[j]) {
        case STEP_NEXT: pitem = item_next(pitem); break;
        case STEP_PREV: pitem = item_prev(pitem); break;
        case STEP_PREV2: pitem = item_prev(pitem) ? item_prev(item_prev(pitem)) : NULL; break;
        case STEP_NEXT2: pitem = item_next(pitem) ? item_next(item_next(pitem)) : NULL; break;
        case STEP_PARENT: pitem = item_parent(pitem); break;
        case STEP_DAUGHTER: pitem = item_daughter(pitem); break;
        case STEP_LAST_DAUGHTER: pitem = item_last_daughter(pitem); break;
        case STEP_FIRST: pitem = item_first(pitem); break;
        case STEP_LAST: pitem = item_last(pitem); break;
        case STEP_RELATION:
            j++;
            pitem = j < p->count ? item_as(pitem, p->tokens[j]) : NULL;
            break;
        default:
            cst_errmsg("ffeature: unknown directive \"%s\" ignored\n", p->tokens[j]);
            return 0;
        }
        j++;
    }
    *found = pitem;
    *name = j < p->count ? p->tokens[j] : NULL;
    return 1;
}

static cached_path *slot_of(cst_feature_path_cache *c, const char *key)
{
    unsigned mask = c->capacity - 1;
    unsigned i = (unsigned)(((size_t)key >> 3) * 2654435761u) & mask;
    while (c->slots[i].key && c->slots[i].key != key) i = (i + 1) & mask;
    return &c->slots[i];
}

static void grow(cst_feature_path_cache *c)
{
    cached_path *old = c->slots;
    unsigned n = c->capacity, i;
    c->capacity = n ? n * 2 : 256;
    c->slots = cst_alloc(cached_path, c->capacity);
    for (i = 0; i < n; i++)
        if (old[i].key) *slot_of(c, old[i].key) = old[i];
    cst_free(old);
}

static cached_path *cached(cst_feature_path_cache *c, const char *featpath)
{
    cached_path *e;
    if (2 * (c->used + 1) > c->capacity) grow(c);
    e = slot_of(c, featpath);
    if (e->key && strcmp(e->whole, featpath) != 0) {
        /* the caller's buffer now holds another path */
        cst_free(e->whole);
        free_split(&e->path);
        e->key = NULL;
        c->used--;
    }
    if (!e->key) {
        memset(e, 0, sizeof *e);
        e->key = featpath;
        e->whole = cst_strdup(featpath);
        split(featpath, &e->path);
        c->used++;
    }
    return e;
}

cst_feature_path_cache *new_feature_path_cache(void)
{
    cst_feature_path_cache *c = cst_alloc(cst_feature_path_cache, 1);
    grow(c);
    return c;
}

void delete_feature_path_cache(cst_feature_path_cache *c)
{
    unsigned i;
    if (!c) return;
    for (i = 0; i < c->capacity; i++)
        if (c->slots[i].key) {
            cst_free(c->slots[i].whole);
            free_split(&c->slots[i].path);
        }
    cst_free(c->slots);
    cst_free(c);
}

static cst_feature_path_cache *cache_of(const cst_item *item)
{
    cst_utterance *utt = item_utt(item);
    const cst_val *v = utt ? feat_val(utt->features, FEATURE_PATH_CACHE) : NULL;
    return v ? (cst_feature_path_cache *)val_userdata(v) : NULL;
}

/* The feature function `name` names for this utterance, or NULL. The utterance's own
   functions are normally none, with the voice's linked behind them: only then is the answer
   kept, for that voice and until the next registration. */
static const cst_val *function_named(cached_path *e, cst_utterance *utt, const char *name)
{
    const cst_features *f = utt->ffunctions;
    const cst_features *voice = f->linked;
    if (!e || f->head || !voice || voice->linked)
        return feat_val(f, name);
    if (e->functions != voice || e->functions_head != voice->head ||
        e->generation != functions_generation) {
        e->function = feat_val(f, name);
        e->functions = voice;
        e->functions_head = voice->head;
        e->generation = functions_generation;
    }
    return e->function;
}

static const void *internal_ff(const cst_item *item, const char *featpath, int type)
{
    cst_feature_path_cache *cache = cache_of(item);
    cached_path *e = NULL;
    split_path once, *path;
    const cst_item *pitem;
    const char *tk;
    const cst_val *ff = NULL;
    const void *v = NULL;
    cst_utterance *utt;
    int known;

    if (cache) {
        e = cached(cache, featpath);
        path = &e->path;
    } else {
        split(featpath, &once);
        path = &once;
    }
    known = walk(path, item, type, &pitem, &tk);
    if (!known)
        v = NULL;
    else if (type == 1)
        v = pitem;
    else if (!tk)
        v = &ffeature_default_val;
    else {
        if (pitem && (utt = item_utt(pitem)))
            ff = function_named(e, utt, tk);
        if (!ff)
            v = item_feat(pitem, tk);
        else
            v = (*val_ffunc(ff))(pitem);
        if (!v) v = &ffeature_default_val;
    }
    if (!cache) free_split(&once);
    return v;
}

const char *ffeature_string(const cst_item *item,const char *featpath)
{
    return val_string(ffeature(item,featpath));
}

int ffeature_int(const cst_item *item,const char *featpath)
{
    return val_int(ffeature(item,featpath));
}

float ffeature_float(const cst_item *item,const char *featpath)
{
    return val_float(ffeature(item,featpath));
}

cst_item *path_to_item(const cst_item *item,const char *featpath)
{
    return (cst_item *)internal_ff(item,featpath,1);
}

const cst_val *ffeature(const cst_item *item,const char *featpath)
{
    return (const cst_val *)internal_ff(item,featpath,0);
}

void ff_register(cst_features *ffunctions, const char *name, cst_ffunction f)
{
    functions_generation++;
    feat_set(ffunctions, name, ffunc_val(f));
}

void ff_unregister(cst_features *ffunctions, const char *name)
{
    functions_generation++;
    feat_remove(ffunctions, name);
}
