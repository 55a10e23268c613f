// Hostile names through every way orvika-cli sends them out: a station
// that a spreadsheet would run as a formula, a name with a bell and a
// colour escape, a byte that is not UTF-8 in a file name, a link to a file
// that is not a sounding; through the survey's CSV, its section picture
// (read back by an XML parser), the JSON document and stderr.
#include <gtest/gtest.h>
#include "tests/cli/runcli.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace orvika::testing;

const std::string Sounding =
    "6\n0.01 100 0.05\n0.1 100 0.05\n1 100 0.05\n10 100 0.05\n100 100 0.05\n1000 100 0.05\n";
const std::string Formula = "=HYPERLINK(\"x\",\"y\")";  // no slash: it is a file name
const std::string Bell = "bell\x07\x1b[31mred";
const std::string Stray = "bad\xff" "name";

bool HasRawControl(const std::string &text) {
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c < 0x20 && c != '\n') || c == 0x7F) return true;
  }
  return false;
}

class SafeNames : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           (std::string("orvika_safenames_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    for (const std::string &name : {Formula, Bell, Stray}) WriteText(dir_ / (name + ".mtx"), Sounding);
    WriteText(dir_ / "secret.txt", "root:x:0:0:root:/root:/bin/bash\n");
    fs::create_directories(dir_ / "survey");
    for (const std::string &name : {Formula, Bell, Stray}) fs::copy_file(dir_ / (name + ".mtx"), dir_ / "survey" / (name + ".mtx"));
    fs::create_symlink(dir_ / "secret.txt", dir_ / "survey" / "link.mtx");
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(SafeNames, SurveyCsvQuotesFormulasAndShowsStrayBytes) {
  const TRun r = RunCli({"survey", (dir_ / "survey").string(), "--steps", "1", "--jobs", "1"});
  EXPECT_EQ(r.Code, 3) << r.Err;  // the link is refused
  EXPECT_NE(r.Out.find("\n\"'=HYPERLINK(\"\"x\"\",\"\"y\"\")\","), std::string::npos) << r.Out;
  EXPECT_EQ(r.Out.find("\n=HYPERLINK"), std::string::npos);
  EXPECT_NE(r.Out.find("\nbad\\xffname,"), std::string::npos);
  EXPECT_EQ(r.Out.find('\xff'), std::string::npos);
  // The link's refusal says what kind of file it found, never what it holds.
  EXPECT_EQ(r.Out.find("root"), std::string::npos);
  EXPECT_NE(r.Out.find("Not a sounding file: it begins with a word"), std::string::npos);
  EXPECT_FALSE(HasRawControl(r.Err)) << r.Err;
}

TEST_F(SafeNames, SectionSvgStaysWellFormedXml) {
  const fs::path svg = dir_ / "section.svg";
  const TRun r = RunCli({"survey", (dir_ / "survey").string(), "--steps", "1", "--jobs", "1", "--section", svg.string()});
  EXPECT_EQ(r.Code, 3) << r.Err;
  const std::string text = FileText(svg);
  ASSERT_FALSE(text.empty());
  QXmlStreamReader xml(QByteArray::fromStdString(text));
  QString shown;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isCharacters()) shown += xml.text();
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  // The label is cut to its room, its controls shown.
  EXPECT_TRUE(shown.contains(QStringLiteral("bell\\x07"))) << shown.toStdString();
}

TEST_F(SafeNames, JsonShowsStrayBytesAndEscapesControls) {
  for (const std::string &name : {Bell, Stray}) {
    const TRun r = RunCli({"invert", (dir_ / (name + ".mtx")).string(), "--steps", "1", "--json"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_FALSE(HasRawControl(r.Out));
    EXPECT_EQ(r.Out.find('\xff'), std::string::npos);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(r.Out), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    const std::string source = doc.object()["source"].toString().toStdString();
    EXPECT_NE(source.find(name == Stray ? std::string("bad\\xffname") : Bell), std::string::npos) << source;
  }
}

TEST_F(SafeNames, StderrShowsControlsOfNamesAndContent) {
  // A refusal quoting the file's name.
  const TRun missing = RunCli({"invert", (dir_ / (Bell + "-missing.mtx")).string()});
  EXPECT_NE(missing.Code, 0);
  EXPECT_NE(missing.Err.find("bell\\x07\\x1b[31mred-missing.mtx"), std::string::npos) << missing.Err;
  EXPECT_FALSE(HasRawControl(missing.Err)) << missing.Err;
  // A transfer-function file's station, echoed in its report.
  std::string edi = FileText(fs::path(ORVIKA_TEST_DATA_DIR) / "edi" / "basic.edi");
  const std::size_t at = edi.find("DATAID=");
  ASSERT_NE(at, std::string::npos);
  const std::size_t end = edi.find('\n', at);
  edi.replace(at, end - at, "DATAID=\"" + Bell + "\"");
  WriteText(dir_ / "bell.edi", edi);
  const TRun report = RunCli({"convert", (dir_ / "bell.edi").string(), "--to", "edi", (dir_ / "out.edi").string()});
  EXPECT_NE(report.Err.find("Station: bell\\x07\\x1b[31mred"), std::string::npos) << report.Err;
  EXPECT_FALSE(HasRawControl(report.Err)) << report.Err;
}

}  // namespace
