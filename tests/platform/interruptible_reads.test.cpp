// Reads that stop waiting when told to, against real pipes and FIFOs: a read that waits in
// another thread is stopped, input that is there is still read, and a FIFO opened before its
// writer came is read once the writer writes.

#include "platform/interruptible_reads.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include "support/scratch_dir.h"
#include "support/system_error_printer.h"

namespace tarnwick::platform {
namespace {

// Both ends of a pipe, closed with the test.
struct Pipe {
  int read_end = -1;
  int write_end = -1;

  Pipe() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
    read_end = ends[0];
    write_end = ends[1];
  }
  ~Pipe() {
    close_read();
    close_write();
  }
  void write(std::string_view text) const {
    ASSERT_EQ(::write(write_end, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  void close_read() {
    if (read_end >= 0) ::close(read_end);
    read_end = -1;
  }
  void close_write() {
    if (write_end >= 0) ::close(write_end);
    write_end = -1;
  }
};

struct ReadResult {
  SystemError error;
  std::string data;
};

ReadResult read_once(Os& os, int fd) {
  char buffer[64];
  std::size_t got = 0;
  const SystemError error = os.read(fd, buffer, sizeof buffer, got);
  return {error, std::string(buffer, got)};
}

// A read on a thread of its own, which can be watched while it waits.
class ReadingThread {
 public:
  ReadingThread(Os& os, int fd)
      : result_(std::async(std::launch::async, [this, &os, fd] {
          thread_id_ = static_cast<long>(::syscall(SYS_gettid));
          return read_once(os, fd);
        })) {}

  // Waits until the thread sleeps in poll(2), as the kernel tells in /proc (the system call's
  // number is the first field of its "syscall" file), or has ended.
  void wait_until_waiting() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      if (result_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) return;
      const long id = thread_id_.load();
      if (id != 0) {
        std::ifstream file("/proc/self/task/" + std::to_string(id) + "/syscall");
        long number = -1;
        if (file >> number && (number == SYS_ppoll
#ifdef SYS_poll
                               || number == SYS_poll
#endif
                               )) {
          return;
        }
      }
      std::this_thread::yield();
    }
    FAIL() << "the reading thread never waited in poll";
  }

  bool ended() { return result_.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }
  bool ends_within(std::chrono::seconds limit) { return result_.wait_for(limit) == std::future_status::ready; }
  ReadResult result() { return result_.get(); }

 private:
  std::atomic<long> thread_id_{0};
  std::future<ReadResult> result_;
};

TEST(InterruptibleReads, AWaitingReadEndsWithEcanceledWhenStopped) {
  Pipe input;
  Pipe stop;
  InterruptibleReads os(system_os(), stop.read_end);
  ReadingThread reader(os, input.read_end);
  reader.wait_until_waiting();
  ASSERT_FALSE(reader.ended());
  stop.write("x");
  if (!reader.ends_within(std::chrono::seconds(30))) {
    input.write("x");  // lets the thread end
    FAIL() << "the stop did not end the read";
  }
  const ReadResult result = reader.result();
  EXPECT_EQ(result.error, ECANCELED);
  EXPECT_EQ(result.data, "");
  // The stop lasts: the next read does not wait either.
  EXPECT_EQ(read_once(os, input.read_end).error, ECANCELED);
}

TEST(InterruptibleReads, InputThatIsThereIsReadAfterTheStopAndItsEndToo) {
  Pipe input;
  Pipe stop;
  InterruptibleReads os(system_os(), stop.read_end);
  input.write("list");
  stop.write("x");
  ReadResult result = read_once(os, input.read_end);
  EXPECT_EQ(result.error, 0);
  EXPECT_EQ(result.data, "list");
  input.close_write();
  result = read_once(os, input.read_end);
  EXPECT_EQ(result.error, 0);
  EXPECT_EQ(result.data, "");
}

TEST(InterruptibleReads, WithoutAStopDescriptorReadsAsTheInnerOne) {
  Pipe input;
  InterruptibleReads os(system_os(), -1);
  input.write("abc");
  EXPECT_EQ(read_once(os, input.read_end).data, "abc");
  EXPECT_EQ(read_once(os, -1).error, EBADF);
}

// The seam opens files without blocking, so that a FIFO does not hold up the open: until its
// writer comes, a read(2) says the end at once. The interruptible read waits for the writer.
TEST(InterruptibleReads, AFifoOpenedBeforeItsWriterIsReadOnceTheWriterWrites) {
  testing::ScratchDir dir;
  const std::string fifo = (dir.path() / "list").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  int fd = -1;
  ASSERT_EQ(system_os().open_read_sequential(fifo, fd), 0);
  FileHandle file(system_os(), fd);
  EXPECT_EQ(read_once(system_os(), fd).data, "") << "a plain read does not wait for the writer";

  Pipe stop;
  InterruptibleReads os(system_os(), stop.read_end);
  ReadingThread reader(os, fd);
  reader.wait_until_waiting();
  ASSERT_FALSE(reader.ended());
  const int writer = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::write(writer, "late", 4), 4);
  ::close(writer);
  const ReadResult result = reader.result();
  EXPECT_EQ(result.error, 0);
  EXPECT_EQ(result.data, "late");
  // The writer has come and gone: now the end is the end.
  EXPECT_EQ(read_once(os, fd).data, "");
}

TEST(InterruptibleReads, AFifoWhoseWriterLeavesWithoutWritingEnds) {
  testing::ScratchDir dir;
  const std::string fifo = (dir.path() / "list").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  int fd = -1;
  ASSERT_EQ(system_os().open_read_sequential(fifo, fd), 0);
  FileHandle file(system_os(), fd);
  Pipe stop;
  InterruptibleReads os(system_os(), stop.read_end);
  ReadingThread reader(os, fd);
  reader.wait_until_waiting();
  const int writer = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  ::close(writer);
  const ReadResult result = reader.result();
  EXPECT_EQ(result.error, 0);
  EXPECT_EQ(result.data, "");
}

}  // namespace
}  // namespace tarnwick::platform
