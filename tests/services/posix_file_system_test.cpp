/*
 * Drives the file system class against a real scratch folder and checks both the bytes on disk and
 * the exact message of the fault raised. A test gets a file from create_or_replace, writes to it,
 * then closes it or lets it drop, and reads the folder back through separate streams and stat
 * calls. Failures that depend on permissions, limits or redirected streams are set up in a child
 * process, so that the change of user, limit or standard output does not outlast the test; the
 * child reports through its exit status. Where the machine does not allow a set-up, such as
 * changing the user, the tests concerned mostly skip rather than fail.
 */
#include "services/posix_file_system.h"

#include <cerrno>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/fault.h"
#include "support/child_process.h"
#include "support/quit_reason.h"
#include "support/scratch_folder.h"
#include "support/scripted_quit_watch.h"

namespace numerov {
namespace {

using testing::run_in_child;

// Serves as both user id and group id.
constexpr uid_t nobody = 65534;

// A view, not a copy: the text must stay alive until the write that takes it returns.
std::span<const std::uint8_t> bytes_of(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The order of directory iteration is unspecified, so the names are sorted for comparison. Only
// the entries "." and ".." are passed over, so a leftover temporary file shows up here, even one
// whose name starts with a dot.
std::vector<std::string> names_in(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A file that cannot be opened also reads as "", so an empty result does not prove that the file
// exists.
std::string contents_of(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream is closed at the end of the statement, so the text is in the file before
// the next line runs. An existing file is cut short and rewritten, keeping its inode and mode.
void put(const std::filesystem::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The message of the fault that `action` raises, or "" when it raises none.
template <typename Action>
std::string fault_of(Action action) {
    try {
        action();
    } catch (const Fault& fault) {
        // Copied into a string because the fault object is gone once the handler ends. Exceptions
        // of other types pass through to the caller.
        return std::string(fault.report_message());
    }
    return "";
}

// Runs `action` in a child that has become the unprivileged user; the exit
// status is 0 when the action raised `expected`, 1 for another fault or
// none, 2 when the user could not be changed.
template <typename Action>
int fault_as_nobody(Action action, std::string_view expected) {
    return run_in_child([&] {
        // The group must change first: once the user id is given up, the process no longer has the
        // right to change its group.
        if (setgid(nobody) != 0 || setuid(nobody) != 0) {
            return 2;
        }
        return fault_of(action) == expected ? 0 : 1;
    });
}

// Members are built in the order declared, so m_quit must stand before m_files, whose constructor
// takes it. On the way out m_files goes first, and the scratch folder last.
class PosixFileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with an
        // empty m_folder.
        ASSERT_TRUE(m_scratch.made());
        m_folder = m_scratch.path();
        // Other users must reach the files to be refused by their modes.
        chmod(m_folder.c_str(), 0755);
    }

    std::filesystem::path path(std::string_view name) const { return m_folder / name; }

    // The file object returned is dropped at once without a close, so a successful attempt gives
    // "" and leaves the name as it was. That lets tests use this as a probe for whether a file can
    // be opened.
    std::string fault_of_creating(const std::filesystem::path& file) {
        return fault_of([&] { m_files.create_or_replace(file.string()); });
    }

    testing::ScratchFolder m_scratch{"files"};
    std::filesystem::path m_folder;
    testing::ScriptedQuitWatch m_quit;
    PosixFileSystem m_files{m_quit};
};

TEST_F(PosixFileSystemTest, CreatesTheFileWithWhatIsWritten) {
    const auto file_path = path("wf.dat");
    auto file = m_files.create_or_replace(file_path.string());
    file->write(bytes_of("03-02-2004\r\n"));
    file->write(bytes_of(""));
    file->write(bytes_of(" Feb 2004 V2.2\r\n"));
    file->close();
    EXPECT_EQ(contents_of(file_path), "03-02-2004\r\n Feb 2004 V2.2\r\n");
}

// The old file stands whole until the new one is: it is replaced at close.
TEST_F(PosixFileSystemTest, ReplacesAnExistingFile) {
    const auto file_path = path("old.dat");
    put(file_path, "a much longer former content\r\n");
    auto file = m_files.create_or_replace(file_path.string());
    // Shorter than the old text on purpose: a tail of the former content would show in the final
    // comparison.
    file->write(bytes_of("new"));
    EXPECT_EQ(contents_of(file_path), "a much longer former content\r\n");
    file->close();
    EXPECT_EQ(contents_of(file_path), "new");
    EXPECT_EQ(names_in(m_folder), std::vector<std::string>{"old.dat"}) << "no temporary file is left";
}

// The replacement keeps the old file's mode and owner; a new file gets 0666
// less the umask.
TEST_F(PosixFileSystemTest, KeepsTheOldModeAndOwnerAndTheUmaskForANewFile) {
    const auto old_path = path("kept_mode.dat");
    put(old_path, "old");
    chmod(old_path.c_str(), 0640);
    // Giving a file away needs privilege. Without it the owner checks below are left out, and only
    // the mode is checked.
    const bool can_give_away = chown(old_path.c_str(), nobody, nobody) == 0;
    auto file = m_files.create_or_replace(old_path.string());
    file->write(bytes_of("new"));
    file->close();
    struct stat info {};
    ASSERT_EQ(stat(old_path.c_str(), &info), 0);
    // The mask drops the file type bits and keeps the permission, set-id and sticky bits. With the
    // common umask 022 a new file would get 0644, so 0640 tells a kept mode from a default one.
    EXPECT_EQ(info.st_mode & 07777, 0640U);
    if (can_give_away) {
        EXPECT_EQ(info.st_uid, nobody);
        EXPECT_EQ(info.st_gid, nobody);
    }

    // 0666 without the bits of 027 is 0640. The umask belongs to the whole process, so it is put
    // back before the checks, which may leave the test early.
    const mode_t mask = umask(027);
    auto fresh = m_files.create_or_replace(path("new.dat").string());
    fresh->write(bytes_of("new"));
    fresh->close();
    umask(mask);
    ASSERT_EQ(stat(path("new.dat").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640U);
}

// Writing through a link replaces the file it leads to, and the link stays.
TEST_F(PosixFileSystemTest, ReplacesWhatALinkLeadsTo) {
    put(path("real.dat"), "old");
    // The relative target is resolved from the folder that holds the link, not from the working
    // directory.
    std::filesystem::create_symlink("real.dat", path("link.dat"));
    auto file = m_files.create_or_replace(path("link.dat").string());
    file->write(bytes_of("new"));
    file->close();
    EXPECT_TRUE(std::filesystem::is_symlink(path("link.dat")));
    EXPECT_EQ(contents_of(path("real.dat")), "new");
}

TEST_F(PosixFileSystemTest, CloseTwiceAndDestructionAfterCloseAreHarmless) {
    const auto file_path = path("twice.dat");
    auto file = m_files.create_or_replace(file_path.string());
    file->write(bytes_of("x"));
    EXPECT_NO_THROW(file->close());
    EXPECT_NO_THROW(file->close());
    // Runs the destructor after two closes; the content check then shows that neither the second
    // close nor the destructor removed or emptied the file.
    file.reset();
    EXPECT_EQ(contents_of(file_path), "x");
}

// A file dropped unclosed (a way out past a fault) is not whole: an old file
// of that name stays as it was, a new name is left free, and nothing else
// is left behind.
TEST_F(PosixFileSystemTest, DestructionWithoutCloseKeepsTheOldFile) {
    const auto old_path = path("kept.dat");
    put(old_path, "earlier results");
    const auto new_path = path("dropped.dat");
    // Each file object dies at the end of its pass, after a write but before any close.
    for (const auto& file_path : {old_path, new_path}) {
        auto file = m_files.create_or_replace(file_path.string());
        file->write(bytes_of("half"));
    }
    EXPECT_EQ(contents_of(old_path), "earlier results");
    EXPECT_EQ(names_in(m_folder), std::vector<std::string>{"kept.dat"});
    // The lock went with the descriptor: the file can be opened again.
    EXPECT_EQ(fault_of_creating(old_path), "");
    // Giving up explicitly, with nothing written, must not put an empty file in place of the old
    // one either.
    m_files.create_or_replace(old_path.string())->abandon();
    EXPECT_EQ(contents_of(old_path), "earlier results");
}

// One call hands over 1,048,576 bytes. The system may accept fewer bytes than asked in a single
// write, so the comparison covers the whole block.
TEST_F(PosixFileSystemTest, WritesALargeBlockWhole) {
    const auto file_path = path("large.dat");
    const std::string block(1 << 20, 'p');
    auto file = m_files.create_or_replace(file_path.string());
    file->write(bytes_of(block));
    file->close();
    EXPECT_EQ(contents_of(file_path), block);
}

struct BadPathCase {
    const char* what;
    std::string name;  // inside the test folder
    std::string_view message;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadPathCase; without it a failing case would be shown as raw bytes.
void PrintTo(const BadPathCase& c, std::ostream* out) { *out << c.what; }

class PosixFileSystemBadPaths : public PosixFileSystemTest,
                                public ::testing::WithParamInterface<BadPathCase> {};

// The fixture is made anew for each case, so the folder, the plain file and the link that points
// to itself are set up here every time. The plain file must come through unchanged, also when the
// path runs through it.
TEST_P(PosixFileSystemBadPaths, RaisesTheFaultOfTheCause) {
    std::filesystem::create_directory(path("folder"));
    put(path("plain.txt"), "plain");
    std::filesystem::create_symlink("loop", path("loop"));
    const BadPathCase& c = GetParam();
    EXPECT_EQ(fault_of_creating(path(c.name)), c.message) << c.what;
    EXPECT_EQ(contents_of(path("plain.txt")), "plain");
}

// Three different causes share path_not_found: a missing folder, a file used as a folder and a
// link loop. The 300 characters exceed the 255 bytes that common Linux file systems allow for one
// name.
INSTANTIATE_TEST_SUITE_P(
    Causes, PosixFileSystemBadPaths,
    ::testing::Values(BadPathCase{"missing folder", "missing/wf.dat", message::path_not_found},
                      BadPathCase{"a file taken for a folder", "plain.txt/wf.dat", message::path_not_found},
                      BadPathCase{"a link that loops", "loop", message::path_not_found},
                      BadPathCase{"a folder of that name", "folder", message::access_error},
                      BadPathCase{"final component of 300 characters", std::string(300, 'n'),
                                  message::bad_file_name}));

TEST_F(PosixFileSystemTest, EmptyNameIsABadFileName) {
    // Passed directly, since path("") would give the test folder itself and so another cause.
    EXPECT_EQ(fault_of([&] { m_files.create_or_replace(""); }), message::bad_file_name);
}

TEST_F(PosixFileSystemTest, ImmutableFileIsAnAccessError) {
    const auto file_path = path("immutable.dat");
    put(file_path, "frozen");
    const int fd = open(file_path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    int flags = 0;
    // The flags are read first so that only the immutable bit is added and the former set can be
    // put back. A file system without such flags, or a user without the privilege to set this one,
    // makes the test skip.
    if (ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
        close(fd);
        GTEST_SKIP() << "the file system keeps no inode flags";
    }
    const int plain_flags = flags;
    flags |= FS_IMMUTABLE_FL;
    if (ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0) {
        close(fd);
        GTEST_SKIP() << "cannot make a file immutable here";
    }
    const std::string fault = fault_of_creating(file_path);
    // The flag comes off before anything is checked: while it is set not even root can delete the
    // file, and the scratch folder could not be cleared.
    ioctl(fd, FS_IOC_SETFLAGS, &plain_flags);
    close(fd);
    EXPECT_EQ(fault, message::access_error);
    EXPECT_EQ(contents_of(file_path), "frozen");
}

TEST_F(PosixFileSystemTest, ReadOnlyFileOfAnotherUserIsAnAccessError) {
    const auto file_path = path("readonly.dat");
    put(file_path, "read only");
    chmod(file_path.c_str(), 0444);
    // Root is not held back by mode bits, so the attempt is made as the unprivileged user.
    const int status = fault_as_nobody([&] { m_files.create_or_replace(file_path.string()); },
                                       message::access_error);
    if (status == 2) {
        GTEST_SKIP() << "cannot become another user";
    }
    EXPECT_EQ(status, 0);
    EXPECT_EQ(contents_of(file_path), "read only");
}

// A file of one's own in a folder one may not add to cannot be replaced by
// a new file: it is written in place, as before.
TEST_F(PosixFileSystemTest, AWritableFileInAClosedFolderIsWrittenInPlace) {
    const auto folder = path("closed_with_file");
    std::filesystem::create_directory(folder);
    const auto file_path = folder / "wf.dat";
    put(file_path, "a longer earlier content");
    chmod(folder.c_str(), 0755);
    // The folder stays with the user running the test, and mode 0755 lets others pass through it
    // but not add names. Only the file goes to the unprivileged user.
    if (chown(file_path.c_str(), nobody, nobody) != 0) GTEST_SKIP() << "cannot give the file away";
    const int status = run_in_child([&] {
        if (setgid(nobody) != 0 || setuid(nobody) != 0) return 2;
        auto file = m_files.create_or_replace(file_path.string());
        file->write(bytes_of("new"));
        file->close();
        return 0;
    });
    if (status == 2) GTEST_SKIP() << "cannot become another user";
    EXPECT_EQ(status, 0);
    // The three bytes stand alone, so writing in place also cut off the rest of the longer text.
    EXPECT_EQ(contents_of(file_path), "new");
}

TEST_F(PosixFileSystemTest, FolderWithoutWritePermissionIsAnAccessError) {
    const auto folder = path("closed");
    std::filesystem::create_directory(folder);
    chmod(folder.c_str(), 0555);
    const auto file_path = folder / "wf.dat";
    const int status = fault_as_nobody([&] { m_files.create_or_replace(file_path.string()); },
                                       message::access_error);
    if (status == 2) {
        GTEST_SKIP() << "cannot become another user";
    }
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(std::filesystem::exists(file_path));
}

// Linux lets this device be opened but fails writes to it with ENOSPC. The fault must come from
// the write itself, and the close after it must stay quiet.
TEST_F(PosixFileSystemTest, FullDeviceOpensButFailsToWrite) {
    if (access("/dev/full", W_OK) != 0) {
        GTEST_SKIP() << "no /dev/full";
    }
    auto file = m_files.create_or_replace("/dev/full");
    EXPECT_EQ(fault_of([&] { file->write(bytes_of("r(i)")); }), message::disk_full);
    EXPECT_NO_THROW(file->close());
}

// What is not a regular file, or is the file a standard stream writes to, is
// written in place: /dev/null stays a device, and /dev/stdout redirected to a
// file writes into that file, which keeps its inode (the stream's).
TEST_F(PosixFileSystemTest, DevicesAndStandardStreamsAreWrittenInPlace) {
    auto null = m_files.create_or_replace("/dev/null");
    null->write(bytes_of("gone"));
    EXPECT_NO_THROW(null->close());
    struct stat info {};
    ASSERT_EQ(stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));

    const auto file_path = path("standard_output.txt");
    put(file_path, "earlier text");
    struct stat before {};
    ASSERT_EQ(stat(file_path.c_str(), &before), 0);
    // Descriptor 1 is redirected in a child so that the test program's own output is not touched.
    // Status 2 marks a failed set-up and here fails the test instead of skipping it.
    const int status = run_in_child([&] {
        const int fd = open(file_path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0 || dup2(fd, 1) != 1) return 2;
        auto file = m_files.create_or_replace("/dev/stdout");
        file->write(bytes_of("results"));
        file->close();
        return 0;
    });
    EXPECT_EQ(status, 0);
    // The 7 bytes replace all 12 of the earlier text, though the child opened the file without
    // truncating it.
    EXPECT_EQ(contents_of(file_path), "results");
    struct stat after {};
    ASSERT_EQ(stat(file_path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
}

// POSIX makes a plain open for writing wait until a FIFO has a reader, whereas a non-blocking one
// fails with ENXIO. A wait here would stall the whole run.
TEST_F(PosixFileSystemTest, FifoWithoutReaderIsADeviceFailureNotAHang) {
    const auto fifo = path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    EXPECT_EQ(fault_of_creating(fifo), message::device_io_error);
}

// A FIFO whose reader stops reading holds the write only until a quit: the
// file stays as short as the reader got it, and standard error says so.
TEST_F(PosixFileSystemTest, AQuitEndsAWriteToAFifoThatStoppedReading) {
    const auto fifo = path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    // The reader must be there before the file is created, or creating it would fail as in the
    // test above. O_NONBLOCK lets this open return although there is no writer yet.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const int capacity = fcntl(reader, F_GETPIPE_SZ);
    ASSERT_GT(capacity, 0);
    // A second file system with a program name, which appears at the head of the message expected
    // below.
    PosixFileSystem files(m_quit, "numerov");
    auto file = files.create_or_replace(fifo.string());
    m_quit.ask_when_blocked(QuitReason::Interrupt);

    // Standard error is led into this pipe for the length of the write. The pipe does not block,
    // so a missing message gives a failed read instead of a hang.
    int said[2];
    ASSERT_EQ(pipe2(said, O_CLOEXEC | O_NONBLOCK), 0);
    const int standard_error = dup(2);
    dup2(said[1], 2);
    const std::optional<QuitReason> reason = testing::quit_reason_of(
        [&] { file->write(std::vector<std::uint8_t>(static_cast<std::size_t>(capacity) * 2, 'x')); });
    dup2(standard_error, 2);
    close(standard_error);
    char line[256] = {};
    const ssize_t length = read(said[0], line, sizeof line - 1);
    close(said[0]);
    close(said[1]);

    EXPECT_EQ(reason, QuitReason::Interrupt);
    // A failed read returns -1, which would turn into a huge length when made unsigned; it is
    // raised to 0 so that the comparison simply fails.
    EXPECT_EQ(std::string(line, static_cast<std::size_t>(std::max<ssize_t>(length, 0))),
              "numerov: " + fifo.string() + ": writing stopped by a signal after " + std::to_string(capacity) +
                  " bytes: the results file is incomplete\n");
    // The buffer has room for everything offered, so a read of exactly the capacity shows that no
    // more got through and that the message gave the right count.
    std::vector<char> got(static_cast<std::size_t>(capacity) * 2);
    EXPECT_EQ(read(reader, got.data(), got.size()), capacity);
    EXPECT_NO_THROW(file->close());
    close(reader);
}

TEST_F(PosixFileSystemTest, NoFreeDescriptorIsTooManyFiles) {
    const auto file_path = path("limit.dat");
    const int status = run_in_child([&] {
        // Use up every descriptor under a low limit, try the open, and only
        // then free them again: the sanitizers need descriptors of their own
        // to look at the fault.
        const int lowest_free = dup(0);
        if (lowest_free < 0) {
            return 2;
        }
        close(lowest_free);
        // The limit is one above the highest number allowed: if 3 is the lowest free, the limit is
        // 11 and only 3 to 10 can still be handed out.
        const auto bound = static_cast<rlim_t>(lowest_free + 8);
        const rlimit limit{bound, bound};
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0) {
            return 3;
        }
        std::vector<int> fillers;
        for (int fd; (fd = dup(0)) >= 0;) fillers.push_back(fd);
        std::exception_ptr failure;
        try {
            m_files.create_or_replace(file_path.string());
        } catch (...) {
            // Keeps the fault alive beyond the handler, until the fillers are closed and it can be
            // rethrown inside fault_of. If nothing was raised it stays null, the message is "" and
            // the status is 1.
            failure = std::current_exception();
        }
        for (int fd : fillers) close(fd);
        return fault_of([&] {
                   if (failure) std::rethrow_exception(failure);
               }) == message::too_many_files
                   ? 0
                   : 1;
    });
    EXPECT_EQ(status, 0);
}

TEST_F(PosixFileSystemTest, FileLockedByAnotherProcessIsLeftUntouched) {
    const auto file_path = path("locked.dat");
    put(file_path, "in use elsewhere");
    // Through the first pipe the child tells that it holds the lock; the second tells it to let
    // go, by reaching its end when the parent closes the writing side.
    int locked[2];
    int release[2];
    ASSERT_EQ(pipe(locked), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        // The child's own copy of the writing end has to go, or its read below would never see the
        // end of the pipe.
        close(release[1]);
        const int fd = open(file_path.c_str(), O_RDONLY);
        if (fd < 0 || flock(fd, LOCK_EX) != 0 || write(locked[1], "l", 1) != 1) {
            // _exit skips the destructors and exit handlers copied from the parent, which still
            // needs its scratch folder.
            _exit(1);
        }
        char byte = 0;
        [[maybe_unused]] const ssize_t ignored = read(release[0], &byte, 1);
        _exit(0);
    }
    // With the parent's copy closed, a child that fails before locking makes the read below return
    // 0 instead of blocking for good.
    close(locked[1]);
    close(release[0]);
    char byte = 0;
    ASSERT_EQ(read(locked[0], &byte, 1), 1);

    EXPECT_EQ(fault_of_creating(file_path), message::permission_denied);
    EXPECT_EQ(contents_of(file_path), "in use elsewhere");

    close(release[1]);
    int status = 0;
    // Once the child has been reaped its descriptors are closed and its lock is gone, so the last
    // attempt cannot run ahead of the release.
    waitpid(holder, &status, 0);
    close(locked[0]);
    EXPECT_EQ(fault_of_creating(file_path), "");
}

TEST_F(PosixFileSystemTest, OpenFileIsLockedAgainstASecondWriter) {
    const auto file_path = path("mine.dat");
    auto file = m_files.create_or_replace(file_path.string());
    file->write(bytes_of("first"));
    // The first file is still open in this same process, so the lock also works between two opens
    // of one program. The refused attempt must not disturb the first writer.
    EXPECT_EQ(fault_of_creating(file_path), message::permission_denied);
    file->close();
    EXPECT_EQ(contents_of(file_path), "first");
}

// Causes without a practical way to provoke them on a real file system.
TEST(PosixFileErrors, MessagesOfOtherCauses) {
    // Both functions turn an errno value straight into a message, so no file or fixture is needed.
    // A used-up quota counts as a full disk on opening and on writing alike.
    EXPECT_EQ(open_error_message(EROFS), message::access_error);
    EXPECT_EQ(open_error_message(ETXTBSY), message::access_error);
    EXPECT_EQ(open_error_message(ENFILE), message::too_many_files);
    EXPECT_EQ(open_error_message(ENOSPC), message::disk_full);
    EXPECT_EQ(open_error_message(EDQUOT), message::disk_full);
    EXPECT_EQ(open_error_message(EIO), message::device_io_error);
    EXPECT_EQ(write_error_message(EIO), message::device_io_error);
    EXPECT_EQ(write_error_message(EFBIG), message::disk_full);
    EXPECT_EQ(write_error_message(EDQUOT), message::disk_full);
}

}  // namespace
}  // namespace numerov
