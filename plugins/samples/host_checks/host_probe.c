/* Calls every host service and reports what came back: the data services in
 * its text explanation, the dialogs (run from open) as its new condition
 * text. Preparing the condition "bad" fails. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "vek_plugin.h"

struct VekFilterInstance {
    const VekHost* host;
    char cond[512];
    char out[1024];
    char lines[64];
    char lot[96];
};

static const char* get_name(void) { return "HostProbe"; }
static const char* get_version(void) { return "0.9"; }
static const char* get_author(void) { return "测试"; }

static VekFilterInstance* create(const VekHost* host) {
    VekFilterInstance* f = (VekFilterInstance*)calloc(1, sizeof *f);
    if (f) f->host = host;
    return f;
}

static void destroy(VekFilterInstance* f) { free(f); }

static int32_t execute(VekFilterInstance* f, const VekBet* bet) {
    (void)f;
    (void)bet;
    return 0;
}

static int32_t prepare(VekFilterInstance* f) { return strcmp(f->cond, "bad") != 0; }

static void set_filter_str(VekFilterInstance* f, const char* text) {
    snprintf(f->cond, sizeof f->cond, "%s", text ? text : "");
}

static const char* get_filter_str(VekFilterInstance* f) { return f->cond; }

static void set_lot_info(VekFilterInstance* f, const char* lottery_name, int32_t code_max, int32_t code_count) {
    snprintf(f->lot, sizeof f->lot, "%s/%d/%d", lottery_name ? lottery_name : "(null)", (int)code_max,
             (int)code_count);
}

/* Appends to f->out; host strings are copied before the next host call. */
static void add(VekFilterInstance* f, const char* key, const char* value) {
    size_t n = strlen(f->out);
    snprintf(f->out + n, sizeof f->out - n, "%s=%s;", key, value ? value : "(null)");
}

static void add_int(VekFilterInstance* f, const char* key, long value) {
    char buf[24];
    snprintf(buf, sizeof buf, "%ld", value);
    add(f, key, buf);
}

static const char* debug_text(VekFilterInstance* f, const VekBet* bet, int32_t show_all) {
    const VekHost* h = f->host;
    VekLotteryInfo info;
    (void)show_all;
    f->out[0] = '\0';
    add(f, "bet", bet->text);
    add(f, "lot", f->lot);
    add_int(f, "flag", h->host_flag(h));
    add_int(f, "id", h->get_lottery_id(h));
    add(f, "issue", h->get_cur_issue(h));
    add(f, "prev0", h->prev_issue(h, 0, ""));
    add(f, "prev", h->prev_issue(h, 7, "2024010"));
    add(f, "kj", h->get_kj_result(h, 7, "2024010"));
    add(f, "curkj", h->get_cur_kj_result(h));
    add_int(f, "issues", h->get_default_issues(h));
    memset(&info, 0, sizeof info);
    info.struct_size = sizeof info;
    add_int(f, "hasinfo", h->get_lottery_info(h, &info));
    add(f, "name", info.lottery_name);
    add_int(f, "max", info.zone_a.code_max);
    add_int(f, "count", info.zone_a.code_count);
    return f->out;
}

static int32_t value_of(void* user, const uint8_t* nums, int32_t count) {
    int32_t i, sum = 0;
    (void)user;
    for (i = 0; i < count; ++i) sum += nums[i];
    return sum;
}

static int32_t match_big(void* user, const uint8_t* nums, int32_t count, const char** desc) {
    (void)user;
    *desc = "大号";
    return count > 0 && nums[count - 1] > 20;
}

static int32_t fixed_pos(void* user, const char* chip, const char* pos_mask, const char** lines) {
    VekFilterInstance* f = (VekFilterInstance*)user;
    snprintf(f->lines, sizeof f->lines, "D|%s|%s", chip, pos_mask);
    *lines = f->lines;
    return VEK_COND_OK;
}

static int32_t open_dialog(VekFilterInstance* f, void* parent_window) {
    const VekHost* h = f->host;
    int32_t lo = -1, hi = -1, r;
    const char* text = NULL;
    const VekBatFltSet* bat = NULL;
    const char* draws[2] = {"01 02 03 04 05 06", "07 08 09 10 11 12"};
    VekBatFltSet in;
    VekValueCallback value_cb = {NULL, value_of};
    VekMatchCallback match_cb = {NULL, match_big};
    VekHisCondCallback his_cb = {f, fixed_pos, NULL, NULL, NULL};
    (void)parent_window;

    f->out[0] = '\0';
    add(f, "lot", f->lot);
    add(f, "given", f->cond);
    add_int(f, "help", h->show_help(h, 7));
    r = h->pick_draw(h, &text);
    add_int(f, "pick", r);
    add(f, "draw", text);
    r = h->err_assistant(h, "容错", 3, &lo, &hi);
    add_int(f, "err", r);
    add_int(f, "errmin", lo);
    add_int(f, "errmax", hi);
    r = h->flt_assistant(h, "和值", "和值", 5, &lo, &hi);
    add_int(f, "asst", r);
    add_int(f, "asstmin", lo);
    add_int(f, "asstmax", hi);
    r = h->flt_assistant_help(h, &value_cb, "值", "cond", &lo, &hi);
    add_int(f, "value", r);
    add_int(f, "valuemin", lo);
    r = h->flt_assistant_html(h, &match_cb, "匹配", "cond", &lo, &hi);
    add_int(f, "match", r);
    add_int(f, "matchmin", lo);
    text = NULL;
    r = h->his_cond_dialog(h, &his_cb, "历史", 9, "和值,奇数", "1,2", 2, &text);
    add_int(f, "his", r);
    add(f, "lines", text);
    memset(&in, 0, sizeof in);
    in.struct_size = sizeof in;
    in.draw_count = 2;
    in.draws = draws;
    in.overlay_rate = 9000;
    in.issue_min = "2024001";
    in.issue_max = "2024009";
    r = h->bat_flt_set_dialog(h, &in, &bat);
    add_int(f, "bat", r);
    if (bat) {
        add_int(f, "batdraws", bat->draw_count);
        add(f, "batfirst", bat->draw_count > 0 ? bat->draws[0] : "");
        add_int(f, "batrate", (long)bat->overlay_rate);
        add(f, "batmax", bat->issue_max);
    }
    snprintf(f->cond, sizeof f->cond, "%s", f->out);
    return 1;
}

static const VekFilterApi filter_api = {
    sizeof(VekFilterApi), 0,           get_name,  create,         destroy,
    execute,              NULL,        debug_text, open_dialog,   prepare,
    set_lot_info,         set_filter_str, get_filter_str,
};

static const VekPluginInfo plugin_info = {
    sizeof(VekPluginInfo), VEK_PLUGIN_ABI_VERSION, get_version, get_author, &filter_api, NULL,
};

VEK_PLUGIN_EXPORT const VekPluginInfo* vek_plugin_entry(uint32_t host_abi_version) {
    return host_abi_version == VEK_PLUGIN_ABI_VERSION ? &plugin_info : NULL;
}
