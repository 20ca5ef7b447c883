// Starting the built game as a child process in the tests: its environment, its arguments as the
// system wants them, and waiting for it with a limit so that a hung game fails the test instead
// of the whole run.
#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

// This process's environment without the variables named (each given as "NAME=").
inline std::vector<std::string> EnvironmentWithout(const std::vector<std::string>& names)
{
    std::vector<std::string> environment;
    for (char** e = environ; *e; e++) {
        bool dropped = false;
        for (const std::string& name : names)
            dropped = dropped || std::strncmp(*e, name.c_str(), name.size()) == 0;
        if (!dropped)
            environment.push_back(*e);
    }
    return environment;
}

// The strings as a null-terminated array for exec; the strings must outlive it.
inline std::vector<char*> CStrings(std::vector<std::string>& strings)
{
    std::vector<char*> list;
    for (std::string& s : strings)
        list.push_back(s.data());
    list.push_back(nullptr);
    return list;
}

// Waits for the child at most `limit`: its exit code, or 128 + the signal that ended it, or -1
// (and a failure) when it was still running and had to be killed.
inline int WaitForChild(pid_t child, std::chrono::seconds limit)
{
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ADD_FAILURE() << "the game was still running after " << limit.count() << " seconds";
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
