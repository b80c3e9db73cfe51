#pragma once
// The processor time the calling thread has used, in milliseconds (for main-thread costs).
#include <ctime>

inline double mainThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}
