// thread_exit.cpp — waiting at the process's exit for the other threads to be gone. It runs after
// the library objects are destroyed, so it uses the system's calls only.
#include "support/thread_exit.h"

#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace qx {

namespace {

// The threads of this process other than the main one, as "id name" (Linux: /proc/self/task).
std::string otherThreads() {
    std::string names;
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks) return names;
    const std::string self = std::to_string(::getpid());
    while (const dirent* entry = ::readdir(tasks)) {
        if (entry->d_name[0] == '.' || self == entry->d_name) continue;
        char name[64] = {};
        const std::string comm = std::string("/proc/self/task/") + entry->d_name + "/comm";
        if (FILE* file = std::fopen(comm.c_str(), "r")) {
            if (!std::fgets(name, sizeof name, file)) name[0] = '\0';
            std::fclose(file);
        }
        name[std::strcspn(name, "\n")] = '\0';
        if (!names.empty()) names += ", ";
        names += std::string(entry->d_name) + ' ' + name;
    }
    ::closedir(tasks);
    return names;
}

void waitForOtherThreads() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string others = otherThreads();
    if (std::getenv("QX_TEST_SHOW_EXIT_THREADS")) std::fprintf(stderr, "threads at exit: [%s]\n", others.c_str());
    while (!others.empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        others = otherThreads();
    }
    if (!others.empty()) std::fprintf(stderr, "threads still running at exit: %s\n", others.c_str());
}

}  // namespace

void WaitForOtherThreadsAtExit() {
    // Handlers run in the reverse order of their registration: this one after the destructors of
    // every object made later in the run, and before the leak check, registered before main.
    std::atexit(waitForOtherThreads);
}

}  // namespace qx
