/*
 * Checks the progress display and the Ctrl-C guard: a line that a watcher thread draws on a
 * terminal once work has lasted a second, the guard's flag and the handler it puts back, the text
 * of the survey's progress bar, and the limit on how often that bar is redrawn. The first tests
 * use real time and threads, so they wait with a deadline and read through a locked buffer. The
 * bar and the throttle are given their times as numbers and need no waiting.
 */
#include "cli/progress.h"

#include "cli/interrupt.h"
#include "cli/surveyprogress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <mutex>
#include <sstream>
#include <thread>
#include <tuple>
#include <utility>

namespace {

// The stream the watcher writes to, read safely from the test's thread.
class TLockedStream : public std::stringbuf {
 public:
  std::string Text() {
    std::lock_guard lock(mutex_);
    return str();
  }

 protected:
  std::streamsize xsputn(const char *s, std::streamsize n) override {
    std::lock_guard lock(mutex_);
    return std::stringbuf::xsputn(s, n);
  }
  int_type overflow(int_type c) override {
    std::lock_guard lock(mutex_);
    return std::stringbuf::overflow(c);
  }

 private:
  // Recursive because the base class's xsputn may call overflow, which takes the lock again on the
  // same thread. A plain mutex would deadlock there.
  std::recursive_mutex mutex_;
};

TEST(ProgressLine, ShowsAfterASecondOnATerminalAndClearsItself) {
  TLockedStream buffer;
  std::ostream err(&buffer);
  {
    orvika::cli::TProgressLine progress(err, true);
    progress.Begin("step 1 of 50");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Polls up to a generous deadline instead of sleeping a fixed time, so a slow machine does not
    // fail the test.
    while (buffer.Text().empty() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    progress.End();
  }
  const std::string text = buffer.Text();
  EXPECT_NE(text.find("\r\x1b[Kstep 1 of 50 ... "), std::string::npos) << text;
  EXPECT_NE(text.find(" s (Ctrl-C stops)"), std::string::npos) << text;
  // The last thing written erases the line.
  EXPECT_EQ(text.substr(text.size() - 4), "\r\x1b[K");
}

TEST(ProgressLine, WorkShorterThanASecondAndNoTerminalWriteNothing) {
  // With a terminal the work ends at once, before the first drawing is due. Without one it also
  // runs 1.2 s, past that moment, and must still stay silent.
  for (const bool terminal : {true, false}) {
    std::ostringstream err;
    {
      orvika::cli::TProgressLine progress(err, terminal);
      progress.Begin("starting on 30 points");
      progress.End();
      if (!terminal) {
        progress.Begin("step 1 of 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
        progress.End();
      }
    }
    EXPECT_EQ(err.str(), "") << terminal;
  }
}

TEST(TInterruptGuard, CtrlCSetsTheFlagAndTheOldHandlerComesBack) {
  using Handler = void (*)(int);
  // Installs a handler that can be recognised afterwards: the guard has to put SIG_IGN back.
  const Handler before = std::signal(SIGINT, SIG_IGN);
  {
    orvika::cli::TInterruptGuard guard;
    EXPECT_FALSE(guard.Flag().load());
    // raise returns after the handler has run on this thread, so the flag can be read on the next
    // line.
    std::raise(SIGINT);
    EXPECT_TRUE(guard.Flag().load());
  }
  // One call does two jobs: it returns the handler the guard left and restores the one from before
  // the test.
  EXPECT_EQ(std::signal(SIGINT, before), SIG_IGN);
  orvika::cli::TInterruptGuard fresh;
  EXPECT_FALSE(fresh.Flag().load()) << "a new run starts uninterrupted";
}

TEST(ProgressLine, CountsElapsedAndTimeLeft) {
  // Time left is elapsed × (total - done) / done: 50 of 200 after 10 s leaves 10 × 150 / 50 = 30
  // s, and the 24-cell bar fills 24 × 50 / 200 = 6 cells. With nothing done there is no rate and
  // the time shows as -:--. A total of 0 counts as a full bar. From an hour up, hours are added:
  // 3725 s is 1:02:05.
  const std::pair<std::tuple<std::size_t, std::size_t, double>, const char *> cases[] = {
      {{0, 200, 0.0}, "[........................]   0/200 stations  elapsed 0:00  left -:--"},
      {{50, 200, 10.0}, "[######..................]  50/200 stations  elapsed 0:10  left 0:30"},
      {{200, 200, 65.4}, "[########################] 200/200 stations  elapsed 1:05  left 0:00"},
      {{1, 3, 3725.0}, "[########................] 1/3 stations  elapsed 1:02:05  left 2:04:10"},
      {{0, 0, 0.0}, "[########################] 0/0 stations  elapsed 0:00  left -:--"}};
  for (const auto &[in, out] : cases) {
    const auto &[done, total, elapsed] = in;
    EXPECT_EQ(orvika::cli::ProgressLine(done, total, elapsed), out);
  }
}

TEST(TProgressThrottle, AtMostTenTimesASecondButAlwaysTheLastLine) {
  orvika::cli::TProgressThrottle throttle;
  EXPECT_TRUE(throttle.ShouldDraw(0.00, false));
  EXPECT_FALSE(throttle.ShouldDraw(0.05, false));
  EXPECT_FALSE(throttle.ShouldDraw(0.09, false));
  // Exactly a tenth of a second after the last drawing is enough.
  EXPECT_TRUE(throttle.ShouldDraw(0.10, false));
  // The final line is drawn although only 0.02 s have passed, or the display would stop short of
  // the end.
  EXPECT_TRUE(throttle.ShouldDraw(0.12, true));
  EXPECT_FALSE(throttle.ShouldDraw(0.15, false));
}

}  // namespace
