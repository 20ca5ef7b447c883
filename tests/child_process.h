// Starting the built game as a child process in the tests: its environment, its arguments as the
// system wants them, starting it (as nobody when asked), and waiting for it with a limit so that a hung game fails the test instead
// of the whole run.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

// The user a test runs the game as to take away its rights to the player's files.
constexpr uid_t Nobody = 65534;

// In a forked child: gives up this user's groups, group and user for nobody's.
inline bool BecomeNobody()
{
    return setgroups(0, nullptr) == 0 && setgid(Nobody) == 0 && setuid(Nobody) == 0;
}

// Whether nobody can run the program and read the pack, and pass through each folder given: a
// build kept in a private home folder allows none of it.
inline bool NobodyCanRun(const std::string& program, const std::string& pack,
                         const std::vector<std::string>& folders = {})
{
    pid_t child = fork();
    if (child == 0) {
        bool ok = BecomeNobody() && access(program.c_str(), X_OK) == 0 &&
                  access(pack.c_str(), R_OK) == 0;
        for (const std::string& folder : folders)
            ok = ok && access(folder.c_str(), X_OK) == 0;
        _exit(ok ? 0 : 1);
    }
    int status = 1;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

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

// In a forked child: says why on its standard error and ends it, with only calls safe there.
[[noreturn]] inline void ChildFails(const char* why)
{
    [[maybe_unused]] ssize_t written = write(2, why, strlen(why));
    _exit(127);
}

// Starts args[0] with its arguments and this environment in the folder, both its output streams
// into the output file, as nobody when asked. Returns the child's process id, or -1 (and a
// failure) when it could not be started; a child that cannot run the program says why in the
// output file and exits 127.
inline pid_t StartProgram(std::vector<std::string> args, std::vector<std::string> environment,
                          const std::string& folder, const std::string& output, bool asNobody)
{
    std::vector<char*> argv = CStrings(args);
    std::vector<char*> envp = CStrings(environment);
    int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0) {
        ADD_FAILURE() << "cannot make " << output;
        return -1;
    }
    pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) != 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0)
            _exit(120);
        if (asNobody && !BecomeNobody())
            ChildFails("cannot become nobody");
        // A folder the program cannot even read would pass every test of what it leaves.
        if (access(".", R_OK | X_OK) != 0)
            ChildFails("cannot read the working folder");
        execve(argv[0], argv.data(), envp.data());
        ChildFails("cannot start the program");
    }
    close(out);
    if (child < 0)
        ADD_FAILURE() << "fork failed";
    return child;
}

// How long a test lets a game it started run before calling it hung. Each run ends by its own
// script in seconds; the sanitized build on a loaded machine takes minutes for the longest (a
// minute of menu, then a replay shown), so the limit is wide: it only stops a hang.
constexpr std::chrono::minutes HungAfter{10};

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

#ifdef MARIVOLE_GAME_DIR
// The build's vxtool (beside the game folder) run in folder with its arguments and this
// environment with extra added, both output streams into output: its exit code, as WaitForChild
// gives it.
inline int RunVxtool(std::vector<std::string> arguments, const std::vector<std::string>& extra,
                     const std::string& folder, const std::string& output)
{
    arguments.insert(arguments.begin(), std::string(MARIVOLE_GAME_DIR) + "/../vxtool");
    std::vector<std::string> environment = EnvironmentWithout({});
    environment.insert(environment.end(), extra.begin(), extra.end());
    pid_t child = StartProgram(arguments, environment, folder, output, false);
    return child < 0 ? -1 : WaitForChild(child, std::chrono::minutes(2));
}
#endif
