// The results' own buffer on standard output, against a seam whose writes take part of what they
// are given, are interrupted, or find the device full.

#include "cli/standard_output.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <string>

#include "support/forwarding_os.h"

namespace tarnwick::cli {
namespace {

constexpr int results_fd = 1;

// What reached the reader, write by write.
class RecordingOs final : public testing::ForwardingOs {
 public:
  // Set this before constructing ResultsOutput, as the tests do, so it holds whenever the buffer
  // asks.
  bool terminal = false;
  std::size_t most_per_write = 1 << 20;
  std::size_t room = std::string::npos;  // bytes the device takes before ENOSPC
  bool interrupt_first = false;

  std::string received;
  std::size_t writes = 0;

  SystemError write(int fd, const void* data, std::size_t length, std::size_t& written) override {
    EXPECT_EQ(fd, results_fd);
    ++writes;
    written = 0;
    // The flag is cleared before returning, so only the first call is interrupted and a retry of
    // the same bytes goes through.
    if (interrupt_first) {
      interrupt_first = false;
      return EINTR;
    }
    // Checking for a full device first also keeps room - received.size() below from wrapping
    // around. With room 100, a longer first write is cut to 100 bytes and succeeds; ENOSPC comes
    // only on the next call.
    if (received.size() >= room) return ENOSPC;
    written = std::min({length, most_per_write, room - received.size()});
    received.append(static_cast<const char*>(data), written);
    return 0;
  }
  bool is_terminal(int) override { return terminal; }
};

// Numbered lines differ from one another, so a lost, repeated or reordered piece shows in the
// comparison.
std::string lines(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += "line " + std::to_string(i) + ": OK\n";
  return text;
}

TEST(ResultsOutput, ShortAndInterruptedWritesLoseNothing) {
  RecordingOs os;
  os.most_per_write = 7;
  os.interrupt_first = true;
  ResultsOutput buffer(os, results_fd);
  std::ostream out(&buffer);
  const std::string text = lines(20000);  // several blocks
  out << text << std::flush;
  EXPECT_TRUE(out.good());
  EXPECT_EQ(os.received, text);
  EXPECT_EQ(buffer.error(), 0);
}

TEST(ResultsOutput, AFullDeviceKeepsItsErrorAndNothingMoreIsWritten) {
  RecordingOs os;
  os.room = 100;
  ResultsOutput buffer(os, results_fd);
  std::ostream out(&buffer);
  const std::string text = lines(20000);
  out << text << std::flush;
  EXPECT_FALSE(out.good());
  EXPECT_EQ(buffer.error(), ENOSPC);
  EXPECT_EQ(os.received, text.substr(0, 100));
  const std::size_t writes = os.writes;
  // Clearing the stream state lets the next insertion reach the buffer again; otherwise the stream
  // itself would refuse it and the unchanged write count would prove nothing about the buffer.
  out.clear();
  out << "more\n" << std::flush;
  buffer.pubsync();
  EXPECT_EQ(os.writes, writes);
  EXPECT_EQ(buffer.error(), ENOSPC);
}

TEST(ResultsOutput, ATerminalGetsEachLineAsItEnds) {
  for (const bool terminal : {true, false}) {
    RecordingOs os;
    os.terminal = terminal;
    ResultsOutput buffer(os, results_fd);
    std::ostream out(&buffer);
    out << "a.iso: OK\n";
    EXPECT_EQ(os.received, terminal ? "a.iso: OK\n" : "") << terminal;
    out << "b.iso: FA";
    // A single character enters through put, not as a string, and must not push out the unfinished
    // line either.
    out.put('I');
    EXPECT_EQ(os.received, terminal ? "a.iso: OK\n" : "") << terminal;
    out << "LED\n";
    EXPECT_EQ(os.received, terminal ? "a.iso: OK\nb.iso: FAILED\n" : "") << terminal;
    out << std::flush;
    // Without a terminal, nothing arrives until this flush; with one, both lines are already there
    // and must not be sent twice.
    EXPECT_EQ(os.received, "a.iso: OK\nb.iso: FAILED\n");
  }
}

}  // namespace
}  // namespace tarnwick::cli
