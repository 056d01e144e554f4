/* A shared library that is no plug-in of this program. */
__attribute__((visibility("default"))) int some_library_function(void) { return 42; }
