#include "platform/ZuPlatformProcess.h"

#include "platform/ZuPlatformThreadKeep.h"

#include <cerrno>
#include <ctime>
#include <pthread.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ZuPlatform {

namespace {

int WaitFor(pid_t pid, int64_t& result) noexcept {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return errno;
    }
    if (WIFEXITED(status)) result = WEXITSTATUS(status);
    else if (WIFSIGNALED(status)) result = 128 + WTERMSIG(status);
    else result = -1;
    return 0;
}

// Collects the child, looking every 50 ms whether the file is being unloaded; then the child is
// left to the host process.
void* Reap(void* argument) {
    pthread_setname_np(pthread_self(), "zureaper");
    const pid_t pid = static_cast<pid_t>(reinterpret_cast<intptr_t>(argument));
    while (!ReapingStopped()) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid || (r < 0 && errno != EINTR)) break;
        const timespec pause{0, 50 * 1000 * 1000};
        ::nanosleep(&pause, nullptr);
    }
    return nullptr;
}

} // namespace

int SpawnProgram(const char* const* argv, const char* workingFolder, bool wait, int64_t& result) noexcept {
    if (!argv || !argv[0] || !argv[0][0]) return ENOENT;
    posix_spawn_file_actions_t actions;
    int r = ::posix_spawn_file_actions_init(&actions);
    if (r != 0) return r;
    if (workingFolder && *workingFolder) r = ::posix_spawn_file_actions_addchdir_np(&actions, workingFolder);
    pid_t pid = 0;
    if (r == 0) r = ::posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (r != 0) return r;
    if (wait) return WaitFor(pid, result);
    result = pid;
    // A child nobody waits for would stay a zombie: a small thread collects it, and is joined
    // when the file is unloaded.
    pthread_t reaper;
    if (::pthread_create(&reaper, nullptr, Reap, reinterpret_cast<void*>(static_cast<intptr_t>(pid))) == 0)
        KeepForJoin(reaper);
    return 0;
}

} // namespace ZuPlatform
