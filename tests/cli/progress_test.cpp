#include "cli/progress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <sstream>
#include <thread>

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
  std::recursive_mutex mutex_;
};

TEST(ProgressLine, ShowsAfterASecondOnATerminalAndClearsItself) {
  TLockedStream buffer;
  std::ostream err(&buffer);
  {
    orvika::cli::TProgressLine progress(err, true);
    progress.Begin("step 1 of 50");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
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

}  // namespace
