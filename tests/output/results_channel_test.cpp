// The results-file channel: its position rule, CR LF line ends, the 512-byte
// buffer, closing, and what stays in the file when a write fails.
#include "output/results_channel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/fault.h"
#include "support/memory_output_file.h"
#include "support/memory_file_system.h"

namespace numerov {
namespace {

using testing::MemoryFileRecord;
using testing::MemoryFileSystem;
using testing::MemoryOutputFile;

// The tests write through a results channel into an in-memory file, then check the record that the
// file shares with them: the bytes kept, the size of each write attempt and the number of closes.
// Buffering shows in the write sizes, while the channel itself is asked for its position and
// whether it is closed.
class ResultsChannelTest : public ::testing::Test {
protected:
    // Has to stay above channel: members are initialised in declaration order, and channel's
    // initialiser hands this pointer on.
    std::shared_ptr<MemoryFileRecord> record = std::make_shared<MemoryFileRecord>();
    ResultsFileChannel channel{std::make_unique<MemoryOutputFile>(record)};
};

// Distinct printable bytes, so that a lost or repeated buffer shows.
std::string pattern(std::size_t count, std::size_t offset = 0) {
    std::string text;
    // The offset lets a later piece carry on the sequence: pattern(400, 700) starts with 'Y', as
    // 700 % 26 = 24. The second 512 bytes of a long run start with 'S' (512 % 26 = 18), so they
    // cannot pass for the first.
    for (std::size_t i = 0; i < count; ++i) text += static_cast<char>('A' + (i + offset) % 26);
    return text;
}

TEST_F(ResultsChannelTest, HasNoLineWidth) {
    EXPECT_FALSE(channel.line_width().has_value());
    EXPECT_EQ(channel.position(), 0) << "at the start of the file";
}

struct PositionCase {
    const char* name;
    std::string written;
    int position;
};

TEST_F(ResultsChannelTest, PositionCountsCodes32AndAboveSinceTheLastCarriageReturn) {
    // The bytes 127 and above need an unsigned comparison: where char is signed, 0xFF is -1 and
    // would fall below 32. The NUL case gives its length, since a plain literal would end at the
    // NUL and leave just "a".
    const std::vector<PositionCase> cases = {
        {"printable characters", "abc", 3},
        {"a blank counts", "a b", 3},
        {"carriage return resets", "abc\r", 0},
        {"counting starts again after CR", "abc\rde", 2},
        {"line feed leaves it", "abc\nde", 5},
        {"tab and other controls leave it", "a\tb\x01\x1f", 2},
        {"codes 127 and 255 count", "\x7f\xff\xa2", 3},
        {"NUL leaves it", std::string("a\0b", 3), 2},
    };
    for (const auto& c : cases) {
        // A channel for each case, so that counting starts from 0 and not from the case before.
        auto rec = std::make_shared<MemoryFileRecord>();
        ResultsFileChannel fresh(std::make_unique<MemoryOutputFile>(rec));
        fresh.write(c.written);
        EXPECT_EQ(fresh.position(), c.position) << c.name;
    }
}

TEST_F(ResultsChannelTest, LineEndIsCrLfAndResetsThePosition) {
    channel.write("Energia");
    channel.line_end();
    EXPECT_EQ(channel.position(), 0);
    channel.write("x");
    EXPECT_EQ(channel.position(), 1);
    channel.line_end();
    channel.close();
    EXPECT_EQ(record->bytes, "Energia\r\nx\r\n") << "nothing after the last line end, no end-of-file mark";
}

TEST_F(ResultsChannelTest, WidthLineEndWritesNothing) {
    channel.write("ab");
    channel.width_line_end();
    channel.close();
    EXPECT_EQ(record->bytes, "ab");
}

TEST_F(ResultsChannelTest, NothingReachesTheFileBeforeTheBufferIsFull) {
    // One byte short of the buffer, so the single "!" below fills it, and the write has to follow
    // at once and not wait for the next item.
    channel.write(pattern(511));
    EXPECT_TRUE(record->write_sizes.empty());
    channel.write("!");
    EXPECT_EQ(record->write_sizes, (std::vector<std::size_t>{512})) << "written out the moment it fills";
    EXPECT_EQ(record->bytes, pattern(511) + "!");
}

TEST_F(ResultsChannelTest, FullBuffersThenTheRestAtClose) {
    // 1112 bytes in items of odd sizes: two full buffers and 88 bytes.
    std::string all;
    for (std::size_t written = 0; written < 1112;) {
        // Thirty items of 37 make 1110 bytes and the last has 2. Neither buffer ends between
        // items: the first fills 31 bytes into the 14th item (13 * 37 = 481), the second 25 bytes
        // into the 28th (27 * 37 = 999).
        const std::size_t size = std::min<std::size_t>(37, 1112 - written);
        const std::string item = pattern(size, written);
        channel.write(item);
        all += item;
        written += size;
    }
    EXPECT_EQ(record->write_sizes, (std::vector<std::size_t>{512, 512}));
    channel.close();
    EXPECT_EQ(record->write_sizes, (std::vector<std::size_t>{512, 512, 88}));
    EXPECT_EQ(record->bytes, all);
    EXPECT_EQ(record->close_calls, 1);
}

TEST_F(ResultsChannelTest, ExactlyOneBufferGivesNoEmptyWriteAtClose) {
    channel.write(pattern(512));
    // The buffer went out during write, so close finds it empty and must not add a write of size
    // 0.
    channel.close();
    EXPECT_EQ(record->write_sizes, (std::vector<std::size_t>{512}));
}

TEST_F(ResultsChannelTest, EmptyFileIsClosedWithoutAWrite) {
    channel.close();
    EXPECT_TRUE(record->write_sizes.empty());
    EXPECT_EQ(record->close_calls, 1);
}

TEST_F(ResultsChannelTest, CloseIsIdempotent) {
    channel.write("abc");
    channel.close();
    channel.close();
    EXPECT_TRUE(channel.is_closed());
    EXPECT_EQ(record->write_sizes, (std::vector<std::size_t>{3}));
    EXPECT_EQ(record->close_calls, 1);
}

TEST_F(ResultsChannelTest, DestroyingAnOpenChannelWritesOutAndCloses) {
    // A record of its own, declared outside the inner block so that it can be read after the
    // channel's destructor has run.
    auto rec = std::make_shared<MemoryFileRecord>();
    {
        ResultsFileChannel scoped(std::make_unique<MemoryOutputFile>(rec));
        scoped.write("tail");
    }
    EXPECT_EQ(rec->bytes, "tail");
    EXPECT_EQ(rec->close_calls, 1);
}

TEST_F(ResultsChannelTest, FailedWriteKeepsEarlierBuffersAndRaisesItsMessage) {
    // Attempts count from 1. The first 700 bytes send out 512 and leave 188; the next item fills
    // the second buffer after 324 of its 400 bytes, and that attempt fails.
    record->failing_write = 2;
    channel.write(pattern(700));
    try {
        channel.write(pattern(400, 700));
        FAIL() << "the second write-out fails";
    } catch (const Fault& fault) {
        EXPECT_EQ(fault.report_message(), "Device I/O error");
    }
    EXPECT_EQ(record->bytes, pattern(512)) << "the first full buffer is in the file";

    // The failure report closes the file: no second try, no second fault.
    EXPECT_NO_THROW(channel.close());
    // A failed attempt is listed with its size but adds no bytes. A retry at close would show as a
    // third entry.
    EXPECT_EQ(record->write_sizes, (std::vector<std::size_t>{512, 512}));
    EXPECT_EQ(record->bytes, pattern(512));
    EXPECT_EQ(record->close_calls, 1);
}

TEST_F(ResultsChannelTest, WritesAfterAFailureAreDropped) {
    record->failing_write = 1;
    EXPECT_THROW(channel.write(pattern(512)), Fault);
    // Enough to fill a buffer again: if these bytes were still collected, a second attempt of 512
    // would be listed.
    channel.write(pattern(600));
    channel.close();
    EXPECT_EQ(record->write_sizes, (std::vector<std::size_t>{512}));
    EXPECT_TRUE(record->bytes.empty());
}

TEST_F(ResultsChannelTest, FailedWriteOutAtCloseClosesTheFileAndRaisesOnce) {
    record->failing_write = 2;
    // A message other than the one in the tests above, which shows that the fault carries the
    // file's own reason and not a fixed text.
    record->fail_message = message::disk_full;
    channel.write(pattern(600));
    try {
        channel.close();
        FAIL() << "the write-out of the last 88 bytes fails";
    } catch (const Fault& fault) {
        EXPECT_EQ(fault.report_message(), "Disk full");
    }
    EXPECT_EQ(record->close_calls, 1) << "the file is closed all the same";
    EXPECT_NO_THROW(channel.close());
    EXPECT_EQ(record->write_sizes, (std::vector<std::size_t>{512, 88}));
    EXPECT_EQ(record->bytes, pattern(512));
    EXPECT_EQ(record->close_calls, 1);
}

TEST(OpenOutputFile, GivesTheNameToTheFileSystemInUtf8) {
    MemoryFileSystem files;
    // "método.txt" in code page 437: é is byte 0x82, U+00E9 in UTF-8 is C3 A9.
    auto channel = open_output_file(files, "m\x82todo.txt");
    ASSERT_NE(channel, nullptr);
    // One file in all: none was also made under the unconverted name.
    EXPECT_EQ(files.file_count(), 1U);
    const MemoryFileRecord* file = files.file("m\xC3\xA9todo.txt");
    ASSERT_NE(file, nullptr);
    channel->write("r");
    channel->line_end();
    // The three bytes are far from filling the buffer, so they reach the file here.
    channel->close();
    EXPECT_EQ(file->bytes, "r\r\n");
}

TEST(OpenOutputFile, PlainNameIsUnchanged) {
    MemoryFileSystem files;
    // ASCII characters have the same bytes in code page 437 and in UTF-8, and the folder separator
    // passes through too.
    auto channel = open_output_file(files, "out/psi.txt");
    EXPECT_NE(files.file("out/psi.txt"), nullptr);
}

TEST(OpenOutputFile, RefusalOfTheFileSystemRaisesItsFault) {
    MemoryFileSystem files;
    // Set before the open, as the refusal is met during that call.
    files.refuse("nodir/psi.txt", message::path_not_found);
    try {
        open_output_file(files, "nodir/psi.txt");
        FAIL() << "the file system refused the name";
    } catch (const Fault& fault) {
        // The text belongs to the message given to refuse, so the reason arrives unaltered.
        EXPECT_EQ(fault.report_message(), "Path not found");
    }
}

}  // namespace
}  // namespace numerov
