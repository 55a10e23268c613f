// The command-line tool and the window must show the same texts for the
// same inputs: both run the same core and the same number formats.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "cli/cli.h"
#include "mainwindow/unit1.h"
#include "tests/fixtures.h"
#include "tests/cli/qtapp.h"

namespace {

using orvika::testing::App;

std::vector<std::string> CliLines(const std::vector<std::string> &args) {
  std::ostringstream out, err;
  EXPECT_EQ(orvika::cli::Run(args, out, err), 0) << err.str();
  std::vector<std::string> lines;
  std::istringstream in(out.str());
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

std::vector<std::string> MemoLines(TForm1 &form, const char *name) {
  auto *memo = form.findChild<QPlainTextEdit *>(QString::fromLatin1(name));
  EXPECT_NE(memo, nullptr) << name;
  std::vector<std::string> lines;
  if (!memo) return lines;
  const QString text = memo->toPlainText();
  if (text.isEmpty()) return lines;
  for (const QString &l : text.split(QLatin1Char('\n'))) lines.push_back(l.toStdString());
  return lines;
}

// The part of the tool's invert output between two headings.
std::vector<std::string> Section(const std::vector<std::string> &lines, std::size_t from,
                                 std::size_t to) {
  return {lines.begin() + static_cast<std::ptrdiff_t>(from),
          lines.begin() + static_cast<std::ptrdiff_t>(to)};
}

class CliAgreesWithWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    QLocale::setDefault(QLocale::c());
    form_ = std::make_unique<TForm1>();
    QMetaObject::invokeMethod(form_.get(), "Button6Click");
  }
  // The tool's invert output: the RMS of each of the steps as Memo3 holds
  // them, then the model as Memo2 holds it.
  void ExpectMemo3AndMemo2(const std::vector<std::string> &lines, std::size_t steps) {
    const auto rms = MemoLines(*form_, "Memo3");
    const auto model = MemoLines(*form_, "Memo2");
    ASSERT_EQ(rms.size(), steps);
    ASSERT_EQ(lines.size(), 1 + rms.size() + 2 + model.size());
    EXPECT_EQ(Section(lines, 1, 1 + rms.size()), rms);
    EXPECT_EQ(Section(lines, 3 + rms.size(), lines.size()), model);
  }
  void Load(const std::string &path) {
    QMetaObject::invokeMethod(form_.get(), "FileNameEdit1AcceptFileName", Q_ARG(QString, QString::fromStdString(path)));
  }
  std::unique_ptr<TForm1> form_;
};

TEST_F(CliAgreesWithWindow, ExampleListingIsMemo1) {
  EXPECT_EQ(CliLines({"example"}), MemoLines(*form_, "Memo1"));
}

TEST_F(CliAgreesWithWindow, InvertExampleGivesMemo3AndMemo2) {
  QMetaObject::invokeMethod(form_.get(), "Button8Click");
  QMetaObject::invokeMethod(form_.get(), "Button2Click");
  const auto lines = CliLines({"invert", "--example", "--steps", "6"});
  ExpectMemo3AndMemo2(lines, 6);
}

TEST_F(CliAgreesWithWindow, ForwardTableIsMemo6) {
  QMetaObject::invokeMethod(form_.get(), "Button9Click");
  EXPECT_EQ(CliLines({"forward", "--rho", "100,10,300", "--thickness", "500,500"}),
            MemoLines(*form_, "Memo6"));
}

TEST_F(CliAgreesWithWindow, InvertFileWithAnExcludedPointGivesMemo3AndMemo2) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string path = dir.filePath(QStringLiteral("sample.mtx")).toStdString();
  std::ofstream(path) << orvika::fixtures::NotesSample;
  Load(path);
  ASSERT_EQ(form_->Workspace().SoundingCount, 7);
  QObject *cursor = form_->findChild<QObject *>(QStringLiteral("UpDown1"));
  ASSERT_NE(cursor, nullptr);
  cursor->setProperty("position", 3);
  QMetaObject::invokeMethod(form_.get(), "Button5Click");
  QMetaObject::invokeMethod(form_.get(), "Button3Click");
  QMetaObject::invokeMethod(form_.get(), "Button8Click");

  const auto lines = CliLines({"invert", path, "--exclude", "3", "--steps", "5"});
  ASSERT_EQ(MemoLines(*form_, "Memo2").size(), 6u);
  ExpectMemo3AndMemo2(lines, 5);
}

// The menu entry's limits are --limits data's: the same sliders' values,
// the same initial model moved within them, the same steps.
TEST_F(CliAgreesWithWindow, LimitsFromTheDataAreTheMenuEntrys) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string path = dir.filePath(QStringLiteral("low.mtx")).toStdString();
  // 2 .. 60 ohm.m: the window's default lower limit of 10 stops the fit.
  const orvika::TSoundingData low = orvika::fixtures::SoundingOf(
      9, [](int i) { return std::pow(10.0, -2.0 + 0.5 * (i - 1)); }, [](int i) { return 2.0 * std::pow(30.0, (i - 1) / 8.0); });
  std::ofstream(path) << orvika::fixtures::SoundingFileText(low);
  Load(path);
  ASSERT_EQ(form_->Workspace().SoundingCount, 9);
  QMetaObject::invokeMethod(form_.get(), "SetLimitsFromDataClick");
  QMetaObject::invokeMethod(form_.get(), "Button3Click");
  for (int i = 0; i < 5; ++i) QMetaObject::invokeMethod(form_.get(), "Button2Click");
  EXPECT_EQ(form_->Workspace().RhoMin, 1.0);

  const auto lines = CliLines({"invert", path, "--limits", "data", "--steps", "5"});
  ExpectMemo3AndMemo2(lines, 5);
}

// An EDI file loaded with the dialog's defaults and `invert FILE.edi
// --auto-exclude` take the same limits from the data and give the same steps.
TEST_F(CliAgreesWithWindow, EdiDialogDefaultsAreInvertOfTheEdiFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string path = dir.filePath(QStringLiteral("layered.edi")).toStdString();
  // A conductor between two resistors: apparent resistivities down to a
  // few ohm.m, below the window's default lower limit.
  CliLines({"forward", "--rho", "30,3,300", "--thickness", "300,1000", "--edi", path});
  form_->SetEdiDialogRunner([](TEdiDialog &) { return true; });
  Load(path);
  ASSERT_GT(form_->Workspace().SoundingCount, 0);
  QMetaObject::invokeMethod(form_.get(), "Button3Click");
  for (int i = 0; i < 5; ++i) QMetaObject::invokeMethod(form_.get(), "Button2Click");
  EXPECT_EQ(form_->Workspace().RhoMin, 1.0);

  const auto lines = CliLines({"invert", path, "--auto-exclude", "--steps", "5"});
  ExpectMemo3AndMemo2(lines, 5);
}

}  // namespace
