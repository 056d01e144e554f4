/*
 * SumRange和值范围 — a sample filter plug-in.
 *
 * Its condition text holds one range of the first-zone sum per line:
 *   K|90-120   keep: the bet violates the line when its sum lies outside
 *   90-120     the same (no letter means keep)
 *   D|21-60    remove: the bet violates the line when its sum lies inside
 * Lines are separated by "\r\n" (or "\n"); empty lines are ignored. The
 * count is the number of violated lines.
 *
 * The settings dialog is the host's filter assistant on the indicator
 * "号码和值" over every position ("YYYYYYY"): the range the user picks there
 * becomes the condition "K|min-max".
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "vek_plugin.h"

#define MAX_LINES 64
#define LINE_TEXT 32

typedef struct Line {
    int remove; /* D| */
    int lo;
    int hi;
    char text[LINE_TEXT];
} Line;

struct VekFilterInstance {
    const VekHost* host;
    char* cond; /* the condition text last set, NUL-terminated */
    Line lines[MAX_LINES];
    int line_count;
    int code_max;
    int code_count;
    char debug_text[256];
};

static const char* get_name(void) { return "SumRange和值范围"; }
static const char* get_version(void) { return "1.0"; }
static const char* get_author(void) { return "Quorva Lotto"; }

static int set_cond(VekFilterInstance* f, const char* text) {
    size_t n = text ? strlen(text) : 0;
    char* copy = (char*)malloc(n + 1);
    if (!copy) return 0;
    if (n) memcpy(copy, text, n);
    copy[n] = '\0';
    free(f->cond);
    f->cond = copy;
    f->line_count = 0; /* parsed again by prepare */
    return 1;
}

static VekFilterInstance* create(const VekHost* host) {
    VekFilterInstance* f = (VekFilterInstance*)calloc(1, sizeof *f);
    if (!f) return NULL;
    f->host = host;
    if (!set_cond(f, "")) {
        free(f);
        return NULL;
    }
    return f;
}

static void destroy(VekFilterInstance* f) {
    if (!f) return;
    free(f->cond);
    free(f);
}

/* Reads "[K|D]|lo-hi" from s[0..len); 0 when the line is malformed. */
static int parse_line(const char* s, size_t len, Line* out) {
    char buf[LINE_TEXT];
    char* end = NULL;
    const char* p;
    long lo, hi;
    if (len == 0 || len >= LINE_TEXT) return 0;
    memcpy(buf, s, len);
    buf[len] = '\0';
    strcpy(out->text, buf);
    out->remove = 0;
    p = buf;
    if ((p[0] == 'K' || p[0] == 'k' || p[0] == 'D' || p[0] == 'd') && p[1] == '|') {
        out->remove = (p[0] == 'D' || p[0] == 'd');
        p += 2;
    }
    lo = strtol(p, &end, 10);
    if (end == p || *end != '-') return 0;
    p = end + 1;
    hi = strtol(p, &end, 10);
    if (end == p || *end != '\0' || lo < 0 || hi < lo || hi > 100000) return 0;
    out->lo = (int)lo;
    out->hi = (int)hi;
    return 1;
}

static int32_t prepare(VekFilterInstance* f) {
    const char* s = f->cond;
    f->line_count = 0;
    while (*s) {
        size_t len = strcspn(s, "\r\n");
        if (len > 0) {
            if (f->line_count == MAX_LINES || !parse_line(s, len, &f->lines[f->line_count])) {
                f->line_count = 0;
                return 0;
            }
            f->line_count++;
        }
        s += len;
        while (*s == '\r' || *s == '\n') s++;
    }
    return f->line_count > 0;
}

static int sum_of(const VekBet* bet) {
    int i, sum = 0;
    for (i = 0; i < bet->a_count; ++i) sum += bet->a[i];
    return sum;
}

static int violated(const Line* l, int sum) {
    int inside = sum >= l->lo && sum <= l->hi;
    return l->remove ? inside : !inside;
}

/* Reads only the bet and the prepared lines: safe on several threads. */
static int32_t execute(VekFilterInstance* f, const VekBet* bet) {
    int i, count = 0, sum = sum_of(bet);
    for (i = 0; i < f->line_count; ++i) count += violated(&f->lines[i], sum);
    return count;
}

static void debug_record(VekFilterInstance* f, const VekBet* bet, int32_t show_all, VekDebugSink* sink) {
    int i, errors = 0, sum = sum_of(bet);
    char value[32];
    snprintf(value, sizeof value, "和值=%d", sum);
    for (i = 0; i < f->line_count; ++i) {
        int bad = violated(&f->lines[i], sum);
        errors += bad;
        if (bad || show_all)
            sink->add_item(sink, f->lines[i].text, value, bad ? VEK_STATE_VIOLATED : VEK_STATE_SATISFIED);
    }
    sink->set_counts(sink, errors, 0);
}

static const char* debug_text(VekFilterInstance* f, const VekBet* bet, int32_t show_all) {
    (void)show_all;
    snprintf(f->debug_text, sizeof f->debug_text, "和值 %d，违反 %d 条", sum_of(bet), (int)execute(f, bet));
    return f->debug_text;
}

static int32_t open_dialog(VekFilterInstance* f, void* parent_window) {
    int32_t lo = 0, hi = 0;
    char text[LINE_TEXT];
    (void)parent_window;
    if (!VEK_HAS_MEMBER(f->host, VekHost, flt_assistant) || !f->host->flt_assistant) return 0;
    if (f->host->flt_assistant(f->host, "SumRange和值范围", "号码和值:YYYYYYY", 0, &lo, &hi) != VEK_CONFIRMED) return 0;
    snprintf(text, sizeof text, "K|%d-%d", (int)lo, (int)hi);
    return set_cond(f, text);
}

static void set_lot_info(VekFilterInstance* f, const char* lottery_name, int32_t code_max, int32_t code_count) {
    (void)lottery_name;
    f->code_max = code_max;
    f->code_count = code_count;
}

static void set_filter_str(VekFilterInstance* f, const char* text) { set_cond(f, text); }

static const char* get_filter_str(VekFilterInstance* f) { return f->cond; }

static const VekFilterApi filter_api = {
    sizeof(VekFilterApi),
    VEK_FILTER_THREAD_SAFE,
    get_name,
    create,
    destroy,
    execute,
    debug_record,
    debug_text,
    open_dialog,
    prepare,
    set_lot_info,
    set_filter_str,
    get_filter_str,
};

static const VekPluginInfo plugin_info = {
    sizeof(VekPluginInfo), VEK_PLUGIN_ABI_VERSION, get_version, get_author, &filter_api, NULL,
};

VEK_PLUGIN_EXPORT const VekPluginInfo* vek_plugin_entry(uint32_t host_abi_version) {
    return host_abi_version == VEK_PLUGIN_ABI_VERSION ? &plugin_info : NULL;
}
