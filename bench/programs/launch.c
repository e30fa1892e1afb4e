/* Starts a program with its launch time (CLOCK_MONOTONIC, ns) in
 * FRAME_PROBE_LAUNCH_NS, so start-up is measured from before exec, loader included. */
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char **argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: launch PROGRAM [ARGS...]\n");
        return 2;
    }
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    char buf[32];
    snprintf(buf, sizeof buf, "%lld", (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec);
    setenv("FRAME_PROBE_LAUNCH_NS", buf, 1);
    execv(argv[1], argv + 1);
    perror(argv[1]);
    return 127;
}
