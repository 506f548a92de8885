#pragma once
// A benchmark program that runs part of its rows again in a child process with one more
// environment variable: for choices a library makes once per process (glibc's string
// functions at start-up, FFTW's SIMD codelets at its first plan).

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

// Runs this program again with the same arguments and name=value added to the environment;
// its rows print after the parent's. The child's exit status, or 1 when it could not run.
inline int BenchRunChild(char** argv, const char* name, const char* value) {
  std::vector<std::string> env;
  const std::string prefix = std::string(name) + "=";
  for (char** e = environ; *e; ++e)
    if (std::string(*e).compare(0, prefix.size(), prefix) != 0) env.emplace_back(*e);
  env.push_back(prefix + value);
  std::vector<char*> envp;
  for (std::string& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::fflush(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, envp.data()) != 0) return 1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return 1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

// The value of name in this process's environment, or null.
inline const char* BenchChildValue(const char* name) { return std::getenv(name); }
