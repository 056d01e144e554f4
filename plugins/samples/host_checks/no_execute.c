/* A filter plug-in without execute: it cannot judge a bet. */
#include "vek_plugin.h"

static const char* get_name(void) { return "NoExecute"; }

static const VekFilterApi filter_api = {sizeof(VekFilterApi), 0, get_name, NULL, NULL, NULL, NULL, NULL,
                                        NULL, NULL, NULL, NULL, NULL};

static const VekPluginInfo plugin_info = {sizeof(VekPluginInfo), VEK_PLUGIN_ABI_VERSION, NULL, NULL, &filter_api, NULL};

VEK_PLUGIN_EXPORT const VekPluginInfo* vek_plugin_entry(uint32_t host_abi_version) {
    (void)host_abi_version;
    return &plugin_info;
}
