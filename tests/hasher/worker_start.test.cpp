// What the jobs answer when the system refuses to start a worker thread: the first worker
// starts, the second cannot, and the job must stop and join the first before failing.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <system_error>
#include <thread>

#include "hasher/file_job.h"
#include "hasher/text_job.h"
#include "support/fake_os.h"
#include "support/job_inputs.h"
#include "support/scratch_dir.h"

namespace tarnwick::hasher {
namespace {

using A = Algorithm;
using testing::MiB;
constexpr int not_enforced = 77;

// Runs `body` in a child process that may run two threads in all (its own and one more), and
// returns the child's exit status: 0 when the body held, 1 when not, `not_enforced` when this
// system does not apply the limit. The child gives up root first, since root is exempt.
// The limit counts every thread of the user the child becomes, so children of two such tests
// running at once (ctest -j, or two test runs side by side) would count each other's threads:
// they take turns, behind a lock every run on this machine shares.
int run_with_one_spare_thread(const std::function<bool()>& body) {
  const int turn = ::open("/tmp/tarnwick-thread-limit-tests.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (turn >= 0) ::flock(turn, LOCK_EX);
  struct Release {
    int fd;
    ~Release() {
      if (fd >= 0) ::close(fd);  // closing releases the lock
    }
  } release{turn};
  const pid_t child = ::fork();
  if (child == 0) {
    if (::geteuid() == 0 && ::setuid(65534) != 0) ::_exit(not_enforced);
    rlimit no_spare{1, 2};
    if (::setrlimit(RLIMIT_NPROC, &no_spare) != 0) ::_exit(not_enforced);
    try {
      std::thread probe([] {});
      probe.join();
      ::_exit(not_enforced);
    } catch (const std::system_error&) {
    }
    rlimit one_spare{2, 2};
    if (::setrlimit(RLIMIT_NPROC, &one_spare) != 0) ::_exit(not_enforced);
    ::_exit(body() ? 0 : 1);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool is_failure_to_start(const JobFailed* failed) {
  return failed != nullptr && failed->description.rfind("cannot start a hash worker thread: ", 0) == 0;
}

class WorkerStart : public ::testing::Test {
 protected:
  void SetUp() override {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ThreadSanitizer cannot start threads in a child of a multi-threaded process";
#endif
  }

  void expect_held(int status) {
    if (status == not_enforced) GTEST_SKIP() << "this system does not limit the threads of a process";
    EXPECT_EQ(status, 0);
  }
};

TEST_F(WorkerStart, TheTextJobFails) {
  const std::vector<std::uint8_t> bytes = testing::generated_bytes(5 * MiB);
  const std::string text(bytes.begin(), bytes.end());
  expect_held(run_with_one_spare_thread([&] {
    const CancelToken token;
    const TextJobOutcome outcome = run_text_job(text, testing::options_of({A::sha256, A::crc32}), token, 2);
    return is_failure_to_start(std::get_if<JobFailed>(&outcome));
  }));
}

TEST_F(WorkerStart, TheFileJobFailsAndClosesTheFile) {
  testing::ScratchDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);  // readable by the child after it gives up root
  const std::string path = dir.write("data", testing::generated_bytes(5 * MiB));
  expect_held(run_with_one_spare_thread([&] {
    testing::FakeOs os;
    const CancelToken token;
    const FileJobEnvironment environment{os, steady_clock_source(), 2, [](const FileHashProgress&) {}};
    const FileJobOutcome outcome = run_file_job(path, testing::options_of({A::sha256, A::crc32}), token, environment);
    return is_failure_to_start(std::get_if<JobFailed>(&outcome)) && os.open_descriptors() == 0;
  }));
}

}  // namespace
}  // namespace tarnwick::hasher
