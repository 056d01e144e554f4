// A library the sanitizer build's engine check loads at run time: its
// thread-local block is one glibc allocates for each thread on first use,
// as for Qt's plug-ins and what they load (libjpeg through the image
// plug-in, in the window tests).
thread_local char threadBlock[40];

extern "C" [[gnu::visibility("default")]] char* TouchThreadBlock() {
    threadBlock[0] = 1;
    return threadBlock;
}
