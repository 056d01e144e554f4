/* A slip-printing library that prints nothing: each call of qvPrtCode is
 * appended to the file named by the environment variable QVPRT_RECORD_FILE
 * (nothing is recorded when it is not set), as
 *
 *     qvPrtCode <byte length of product> <of title> <of bets>\n
 *     <product>\n<title>\n<bets>\n
 *
 * so a reader can take the three texts back whatever they hold. */

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define QVPRT_EXPORT __attribute__((visibility("default")))

static const char* OrEmpty(const char* s) { return s ? s : ""; }

QVPRT_EXPORT void qvPrtCode(const char* product, const char* title, const char* bets) {
    const char* path = getenv("QVPRT_RECORD_FILE");
    FILE* out;
    if (!path || !*path) return;
    out = fopen(path, "ab");
    if (!out) return;
    product = OrEmpty(product);
    title = OrEmpty(title);
    bets = OrEmpty(bets);
    fprintf(out, "qvPrtCode %lu %lu %lu\n", (unsigned long)strlen(product), (unsigned long)strlen(title),
            (unsigned long)strlen(bets));
    fprintf(out, "%s\n%s\n%s\n", product, title, bets);
    fclose(out);
}
