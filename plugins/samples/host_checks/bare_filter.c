/* Only what a filter plug-in must have: a name and execute, no instances, no
 * version or author. Its table is written as an older, shorter table would
 * be: struct_size ends after execute, so the host must not call the
 * debug_text placed after it. A bet holding the number 1 violates it. */
#include <stddef.h>

#include "vek_plugin.h"

static const char* get_name(void) { return "BareFilter"; }

static int32_t execute(VekFilterInstance* inst, const VekBet* bet) {
    (void)inst;
    return (bet->a_mask & ((uint64_t)1 << 1)) ? 1 : 0;
}

static const char* debug_text(VekFilterInstance* inst, const VekBet* bet, int32_t show_all) {
    (void)inst;
    (void)bet;
    (void)show_all;
    return "must not be called";
}

static const VekFilterApi filter_api = {
    offsetof(VekFilterApi, debug_record), 0, get_name, NULL, NULL, execute, NULL, debug_text,
    NULL, NULL, NULL, NULL, NULL,
};

static const VekPluginInfo plugin_info = {sizeof(VekPluginInfo), VEK_PLUGIN_ABI_VERSION, NULL, NULL, &filter_api, NULL};

VEK_PLUGIN_EXPORT const VekPluginInfo* vek_plugin_entry(uint32_t host_abi_version) {
    (void)host_abi_version;
    return &plugin_info;
}
