/* A cache of item feature paths for flite (feature_paths.c). Set on an utterance as the
   userdata feature FEATURE_PATH_CACHE; the utterance does not own it. One cache serves one
   thread at a time and may be kept for any number of utterances and voices. */
#ifndef FEATURE_PATH_CACHE_H
#define FEATURE_PATH_CACHE_H

#ifdef __cplusplus
extern "C" {
#endif

#define FEATURE_PATH_CACHE "feature_path_cache"

typedef struct cst_feature_path_cache_struct cst_feature_path_cache;
cst_feature_path_cache *new_feature_path_cache(void);
void delete_feature_path_cache(cst_feature_path_cache *cache);

#ifdef __cplusplus
}
#endif

#endif
