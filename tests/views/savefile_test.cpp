// Saving replaces a file only once all of it was written, and says why it could not.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include "views/savefile.h"

namespace orvika::views {
namespace {

// Content put in place before a save that must fail, and expected back unchanged afterwards.
const QByteArray Old = "the file as it was\n";

QByteArray Contents(const QString &path) {
  QFile f(path);
  // A marker text instead of an empty result, so that a file that is missing or cannot be opened
  // is not mistaken for an empty one.
  if (!f.open(QIODevice::ReadOnly)) return "<unreadable>";
  return f.readAll();
}

// The file is closed when the function returns, which flushes the bytes before the code under test
// looks at it.
void Put(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

QStringList Entries(const QString &folder) {
  // Hidden entries are included because a temporary file may have a name starting with a dot.
  // Sorting by name makes the list comparable as a whole.
  return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                QDir::Name);
}

TEST(SaveFileAtomically, WritesANewFileAndReplacesAnOldOne) {
  QTemporaryDir dir;
  const QString path = dir.filePath("model.csv");
  EXPECT_EQ(SaveFileAtomically(path, QByteArray("a,b\n1,2\n")), QString());
  EXPECT_EQ(Contents(path), "a,b\n1,2\n");
  // The second content is shorter, 3 bytes after 8, so a tail left over from the old file would
  // show.
  EXPECT_EQ(SaveFileAtomically(path, QByteArray("new")), QString());
  EXPECT_EQ(Contents(path), "new");
  EXPECT_EQ(Entries(dir.path()), QStringList{"model.csv"});  // no temporary file left
}

TEST(SaveFileAtomically, TakesTheCommandLinesPathAndBytes) {
  QTemporaryDir dir;
  const std::string name = "\xD0\xBC\xD0\xBE\xD0\xB4\xD0\xB5\xD0\xBB\xD1\x8C.csv";  // Cyrillic
  // The length is given because the text holds a zero byte. Without it the string would end after
  // "a,b" and the newline, 4 bytes instead of 7.
  const std::string text("a,b\n\0\xFF\n", 7);
  EXPECT_EQ(SaveFileAtomically(dir.path().toStdString() + "/" + name, text), "");
  // Reading back through a QString path shows that the name's bytes were taken as UTF-8.
  EXPECT_EQ(Contents(dir.filePath(QString::fromUtf8(name.c_str()))),
            QByteArray::fromStdString(text));
  const std::string missing = dir.path().toStdString() + "/none/" + name;
  // The message must hold the path in the same bytes the caller passed.
  EXPECT_NE(SaveFileAtomically(missing, text).find(missing), std::string::npos);
}

TEST(SaveFileAtomically, RefusesWithThePathAndTheReason) {
  QTemporaryDir dir;
  QDir(dir.path()).mkdir("folder");
  // Gives the folder some content, so the checks at the end can show that a refused save to the
  // folder's own path left it alone.
  Put(dir.filePath("folder/inside.txt"), Old);
  struct TCase {
    const char *What;
    QString Path;
    const char *Reason;  // a part of the message
  };
  // The long name has 304 characters, more than the 255 bytes common file systems allow.
  const TCase cases[] = {
      {"a missing folder", dir.filePath("no such folder/fit.csv"), "does not exist"},
      {"a folder as target", dir.filePath("folder"), "is a folder"},
      {"a name too long", dir.filePath(QString(300, 'n') + ".csv"), "too long"},
      {"a folder nothing can be created in", "/proc/orvika-save-test.csv", ""},
      {"no name", "", "no file name"},
  };
  for (const TCase &c : cases) {
    // Names the case in the failure output, as the checks below are shared by all of them.
    SCOPED_TRACE(c.What);
    const QString message = SaveFileAtomically(c.Path, QByteArray("data"));
    ASSERT_FALSE(message.isEmpty());
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(c.Path))) << message.toStdString();
    // Case is ignored because part of the wording may come from the system.
    EXPECT_TRUE(message.contains(c.Reason, Qt::CaseInsensitive)) << message.toStdString();
    // Something after the path: the system's or our reason, never an empty one.
    EXPECT_FALSE(message.trimmed().endsWith(':')) << message.toStdString();
  }
  // Checked after all the refusals together: no folder was created on the way and no temporary
  // file stayed behind.
  EXPECT_EQ(Entries(dir.path()), QStringList{"folder"});
  EXPECT_EQ(Entries(dir.filePath("folder")), QStringList{"inside.txt"});
  EXPECT_EQ(Contents(dir.filePath("folder/inside.txt")), Old);
}

TEST(SaveFileAtomically, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("fit.svg");
  Put(path, Old);
  const QString message = SaveFileAtomically(path, [](QIODevice &device) -> QString {
    // Some bytes are written before the writer reports its failure, so the save has to discard
    // output it has already received.
    device.write("half a picture");
    return "the picture could not be drawn";
  });
  EXPECT_TRUE(message.contains(path)) << message.toStdString();
  EXPECT_TRUE(message.contains("the picture could not be drawn")) << message.toStdString();
  EXPECT_EQ(Contents(path), Old);
  EXPECT_EQ(Entries(dir.path()), QStringList{"fit.svg"});
}

// A full disk, as far as the writer can tell: the process may not write more
// than a few kilobytes into any file.
class TFileSizeLimit {
 public:
  // The order matters. The old limit is saved first, and the signal is ignored before the limit
  // drops, since SIGXFSZ would by default end the process. Ignored, it lets the write fail with an
  // ordinary error.
  explicit TFileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &FSaved);
    FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = FSaved;
    // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the soft
    // one again without special rights.
    small.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~TFileSizeLimit() {
    // The limit goes back before the handler, so there is no moment with the low limit and a
    // signal that could end the process.
    setrlimit(RLIMIT_FSIZE, &FSaved);
    std::signal(SIGXFSZ, FOldHandler);
  }
  // A copy would restore the limit and the handler a second time.
  TFileSizeLimit(const TFileSizeLimit &) = delete;
  TFileSizeLimit &operator=(const TFileSizeLimit &) = delete;

 private:
  rlimit FSaved{};
  void (*FOldHandler)(int) = nullptr;
};

TEST(SaveFileAtomically, ADiskThatFillsUpLeavesTheOldFile) {
  // Larger and smaller than the file's write buffer: the disk fills up while
  // writing or while the last bytes are flushed at the end.
  for (const qsizetype size : {qsizetype{1} << 20, qsizetype{10000}}) {
    SCOPED_TRACE(size);
    QTemporaryDir dir;
    const QString path = dir.filePath("response.csv");
    Put(path, Old);
    QString message;
    {
      // The limit holds for the whole process, so it is confined to this block. Both sizes,
      // 1048576 and 10000 bytes, exceed 4096. It is lifted before the checks, whose own output may
      // go to a file.
      TFileSizeLimit limit(4096);
      message = SaveFileAtomically(path, QByteArray(size, 'x'));
    }
    ASSERT_FALSE(message.isEmpty());
    EXPECT_TRUE(message.contains(path)) << message.toStdString();
    // The system's text for a write beyond the limit, which shows that the real cause reaches the
    // user.
    EXPECT_TRUE(message.contains("too large", Qt::CaseInsensitive)) << message.toStdString();
    EXPECT_EQ(Contents(path), Old);
    EXPECT_EQ(Entries(dir.path()), QStringList{"response.csv"});
  }
}

}  // namespace
}  // namespace orvika::views
