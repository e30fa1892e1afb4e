/* Preloaded into a program under measurement: stamps every presented frame
 * (wall clock and whole-process CPU time) and the main thread's sleeps, and
 * writes them at exit to the file named by FRAME_PROBE_OUT. The program itself
 * is not changed; the probe only wraps SDL_GL_SwapWindow and clock_nanosleep. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#define MAX_FRAMES (1 << 20)

typedef struct {
    int64_t wall;
    int64_t cpu;
} Stamp;

/* Per present: when the swap was asked for, when it returned, the CPU time then. */
typedef struct {
    int64_t asked;
    int64_t wall;
    int64_t cpu;
} Frame;

static Frame *frames;
/* Each timed sleep of the main thread to a set time: when it woke, the CPU time then.
 * A program that leaves out frames equal to the screen presents seldom; its loop
 * still wakes once a tick. */
static Stamp *wakes;
static size_t wakeCount;
/* How late the main thread woke from each timed sleep to a set time. */
static int64_t *oversleeps;
static size_t oversleepCount;
static size_t frameCount;
static Stamp ctorStamp, firstSleep, lastSleep, firstSleepAfterFrame;
static long sleepCount;
static int written;
static pid_t mainThread;

static int64_t nsOf(clockid_t id) {
    struct timespec ts;
    clock_gettime(id, &ts);
    return (int64_t)ts.tv_sec * 1000000000 + ts.tv_nsec;
}

static Stamp now(void) {
    Stamp s = {nsOf(CLOCK_MONOTONIC), nsOf(CLOCK_PROCESS_CPUTIME_ID)};
    return s;
}

static int onMainThread(void) { return (pid_t)syscall(SYS_gettid) == mainThread; }

/* The kernel's start time of the process, converted to CLOCK_MONOTONIC, for
 * when the launcher gives none (10 ms resolution only). */
static int64_t kernelStartNs(void) {
    FILE *f = fopen("/proc/self/stat", "r");
    if (!f) return 0;
    char buf[4096];
    size_t n = fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    buf[n] = 0;
    char *p = strrchr(buf, ')');
    if (!p) return 0;
    /* Field 22 (starttime) counted from field 3, just after the name. */
    int field = 2;
    unsigned long long start = 0;
    for (char *tok = strtok(p + 1, " "); tok; tok = strtok(NULL, " ")) {
        if (++field == 22) {
            start = strtoull(tok, NULL, 10);
            break;
        }
    }
    const int64_t boot = nsOf(CLOCK_BOOTTIME), mono = nsOf(CLOCK_MONOTONIC);
    return (int64_t)(start * (1000000000ULL / (unsigned long long)sysconf(_SC_CLK_TCK))) - boot + mono;
}

static void writeOut(void) {
    if (written) return;
    written = 1;
    const char *path = getenv("FRAME_PROBE_OUT");
    if (!path || !*path) return;
    FILE *f = fopen(path, "w");
    if (!f) {
        fprintf(stderr, "frame_probe: cannot write %s\n", path);
        return;
    }
    const char *launch = getenv("FRAME_PROBE_LAUNCH_NS");
    const Stamp end = now();
    fprintf(f, "launch %s\n", launch && *launch ? launch : "0");
    fprintf(f, "kernel_start %lld\n", (long long)kernelStartNs());
    fprintf(f, "ctor %lld %lld\n", (long long)ctorStamp.wall, (long long)ctorStamp.cpu);
    fprintf(f, "first_sleep %lld %lld\n", (long long)firstSleep.wall, (long long)firstSleep.cpu);
    fprintf(f, "first_sleep_after_frame %lld %lld\n", (long long)firstSleepAfterFrame.wall,
            (long long)firstSleepAfterFrame.cpu);
    fprintf(f, "last_sleep %lld %lld\n", (long long)lastSleep.wall, (long long)lastSleep.cpu);
    fprintf(f, "sleeps %ld\n", sleepCount);
    fprintf(f, "end %lld %lld\n", (long long)end.wall, (long long)end.cpu);
    fprintf(f, "frames %zu\n", frameCount);
    for (size_t i = 0; i < frameCount; ++i)
        fprintf(f, "%lld %lld %lld\n", (long long)frames[i].wall, (long long)frames[i].cpu,
                (long long)frames[i].asked);
    fprintf(f, "wakes %zu\n", wakeCount);
    for (size_t i = 0; i < wakeCount; ++i) fprintf(f, "w %lld %lld\n", (long long)wakes[i].wall, (long long)wakes[i].cpu);
    fprintf(f, "oversleeps %zu\n", oversleepCount);
    for (size_t i = 0; i < oversleepCount; ++i) fprintf(f, "o %lld\n", (long long)oversleeps[i]);
    fclose(f);
}

static struct sigaction previousTerm;

/* SDL takes SIGTERM as the close request only where it finds the default
 * handler, so ours goes in after the first frame and only when SDL left none. */
static void onTerm(int sig) {
    writeOut();
    sigaction(SIGTERM, &previousTerm, NULL);
    raise(sig);
}

__attribute__((constructor)) static void probeStart(void) {
    ctorStamp = now();
    mainThread = getpid();
    frames = calloc(MAX_FRAMES, sizeof(Frame));
    oversleeps = calloc(MAX_FRAMES, sizeof(int64_t));
    wakes = calloc(MAX_FRAMES, sizeof(Stamp));
    atexit(writeOut);
}

__attribute__((destructor)) static void probeEnd(void) { writeOut(); }

void SDL_GL_SwapWindow(void *window) {
    static void (*real)(void *);
    if (!real) real = (void (*)(void *))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    const int64_t asked = nsOf(CLOCK_MONOTONIC);
    real(window);
    if (frames && frameCount < MAX_FRAMES) {
        const Stamp s = now();
        frames[frameCount].asked = asked;
        frames[frameCount].wall = s.wall;
        frames[frameCount].cpu = s.cpu;
        ++frameCount;
    }
    if (frameCount == 1) {
        struct sigaction current;
        if (sigaction(SIGTERM, NULL, &current) == 0 && current.sa_handler == SIG_DFL) {
            struct sigaction sa;
            memset(&sa, 0, sizeof sa);
            sa.sa_handler = onTerm;
            sigaction(SIGTERM, &sa, &previousTerm);
        }
    }
}

int clock_nanosleep(clockid_t clock, int flags, const struct timespec *request, struct timespec *remain) {
    static int (*real)(clockid_t, int, const struct timespec *, struct timespec *);
    if (!real)
        real = (int (*)(clockid_t, int, const struct timespec *, struct timespec *))dlsym(RTLD_NEXT,
                                                                                           "clock_nanosleep");
    if (!onMainThread()) return real(clock, flags, request, remain);
    const Stamp s = now();
    if (sleepCount == 0) firstSleep = s;
    if (frameCount > 0 && firstSleepAfterFrame.wall == 0) firstSleepAfterFrame = s;
    lastSleep = s;
    ++sleepCount;
    const int rc = real(clock, flags, request, remain);
    if (rc == 0 && clock == CLOCK_MONOTONIC && (flags & TIMER_ABSTIME) && oversleeps &&
        oversleepCount < MAX_FRAMES) {
        const Stamp w = now();
        oversleeps[oversleepCount++] = w.wall - ((int64_t)request->tv_sec * 1000000000 + request->tv_nsec);
        if (wakes && wakeCount < MAX_FRAMES) wakes[wakeCount++] = w;
    }
    return rc;
}
