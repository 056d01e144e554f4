/* A plug-in built for an interface version this host does not speak. */
#include "vek_plugin.h"

static const char* get_name(void) { return "FutureAbi"; }

static int32_t execute(VekFilterInstance* inst, const VekBet* bet) {
    (void)inst;
    (void)bet;
    return 0;
}

static const VekFilterApi filter_api = {sizeof(VekFilterApi), 0, get_name, NULL, NULL, execute, NULL, NULL,
                                        NULL, NULL, NULL, NULL, NULL};

static const VekPluginInfo plugin_info = {sizeof(VekPluginInfo), 99, NULL, NULL, &filter_api, NULL};

VEK_PLUGIN_EXPORT const VekPluginInfo* vek_plugin_entry(uint32_t host_abi_version) {
    (void)host_abi_version;
    return &plugin_info;
}
