// Preloaded into knobelon by the interrupted-save test alone: the process stops
// itself just before it renames a finished temporary file onto its progress
// file, so the test can kill it there. The shipped program has no such switch.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <string.h>

int rename(const char* from, const char* to) {
    static int (*real)(const char*, const char*);
    if (!real) real = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    const char* name = strrchr(to, '/');
    if (strcmp(name ? name + 1 : to, "FORTSCHRITT") == 0) raise(SIGSTOP);
    return real(from, to);
}
