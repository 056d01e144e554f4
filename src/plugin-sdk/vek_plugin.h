/*
 * vek_plugin.h — writing plug-ins for Quorva Lotto
 *
 * A plug-in is a shared library (.so) that the program loads by its absolute
 * path. There are two kinds, and one library may be both:
 *
 *   filter plug-ins    judge bets. The user registers them in the plug-in
 *                      manager (section "过滤插件" of vek.ini); each one gets
 *                      a row in the "过滤插件" tab of the main window and can
 *                      be saved in plans and filter sets like any built-in
 *                      condition.
 *   function plug-ins  work on the whole current bet file (section
 *                      "功能插件", menu 系统 → 功能插件).
 *
 * This header is plain C (C99 and C++), has no dependencies beyond the
 * standard integer types, and is all a plug-in needs. The sample plug-ins in
 * plugins/samples are complete, short examples.
 *
 * ---------------------------------------------------------------------------
 * 1. The entry function
 *
 * Export exactly one function:
 *
 *     VEK_PLUGIN_EXPORT const VekPluginInfo* vek_plugin_entry(uint32_t host_abi_version);
 *
 * It returns a pointer to a table that lives as long as the library is
 * loaded (a static const object). host_abi_version is the host's
 * VEK_PLUGIN_ABI_VERSION; a plug-in that cannot work with that host returns
 * NULL. The host loads a plug-in only when the table's abi_version equals its
 * own VEK_PLUGIN_ABI_VERSION.
 *
 * Every table starts with struct_size: set it to sizeof the struct as your
 * header declares it. Later versions of this header only append members, so
 * a host reads the members your struct_size covers and treats the rest as
 * absent (NULL), and an older host ignores members it does not know.
 *
 * 2. Strings and memory
 *
 * - All text is UTF-8 and NUL-terminated. (Text that is not valid UTF-8 is
 *   read as GB18030, so a port of an old GBK plug-in keeps its Chinese text.)
 * - A string the host passes in is borrowed for the duration of that call
 *   only; copy what you keep.
 * - A string a plug-in returns is owned by the plug-in and must stay valid
 *   until the next call of the same function on the same instance (name,
 *   version and author: as long as the library is loaded). The host copies it
 *   at once and never frees it.
 * - A string the host returns (host services) is owned by the host and stays
 *   valid until the next host-service call through the same VekHost.
 * - Nothing is ever freed across the boundary: each side frees only what it
 *   allocated.
 *
 * 3. Errors and exceptions
 *
 * No C++ exception may leave a plug-in function: catch everything inside and
 * report failure through the result (0 from prepare/open, a non-zero status
 * from run_app). The host guards its side the same way: no exception ever
 * reaches a plug-in from a host service.
 *
 * 4. Filter plug-ins: the order of calls
 *
 * For every filter of the plug-in that the user uses (a row of the main window,
 * a filter in a saved plan, a plan of a batch run) the host makes a separate
 * instance with create(), so two filters of one plug-in keep their own
 * conditions. Then, per instance:
 *
 *   before a run  set_lot_info(lottery name, largest number, numbers per bet)
 *                 set_filter_str(the condition text the user set)
 *                 prepare()              -> 0: the condition is unusable
 *   per bet       execute(bet)           -> the violation count
 *   explaining    debug_record(bet, show_all, sink), or when it is absent
 *                 debug_text(bet, show_all)
 *   editing       set_lot_info, set_filter_str, then open(parent window);
 *                 when it returns non-zero, get_filter_str() is the new
 *                 condition text the host stores
 *   at the end    destroy()
 *
 * execute returns how many of the plug-in's conditions the bet violates:
 * 0 keeps the bet, any positive count counts as one violation in the total
 * tolerance, and VEK_HARD_REJECT removes the bet whatever the tolerances say.
 * get_name, create (when present) and execute are required; everything else
 * is optional. A filter plug-in without execute is refused when it loads.
 *
 * Threads: every call comes from one thread at a time, except execute, which
 * the host may call on several threads at once (on different bets) when the
 * table's flags contain VEK_FILTER_THREAD_SAFE. Set that flag only when
 * execute reads nothing but the bet and the data prepare() built.
 *
 * 5. Host services
 *
 * create() receives the host services (VekHost) meant for that instance; they
 * stay valid until destroy(). Data services always work (they answer empty
 * text or 0 when there is no lottery or draw). Dialog services return
 * VEK_CONFIRMED, VEK_CANCELLED, or VEK_UNAVAILABLE when the run has no windows
 * (batch runs, tests) or the dialog does not exist; a range the user picks
 * comes back through the min/max out-parameters.
 *
 * 6. Function plug-ins
 *
 * run_app(bet_file, parent_window) may rewrite the bet file in place. The
 * file is a bet result file: a 32-byte little-endian header (int32 total bets,
 * int32 record count, int32 record size, int32 compound count, 16 reserved
 * bytes) followed by record count fixed-length records of bet text padded with
 * blanks, no line breaks. Leave it in that form with a header that matches its
 * records; return 0 when done, non-zero on failure. The host works on a copy
 * and keeps the user's bet file unchanged when run_app fails or leaves a
 * damaged file.
 */
#ifndef VEK_PLUGIN_H
#define VEK_PLUGIN_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VEK_PLUGIN_ABI_VERSION 1u
#define VEK_PLUGIN_ENTRY_NAME "vek_plugin_entry"

#if defined(__GNUC__) || defined(__clang__)
#define VEK_PLUGIN_EXPORT __attribute__((visibility("default")))
#else
#define VEK_PLUGIN_EXPORT
#endif

/* True when a table whose struct_size the other side set is long enough to
 * hold `member`. */
#define VEK_HAS_MEMBER(ptr, type, member) \
    ((ptr) != NULL && (ptr)->struct_size >= offsetof(type, member) + sizeof(((const type*)0)->member))

/* A count that removes the bet at once, whatever the tolerances say. */
#define VEK_HARD_REJECT 999999

/* States of one explained condition line. */
#define VEK_STATE_SATISFIED 0 /* "对" */
#define VEK_STATE_VIOLATED 1  /* "错" */
#define VEK_STATE_OVER 2      /* "超错": violated beyond the over-tolerance */

/* Results of the dialog services. */
#define VEK_CONFIRMED 1
#define VEK_CANCELLED 0
#define VEK_UNAVAILABLE (-1)

/* Results of the history-condition callbacks. */
#define VEK_COND_OK 0
#define VEK_COND_UNSUPPORTED 1 /* the generation mode does not apply to this condition */

/* VekFilterApi.flags */
#define VEK_FILTER_THREAD_SAFE 0x1u

/* --- records ------------------------------------------------------------ */

/* The rule of one number zone. */
typedef struct VekZoneRule {
    int32_t rule_id; /* 0: the zone does not exist */
    const char* rule_name;
    int32_t code_min;           /* smallest number */
    int32_t code_max;           /* largest number */
    int32_t code_count;         /* numbers in one single bet */
    int32_t kj_base_code_count; /* base numbers in one draw */
    int32_t kj_spec_code_count; /* special numbers in one draw */
    int32_t has_spec;
} VekZoneRule;

/* One lottery. Strings are owned by the side that filled the record. */
typedef struct VekLotteryInfo {
    uint32_t struct_size;
    int32_t lottery_id;
    int32_t type_id;
    const char* lottery_name;
    int32_t a_count; /* numbers per bet in the first zone */
    int32_t b_count; /* in the second zone, 0 without one */
    VekZoneRule zone_a;
    int32_t has_zone_b;
    VekZoneRule zone_b;
    const char* lot_name; /* code of the lottery at the online draw service */
} VekLotteryInfo;

/* The bet under test. text is the bet text: two-digit numbers separated by
 * one blank, ascending, optionally " + " and the second-zone numbers
 * ("01 05 12 20 28 33 + 09"). The same numbers come parsed in a[] and b[]
 * (ascending) and as masks (bit n set for number n). Borrowed for the call. */
typedef struct VekBet {
    uint32_t struct_size;
    const char* text;
    int32_t text_len;
    int32_t a_count;
    const uint8_t* a;
    int32_t b_count;
    const uint8_t* b;
    uint64_t a_mask;
    uint64_t b_mask;
} VekBet;

/* Where debug_record writes its explanation of one bet. Each function copies
 * its arguments at once. */
typedef struct VekDebugSink VekDebugSink;
struct VekDebugSink {
    uint32_t struct_size;
    void* host_data; /* the host's own; never touch it */
    /* One condition line: the line, the bet's value for it, a VEK_STATE_*. */
    void (*add_item)(VekDebugSink* sink, const char* condition, const char* value, int32_t state);
    /* Free text, shown when no line was added; "\r\n" breaks lines. */
    void (*set_message)(VekDebugSink* sink, const char* text);
    /* Violated lines and over-tolerance violations. */
    void (*set_counts)(VekDebugSink* sink, int32_t err_count, int32_t over_count);
    /* Optional: a plug-in that sets the range text takes over the whole record
     * (filter name, share of the total tolerance, range text); otherwise the
     * host fills those from its own settings. */
    void (*set_range_text)(VekDebugSink* sink, const char* text);
    void (*set_total_err)(VekDebugSink* sink, int32_t total_err);
    void (*set_filter_name)(VekDebugSink* sink, const char* name);
};

/* Batch-helper settings: draws the parameters are computed from, and the
 * choices of the batch settings dialog. */
typedef struct VekBatFltSet {
    uint32_t struct_size;
    int32_t draw_count;
    const char* const* draws; /* draw_count bet texts */
    int32_t delete_sup;       /* exclude outlying values */
    int64_t overlay_rate;     /* required coverage, percent x 100 */
    const char* issue_min;
    const char* issue_max;
} VekBatFltSet;

/* --- callbacks a plug-in hands to the assistants --------------------------
 * nums/count: the numbers of one past draw (first zone, ascending). */

/* The value of the plug-in's condition for one draw (charted). */
typedef struct VekValueCallback {
    void* user;
    int32_t (*get_value)(void* user, const uint8_t* nums, int32_t count);
} VekValueCallback;

/* Whether a draw meets the plug-in's condition, with a description of the
 * draw in *desc (plug-in owned; may be left NULL). Non-zero: it matches. */
typedef struct VekMatchCallback {
    void* user;
    int32_t (*match)(void* user, const uint8_t* nums, int32_t count, const char** desc);
} VekMatchCallback;

/* Condition lines built from one past draw (its bet text in chip) for the
 * history-condition generator. Each returns VEK_COND_OK with the lines,
 * separated by "\r\n", in *lines (plug-in owned; NULL or "" for none), or
 * VEK_COND_UNSUPPORTED. A NULL function is unsupported. */
typedef struct VekHisCondCallback {
    void* user;
    /* For the positions marked "Y" in pos_mask. */
    int32_t (*fixed_pos_cond)(void* user, const char* chip, const char* pos_mask, const char** lines);
    /* For every window of count consecutive positions out of total. */
    int32_t (*seq_comb_cond)(void* user, const char* chip, int32_t count, int32_t total, const char** lines);
    /* For the comma-separated indicator names with the draw's values. */
    int32_t (*type_comb_cond)(void* user, const char* chip, const char* indicators, const char* value_mask,
                              const char** lines);
    /* For groups of the draw. */
    int32_t (*group_comb_cond)(void* user, const char* chip, const char* types, const char* pos_mask,
                               const char** lines);
} VekHisCondCallback;

/* --- host services ---------------------------------------------------------- */

typedef struct VekHost VekHost;
struct VekHost {
    uint32_t struct_size;
    uint32_t abi_version;
    void* host_data; /* the host's own; never touch it */

    /* Always 1: the plug-in runs inside this host. */
    int32_t (*host_flag)(const VekHost* host);

    /* --- data --- */
    /* The id of the current lottery. */
    int32_t (*get_lottery_id)(const VekHost* host);
    /* A copy of the current lottery into *out (set out->struct_size first);
     * its strings are host owned. Returns 1, or 0 when no lottery is set. */
    int32_t (*get_lottery_info)(const VekHost* host, VekLotteryInfo* out);
    /* The issue the user bets on. */
    const char* (*get_cur_issue)(const VekHost* host);
    /* The issue before `issue` of a lottery; lottery 0 with an empty issue
     * means the current lottery and issue. "" when there is none. */
    const char* (*prev_issue)(const VekHost* host, int32_t lottery_id, const char* issue);
    /* The first-zone numbers (bet text) of the draw before `issue`; "" when
     * there is none. */
    const char* (*get_kj_result)(const VekHost* host, int32_t lottery_id, const char* issue);
    /* The first-zone numbers of the draw before the current issue. */
    const char* (*get_cur_kj_result)(const VekHost* host);
    /* How many past draws statistics use by default. */
    int32_t (*get_default_issues)(const VekHost* host);

    /* --- help and dialogs (VEK_CONFIRMED / VEK_CANCELLED / VEK_UNAVAILABLE) --- */
    /* Opens the help topic numbered `context`. */
    int32_t (*show_help)(const VekHost* host, int32_t context);
    /* Lets the user pick a past draw; its first-zone numbers in *draw. */
    int32_t (*pick_draw)(const VekHost* host, const char** draw);
    /* The tolerance assistant on this instance's own filter (as prepared from
     * its condition text); the range the user picks in *min, *max. */
    int32_t (*err_assistant)(const VekHost* host, const char* title, int32_t help_context, int32_t* min,
                             int32_t* max);
    /* The batch-helper settings dialog, started from *in; the settings the
     * user confirmed in **out (host owned). */
    int32_t (*bat_flt_set_dialog)(const VekHost* host, const VekBatFltSet* in, const VekBatFltSet** out);
    /* The filter assistant tabulating which past draws match. */
    int32_t (*flt_assistant_html)(const VekHost* host, const VekMatchCallback* cb, const char* caption,
                                  const char* condition, int32_t* min, int32_t* max);
    /* The filter assistant charting the plug-in's value over past draws. */
    int32_t (*flt_assistant_help)(const VekHost* host, const VekValueCallback* cb, const char* caption,
                                  const char* condition, int32_t* min, int32_t* max);
    /* The filter assistant on one of the host's indicators named by param
     * ("和值", "奇数个数" …). */
    int32_t (*flt_assistant)(const VekHost* host, const char* title, const char* param, int32_t help_context,
                             int32_t* min, int32_t* max);
    /* The history-condition generator working through cb; the generated lines
     * in *lines (host owned). */
    int32_t (*his_cond_dialog)(const VekHost* host, const VekHisCondCallback* cb, const char* title,
                               int32_t help_context, const char* indicators, const char* values,
                               int32_t start_page, const char** lines);
};

/* --- plug-in tables ---------------------------------------------------------- */

/* One filter of the plug-in; the plug-in defines what it holds. */
typedef struct VekFilterInstance VekFilterInstance;

typedef struct VekFilterApi {
    uint32_t struct_size;
    uint32_t flags; /* VEK_FILTER_THREAD_SAFE */
    /* The name the filter is registered and shown under. Required. */
    const char* (*get_name)(void);
    /* A new instance using `host` until it is destroyed. When absent every
     * call gets a NULL instance and the filters of the plug-in share its
     * state. NULL from create refuses the load. */
    VekFilterInstance* (*create)(const VekHost* host);
    void (*destroy)(VekFilterInstance* inst);
    /* The violation count of the bet (see section 4). Required. */
    int32_t (*execute)(VekFilterInstance* inst, const VekBet* bet);
    /* The explanation of one bet as condition lines; with show_all the
     * satisfied lines are listed too. Preferred over debug_text. */
    void (*debug_record)(VekFilterInstance* inst, const VekBet* bet, int32_t show_all, VekDebugSink* sink);
    /* The explanation as free text. */
    const char* (*debug_text)(VekFilterInstance* inst, const VekBet* bet, int32_t show_all);
    /* The plug-in's own settings dialog over the condition last set; non-zero
     * when the user confirmed. parent_window is the host's window (a QWidget*
     * in the Qt program) or NULL. */
    int32_t (*open)(VekFilterInstance* inst, void* parent_window);
    /* Parses the condition last set; 0 when it is empty or malformed. Absent:
     * always ready. */
    int32_t (*prepare)(VekFilterInstance* inst);
    /* The current lottery's name, largest first-zone number and first-zone
     * numbers per bet. */
    void (*set_lot_info)(VekFilterInstance* inst, const char* lottery_name, int32_t code_max, int32_t code_count);
    /* The condition text to use from now on. */
    void (*set_filter_str)(VekFilterInstance* inst, const char* text);
    /* The condition text after open() was confirmed. */
    const char* (*get_filter_str)(VekFilterInstance* inst);
} VekFilterApi;

typedef struct VekFunctionApi {
    uint32_t struct_size;
    /* The name the plug-in is registered and shown under. Required. */
    const char* (*get_name)(void);
    /* Works on the bet file (see section 6); 0 when done. Required. */
    int32_t (*run_app)(const char* bet_file, void* parent_window);
} VekFunctionApi;

typedef struct VekPluginInfo {
    uint32_t struct_size;
    uint32_t abi_version; /* VEK_PLUGIN_ABI_VERSION */
    const char* (*get_version)(void);
    const char* (*get_author)(void);
    const VekFilterApi* filter;     /* NULL: not a filter plug-in */
    const VekFunctionApi* function; /* NULL: not a function plug-in */
} VekPluginInfo;

typedef const VekPluginInfo* (*VekPluginEntryFn)(uint32_t host_abi_version);

/* Defined by the plug-in; looked up by the host by name. */
VEK_PLUGIN_EXPORT const VekPluginInfo* vek_plugin_entry(uint32_t host_abi_version);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* VEK_PLUGIN_H */
