#pragma once

#include <cstdint>

// Threads of the system, with plain return codes.
namespace ZuPlatform {

// A system thread. It is created held at a start gate, so that its owner can set it up
// (and even give up on it) before its entry runs.
class Thread;

using ThreadEntry = int32_t (*)(void* argument);

enum class PriorityResult { Applied, Refused, Failed };

// A new thread waiting at its gate; null when the system cannot create one.
Thread* ThreadCreate(ThreadEntry entry, void* argument) noexcept;
// Opens the gate; the entry then runs. Opening it again does nothing.
void ThreadResume(Thread* thread) noexcept;
// True once the entry has returned (or was skipped); a negative time-out waits for ever.
bool ThreadWait(Thread* thread, int32_t timeout) noexcept;
// The entry's result; meaningful once ThreadWait returned true.
int32_t ThreadExitCode(Thread* thread) noexcept;
// True on the thread itself.
bool ThreadIsCurrent(Thread* thread) noexcept;
// Gives up the handle: an ended thread is joined, a running one carries on and is joined
// later (ThreadJoinAbandoned), and one still at its gate leaves without running its entry.
// The handle is invalid afterwards.
void ThreadClose(Thread* thread) noexcept;
// Joins the threads given up while running and the reapers of programs started without
// waiting (SpawnProgram), which stop reaping. Run when the file is unloaded, so that no
// thread of it runs on in unmapped code; waits at most timeout milliseconds in all and
// answers whether every one was joined.
bool ThreadJoinAbandoned(int32_t timeout) noexcept;
// Sets the scheduling niceness (-20 … 19). An unprivileged process may only lower its
// threads' priority; a raise it may not make is Refused.
PriorityResult ThreadSetNice(Thread* thread, int nice) noexcept;
// Names the calling thread for the system's tools (at most 15 bytes are kept).
void ThreadSetCurrentName(const char* name) noexcept;

} // namespace ZuPlatform
