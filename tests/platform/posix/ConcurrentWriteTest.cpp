#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <cstdint>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>

#include "TempConfigHome.h"
#include "core/StoredSettings.h"
#include "platform/posix/FileSettingsStore.h"

namespace vp::testing {
namespace {

using ConcurrentStoreTest = TempConfigHome;

// Runs body in a child process; the child's exit status is 0 when body returned normally.
pid_t Spawn(int startPipe, const std::function<void()>& body) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    char go;
    if (startPipe >= 0 && ::read(startPipe, &go, 1) < 0) ::_exit(3);
    try {
        body();
    } catch (const std::exception&) {
        ::_exit(1);
    }
    ::_exit(0);
}

int ExitStatus(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST_F(ConcurrentStoreTest, TwoProcessesWritingAtOnceLoseNothing) {
    constexpr int kWrites = 100;
    const std::string key = Key("VeltranePro 1");
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    pid_t children[2];
    for (int p = 0; p < 2; ++p) {
        children[p] = Spawn(start[0], [&] {
            FileSettingsStore store;
            for (int i = 0; i < kWrites; ++i)
                store.WriteInt(key, "p" + std::to_string(p) + "v" + std::to_string(i), i);
        });
        ASSERT_GT(children[p], 0);
    }
    // One byte each wakes both children at the same moment.
    EXPECT_EQ(::write(start[1], "go", 2), 2);
    ::close(start[0]);
    ::close(start[1]);
    for (pid_t child : children) EXPECT_EQ(ExitStatus(child), 0);

    FileSettingsStore store;
    for (int p = 0; p < 2; ++p)
        for (int i = 0; i < kWrites; ++i)
            ASSERT_EQ(store.ReadInt(key, "p" + std::to_string(p) + "v" + std::to_string(i)), i)
                << "process " << p << " write " << i;
}

TEST_F(ConcurrentStoreTest, AReaderNeverSeesAHalfWrittenFile) {
    constexpr int kWrites = 150;
    const std::string key = Key("VeltranePro 1");
    FileSettingsStore store;
    // Enough lines that a file written in place would be seen half done.
    for (int i = 0; i < 200; ++i) store.WriteInt(key, "filler" + std::to_string(i), i);
    store.WriteInt(key, "counter", 0);
    store.WriteInt(key, "last", 4242);

    const pid_t writer = Spawn(-1, [&] {
        FileSettingsStore own;
        for (int i = 1; i <= kWrites; ++i) own.WriteInt(key, "counter", i);
    });
    ASSERT_GT(writer, 0);
    std::int32_t previous = 0;
    int reads = 0;
    std::string fault;
    int status = 0;
    pid_t ended = 0;
    while (fault.empty() && (ended = ::waitpid(writer, &status, WNOHANG)) == 0) {
        const std::int32_t counter = store.ReadInt(key, "counter");
        const std::int32_t last = store.ReadInt(key, "last");
        ++reads;
        if (counter < previous || counter > kWrites)
            fault = "counter " + std::to_string(counter) + " after " + std::to_string(previous);
        else if (last != 4242)
            fault = "last line read as " + std::to_string(last);
        previous = counter;
    }
    if (ended == 0) ended = ::waitpid(writer, &status, 0);
    ASSERT_EQ(ended, writer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(fault, "") << "after " << reads << " reads";
    EXPECT_EQ(store.ReadInt(key, "counter"), kWrites);
}

// Two copies started together each run the once-per-user step: look for its mark, and without it
// do the step (noted in a tally, slowly) and set the mark.
TEST_F(ConcurrentStoreTest, StepsUnderTheLockRunInOneProcessAtATime) {
    const std::string product(kProductKey);
    const std::string tally = home_ + "/tally";
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    pid_t children[2];
    for (pid_t& child : children) {
        child = Spawn(start[0], [&] {
            FileSettingsStore store;
            store.WithLock([&] {
                if (store.ReadInt(product, "presetswritten") == 1) return;
                const int fd = ::open(tally.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
                if (fd < 0 || ::write(fd, "x", 1) != 1) ::_exit(2);
                ::close(fd);
                ::usleep(200 * 1000);
                store.WriteInt(product, "presetswritten", 1);
            });
        });
        ASSERT_GT(child, 0);
    }
    EXPECT_EQ(::write(start[1], "go", 2), 2);
    ::close(start[0]);
    ::close(start[1]);
    for (pid_t child : children) EXPECT_EQ(ExitStatus(child), 0);
    EXPECT_EQ(ReadText(tally), "x");
}

// Another process waits while the steps run and gets the lock once they have raised.
TEST_F(ConcurrentStoreTest, TheLockIsHeldForTheStepsAndGivenUpWhenTheyRaise) {
    const auto tryLock = [] {
        return Spawn(-1, [] {
            ::alarm(1);  // still waiting then: the lock is held
            FileSettingsStore own;
            own.WithLock([] {});
        });
    };
    FileSettingsStore store;
    EXPECT_THROW(store.WithLock([&] {
        const pid_t waiting = tryLock();
        ASSERT_GT(waiting, 0);
        EXPECT_NE(ExitStatus(waiting), 0) << "another process got the lock while it was held";
        throw std::runtime_error("a step failed");
    }),
                 std::runtime_error);
    const pid_t after = tryLock();
    ASSERT_GT(after, 0);
    EXPECT_EQ(ExitStatus(after), 0);
}

// A program that took the lock and keeps it (stopped, or not ours) costs a write two seconds,
// not the program: the write fails naming the lock, the file keeps what it held, and the steps
// under WithLock still run, their reads and unchanged values needing no lock.
TEST_F(ConcurrentStoreTest, ALockHeldElsewhereFailsTheWriteInsteadOfWaitingForever) {
    const std::string key = Key("held");
    FileSettingsStore store;
    store.WriteInt(key, "width", 40);
    const std::string lockPath = store.Folder() + "/.lock";
    int locked[2];
    ASSERT_EQ(::pipe(locked), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        const int fd = ::open(lockPath.c_str(), O_RDWR);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::write(locked[1], "l", 1) != 1) ::_exit(2);
        ::pause();
        ::_exit(0);
    }
    char taken = 0;
    ASSERT_EQ(::read(locked[0], &taken, 1), 1);

    try {
        store.WriteInt(key, "width", 50);
        ADD_FAILURE() << "the write went through while the lock was held";
    } catch (const SettingsWriteError& e) {
        EXPECT_NE(std::string(e.what()).find("locking \"" + lockPath +
                                             "\": another program has held it for over 2 seconds"),
                  std::string::npos)
            << e.what();
    }
    bool ran = false;
    store.WithLock([&] {
        store.WriteInt(key, "width", 40);
        ran = store.ReadInt(key, "width") == 40;
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(store.ReadInt(key, "width"), 40);
    // Still held: the next write fails too, and takes the lock as soon as it is free.
    EXPECT_THROW(store.WriteInt(key, "width", 60), SettingsWriteError);
    EXPECT_EQ(store.ReadInt(key, "width"), 40);

    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::close(locked[0]);
    ::close(locked[1]);
    store.WriteInt(key, "width", 50);
    EXPECT_EQ(store.ReadInt(key, "width"), 50);
}

}  // namespace
}  // namespace vp::testing
