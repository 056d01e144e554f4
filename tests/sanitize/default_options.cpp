// Linked into every program and library of the sanitizer build
// (scripts/sanitize.sh): the runtime's own defaults, before ASAN_OPTIONS.
//
// intercept_tls_get_addr=0: the address sanitizer runtimes of GCC 12 and
// clang 14 watch __tls_get_addr to learn where glibc puts the thread-local
// blocks of libraries loaded at run time (libjpeg, loaded with Qt's image
// plug-in, in the window tests). A block that starts 16 bytes into a page is taken for the layout
// of glibc 2.18 and older: the allocator's header before it is read as the
// block's start and size, and at exit LeakSanitizer scans that made-up
// range, dies ("Tracer caught signal 11") and reports no leak at all for
// the whole program. Which block lands there depends on the heap, so about
// half of the window tests failed this way while all their cases passed.
// Not watching the call loses no report: those blocks are ordinary heap
// blocks that each thread's descriptor reaches, so what they hold is found
// as reachable either way, and fewer starting points for the scan can only
// add reports, never hide one.
extern "C" [[gnu::used, gnu::visibility("default")]] const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
