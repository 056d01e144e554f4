/* A function plug-in that misbehaves: it fails on an empty bet file and
 * otherwise leaves a header announcing records that are not there. */
#include <stdio.h>

#include "vek_plugin.h"

static const char* get_name(void) { return "BadFunction"; }

static int32_t run_app(const char* bet_file, void* parent_window) {
    unsigned char header[32];
    FILE* f;
    (void)parent_window;
    f = fopen(bet_file, "r+b");
    if (!f) return 1;
    if (fread(header, 1, sizeof header, f) != sizeof header) {
        fclose(f);
        return 1;
    }
    if (header[4] == 0 && header[5] == 0 && header[6] == 0 && header[7] == 0) {
        fclose(f);
        return 3;
    }
    header[4] = (unsigned char)(header[4] + 5);
    fseek(f, 0, SEEK_SET);
    fwrite(header, 1, sizeof header, f);
    fclose(f);
    return 0;
}

static const VekFunctionApi function_api = {sizeof(VekFunctionApi), get_name, run_app};

static const VekPluginInfo plugin_info = {sizeof(VekPluginInfo), VEK_PLUGIN_ABI_VERSION, NULL, NULL, NULL, &function_api};

VEK_PLUGIN_EXPORT const VekPluginInfo* vek_plugin_entry(uint32_t host_abi_version) {
    (void)host_abi_version;
    return &plugin_info;
}
