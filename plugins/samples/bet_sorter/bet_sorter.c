/*
 * 注码排序去重 — a sample function plug-in.
 *
 * Sorts the records of the bet file in ascending text order and keeps one of
 * each repeated bet, then rewrites the file with the new counts. The bet
 * file: a 32-byte little-endian header (total bets, record count, record
 * size, compound count, 16 reserved bytes) and fixed-length records.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "vek_plugin.h"

static const char* get_name(void) { return "注码排序去重"; }
static const char* get_version(void) { return "1.0"; }
static const char* get_author(void) { return "Quorva Lotto"; }

static int32_t get_le32(const unsigned char* p) {
    return (int32_t)((uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24));
}

static void put_le32(unsigned char* p, int32_t v) {
    uint32_t u = (uint32_t)v;
    p[0] = (unsigned char)u;
    p[1] = (unsigned char)(u >> 8);
    p[2] = (unsigned char)(u >> 16);
    p[3] = (unsigned char)(u >> 24);
}

static size_t record_size; /* for the comparison; run_app is not re-entered */

static int compare(const void* a, const void* b) { return memcmp(a, b, record_size); }

static int32_t run_app(const char* bet_file, void* parent_window) {
    unsigned char header[32];
    unsigned char* records = NULL;
    int32_t count, size, kept, i;
    FILE* f;
    (void)parent_window;

    f = fopen(bet_file, "rb");
    if (!f) return 1;
    if (fread(header, 1, sizeof header, f) != sizeof header) {
        fclose(f);
        return 1;
    }
    count = get_le32(header + 4);
    size = get_le32(header + 8);
    if (count < 0 || size <= 0 || size > 4096) {
        fclose(f);
        return count == 0 ? 0 : 1;
    }
    if (count > 0) {
        records = (unsigned char*)malloc((size_t)count * (size_t)size);
        if (!records || fread(records, (size_t)size, (size_t)count, f) != (size_t)count) {
            free(records);
            fclose(f);
            return 1;
        }
    }
    fclose(f);

    record_size = (size_t)size;
    if (count > 1) qsort(records, (size_t)count, (size_t)size, compare);
    kept = count > 0 ? 1 : 0;
    for (i = 1; i < count; ++i) {
        unsigned char* rec = records + (size_t)i * (size_t)size;
        unsigned char* last = records + (size_t)(kept - 1) * (size_t)size;
        if (memcmp(rec, last, (size_t)size) != 0) {
            if (kept != i) memcpy(records + (size_t)kept * (size_t)size, rec, (size_t)size);
            kept++;
        }
    }
    put_le32(header, kept);
    put_le32(header + 4, kept);

    f = fopen(bet_file, "wb");
    if (!f) {
        free(records);
        return 1;
    }
    if (fwrite(header, 1, sizeof header, f) != sizeof header ||
        (kept > 0 && fwrite(records, (size_t)size, (size_t)kept, f) != (size_t)kept)) {
        fclose(f);
        free(records);
        return 1;
    }
    free(records);
    return fclose(f) == 0 ? 0 : 1;
}

static const VekFunctionApi function_api = {sizeof(VekFunctionApi), get_name, run_app};

static const VekPluginInfo plugin_info = {
    sizeof(VekPluginInfo), VEK_PLUGIN_ABI_VERSION, get_version, get_author, NULL, &function_api,
};

VEK_PLUGIN_EXPORT const VekPluginInfo* vek_plugin_entry(uint32_t host_abi_version) {
    return host_abi_version == VEK_PLUGIN_ABI_VERSION ? &plugin_info : NULL;
}
