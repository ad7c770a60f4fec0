/* flite's allocation functions, built in place of its src/utils/cst_alloc.c in the Windows
   build: the same calls and the same zeroed memory, but blocks of up to SMALL_LIMIT bytes come
   from free lists kept per size. A synthesis makes and frees tens of thousands of small blocks
   (items, features, values), and each pair cost about 140 ns through the C runtime's heap
   under Wine, against about 35 natively: several milliseconds before a sentence's first
   sound. Freed small blocks are kept for the next synthesis and never handed back, so the
   pool stays at the largest amount in use at once. Larger blocks go to the C runtime. */
#include "cst_alloc.h"
#include "cst_error.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#define GRANULE 16
#define SMALL_LIMIT 512
#define CLASSES (SMALL_LIMIT / GRANULE) /* class c holds blocks of (c + 1) * GRANULE bytes */
#define LARGE 0xFFFFu
#define SLAB_BYTES (64 * 1024)

/* In front of every block; 16 bytes keep the block as aligned as the runtime's own. */
typedef struct {
    uint32_t size_class;
    uint32_t unused;
    uint64_t padding;
} block_header;

typedef struct free_block {
    struct free_block *next;
} free_block;

static free_block *free_lists[CLASSES];
static char *slab_next, *slab_end;
static volatile LONG pool_lock;

/* flite is used by one thread at a time here, so the lock is almost never contended. */
static void lock_pool(void)
{
    while (InterlockedExchange(&pool_lock, 1) != 0)
        SwitchToThread();
}

static void unlock_pool(void)
{
    InterlockedExchange(&pool_lock, 0);
}

static void *out_of_memory(int size)
{
    cst_errmsg("alloc: can't alloc %d bytes\n", size);
    cst_error();
    return NULL;
}

/* A block of class c, not zeroed; NULL when no memory is left. */
static block_header *take(unsigned c)
{
    const size_t bytes = sizeof(block_header) + (size_t)(c + 1) * GRANULE;
    block_header *h;
    lock_pool();
    if (free_lists[c]) {
        free_block *b = free_lists[c];
        free_lists[c] = b->next;
        h = (block_header *)b - 1;
    } else {
        if ((size_t)(slab_end - slab_next) < bytes) {
            /* what is left of the old slab stays unused: at most one block of each size */
            char *slab = (char *)malloc(SLAB_BYTES);
            if (!slab) {
                unlock_pool();
                return NULL;
            }
            slab_next = slab;
            slab_end = slab + SLAB_BYTES;
        }
        h = (block_header *)slab_next;
        slab_next += bytes;
    }
    unlock_pool();
    h->size_class = c;
    return h;
}

void *cst_safe_alloc(int size)
{
    block_header *h;
    if (size < 0) {
        cst_errmsg("alloc: asked for negative size %d\n", size);
        cst_error();
        return NULL;
    }
    if (size == 0) size = 1;
    if (size <= SMALL_LIMIT) {
        const unsigned c = (unsigned)(size - 1) / GRANULE;
        h = take(c);
        if (!h) return out_of_memory(size);
        memset(h + 1, 0, (size_t)(c + 1) * GRANULE);
    } else {
        h = (block_header *)calloc(1, sizeof(block_header) + (size_t)size);
        if (!h) return out_of_memory(size);
        h->size_class = LARGE;
    }
    return h + 1;
}

void *cst_safe_calloc(int size)
{
    return cst_safe_alloc(size);
}

void cst_free(void *p)
{
    block_header *h;
    if (!p) return;
    h = (block_header *)p - 1;
    if (h->size_class == LARGE) {
        free(h);
        return;
    }
    lock_pool();
    ((free_block *)p)->next = free_lists[h->size_class];
    free_lists[h->size_class] = (free_block *)p;
    unlock_pool();
}

/* As flite's: the part beyond the old size is not zeroed. */
void *cst_safe_realloc(void *p, int size)
{
    block_header *h;
    size_t old_bytes;
    void *np;
    if (size == 0) size = 1;
    if (!p) return cst_safe_alloc(size);
    if (size < 0) {
        cst_errmsg("CST_REALLOC failed for %d bytes\n", size);
        cst_error();
        return NULL;
    }
    h = (block_header *)p - 1;
    if (h->size_class == LARGE && size > SMALL_LIMIT) {
        h = (block_header *)realloc(h, sizeof(block_header) + (size_t)size);
        if (!h) {
            cst_errmsg("CST_REALLOC failed for %d bytes\n", size);
            cst_error();
            return NULL;
        }
        return h + 1;
    }
    if (h->size_class != LARGE) {
        old_bytes = (size_t)(h->size_class + 1) * GRANULE;
        if ((size_t)size <= old_bytes) return p;
    } else {
        old_bytes = (size_t)size; /* a large block shrinking into a small one */
    }
    np = cst_safe_alloc(size);
    memcpy(np, p, old_bytes < (size_t)size ? old_bytes : (size_t)size);
    cst_free(p);
    return np;
}
