// The command-line tool and the window must show the same texts for the
// same inputs: both run the same core and the same number formats.
#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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
#include "core/formats/intake.h"
#include "core/formats/soundingsource.h"
#include "mainwindow/edidialog.h"
#include "mainwindow/unit1.h"
#include "tests/fixtures.h"
#include "tests/cli/qtapp.h"
#include "tests/cli/runcli.h"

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

// An EDI file loaded with the dialog's defaults and `invert FILE.edi` take
// the same limits from the data, leave out the same points and give the
// same steps.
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

  const auto lines = CliLines({"invert", path, "--steps", "5"});
  ExpectMemo3AndMemo2(lines, 5);
}

// One station, one answer: field data shaped as a survey gives them (ten
// periods a decade, noise that makes a few points break the depth order),
// through the window's import dialog as it first opens, the dialog's own
// counts (CountIntake with its first choice), orvika-cli invert and a
// survey of the folder: the same points left out and the same RMS. A
// sounding file converted from the same data keeps every point, as the
// window loads sounding files, so all of them refuse its start alike.
struct TStationCase {
  const char *Name;
  const char *Rho;
  const char *Thickness;
  const char *Seed;
  bool AsSoundingFile;
};

std::string StationName(const ::testing::TestParamInfo<TStationCase> &info) { return info.param.Name; }

class OneStationEverywhere : public CliAgreesWithWindow, public ::testing::WithParamInterface<TStationCase> {};

std::vector<std::int32_t> Numbers(const QJsonArray &array) {
  std::vector<std::int32_t> numbers;
  for (const QJsonValue &v : array) numbers.push_back(v.toInt());
  return numbers;
}

TEST_P(OneStationEverywhere, LeavesOutTheSamePointsAndGivesTheSameRms) {
  const TStationCase &c = GetParam();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string edi = dir.filePath(QStringLiteral("field.edi")).toStdString();
  CliLines({"forward", "--rho", c.Rho, "--thickness", c.Thickness, "--per-decade", "10", "--noise", "0.06",
            "--seed", c.Seed, "--edi", edi});
  std::string path = edi;
  if (c.AsSoundingFile) {
    path = dir.filePath(QStringLiteral("field.mtx")).toStdString();
    std::ofstream(path) << orvika::testing::RunCli({"convert", edi}).Out;
    std::remove(edi.c_str());
  }

  // The dialog's counts: the points its first choice leaves out.
  const orvika::TSoundingSource source = orvika::ReadSoundingSource(path, orvika::TTfOptions{});
  const orvika::TReadResult read = orvika::IntakeRead(source);
  ASSERT_EQ(read.Status, orvika::TReadStatus::Ok);
  const orvika::TIntake counts = orvika::CountIntake(read.Data, orvika::window::FirstEdiChoice());
  std::vector<std::int32_t> breaking;
  for (const auto &p : counts.Breaking) breaking.push_back(p.Number);
  ASSERT_GE(breaking.size(), 2u) << "the noise must break the depth order for the case to show anything";

  // The window: the dialog accepted as it opens, then Start and five steps.
  form_->SetEdiDialogRunner([](TEdiDialog &) { return true; });
  Load(path);
  const orvika::TWorkspace &ws = form_->Workspace();
  ASSERT_EQ(ws.SoundingCount, read.Data.Count);
  std::vector<std::int32_t> leftOut;
  for (std::int32_t k = 1; k <= ws.SoundingCount; ++k)
    if (ws.PointIncluded[k] != 1 && orvika::IncludedByError(ws.SoundingError[k], orvika::DefaultErrorLimit))
      leftOut.push_back(k);
  QMetaObject::invokeMethod(form_.get(), "Button3Click");
  for (int i = 0; i < 5; ++i) QMetaObject::invokeMethod(form_.get(), "Button2Click");

  const orvika::testing::TRun json = orvika::testing::RunCli({"invert", path, "--steps", "5", "--json"});
  const orvika::testing::TRun survey =
      orvika::testing::RunCli({"survey", dir.path().toStdString(), "--engine", "exact", "--steps", "5", "--jobs", "1"});
  const std::vector<std::string> rows = orvika::testing::Lines(survey.Out);
  ASSERT_GE(rows.size(), 2u) << survey.Err;
  const QStringList row = QString::fromStdString(rows[1]).split(QLatin1Char(','));
  ASSERT_GE(row.size(), 12);  // station, file, latitude, longitude, points_used, excluded_by_error, excluded_automatically, steps, first_rms, final_rms, status, reason
  if (c.AsSoundingFile) {
    // Kept everywhere, so the start refuses them everywhere.
    EXPECT_TRUE(leftOut.empty());
    EXPECT_TRUE(MemoLines(*form_, "Memo3").empty());
    EXPECT_EQ(json.Code, 4);
    EXPECT_NE(json.Err.find("points that break the depth order"), std::string::npos) << json.Err;
    EXPECT_EQ(row[10], QStringLiteral("refused"));
    EXPECT_EQ(row[6], QStringLiteral("0"));
    return;
  }
  EXPECT_EQ(leftOut, breaking);
  ASSERT_EQ(json.Code, 0) << json.Err;
  const QJsonObject doc = QJsonDocument::fromJson(QByteArray::fromStdString(json.Out)).object();
  EXPECT_EQ(Numbers(doc[QStringLiteral("settings")].toObject()[QStringLiteral("auto_excluded")].toArray()), breaking);
  // invert says which points it left out, one line each.
  for (const std::int32_t k : breaking)
    EXPECT_NE(json.Err.find("point " + std::to_string(k) + " (period"), std::string::npos) << json.Err;
  ExpectMemo3AndMemo2(CliLines({"invert", path, "--steps", "5"}), 5);
  const QJsonArray rms = doc[QStringLiteral("rms")].toArray();
  ASSERT_EQ(rms.size(), 5);
  EXPECT_EQ(row[10], QStringLiteral("done"));
  EXPECT_EQ(row[6].toInt(), static_cast<int>(breaking.size()));
  EXPECT_EQ(row[9].toDouble(), rms.last().toDouble());
  EXPECT_EQ(rms.last().toDouble(), ws.Rms);
  // The README's first run of a field station.
  const orvika::testing::TRun readme = orvika::testing::RunCli({"invert", path, "--mode", "det", "--steps", "20"});
  EXPECT_EQ(readme.Code, 0) << readme.Err;
}

INSTANTIATE_TEST_SUITE_P(FieldData, OneStationEverywhere,
                         ::testing::Values(TStationCase{"ConductorEdi", "100,10,1000", "500,2000", "2", false},
                                           TStationCase{"ThinConductorEdi", "1000,5,500", "300,1000", "1", false},
                                           TStationCase{"FourLayersEdi", "30,300,5,100", "200,800,3000", "3", false},
                                           TStationCase{"ConductorSoundingFile", "100,10,1000", "500,2000", "2", true}),
                         StationName);

}  // namespace
