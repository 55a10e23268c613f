// What invert and forward write for other programs: CSV files, the JSON
// document, pictures by extension, and the failures of writing them.
#include <gtest/gtest.h>

#include <algorithm>
#include "tests/cli/runcli.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <sstream>
#include <string>
#include <vector>
#include <sys/stat.h>
#include "cli/cli.h"
#include "cli/picture.h"
#include "views/interpretationtensor.h"
#include "core/method/bostick.h"
#include "core/method/example.h"
#include "core/method/inversion.h"
#include "core/method/synthetic.h"
#include "tests/cli/qtapp.h"
#include "tests/nulldevice.h"

namespace {

// What a vector drawing is made of.
const QStringList DrawingElements = {"path", "polyline", "polygon", "line", "rect", "circle", "text"};

using orvika::testing::App;

using orvika::testing::TRun;

// Passes the real picture writer along, so --plot works in these tests. Only TRun is imported from
// the shared helpers, so an unqualified RunCli in this file means this wrapper.
TRun RunCli(const std::vector<std::string> &args) { return orvika::testing::RunCli(args, orvika::cli::WritePicture); }

// CSV rows split at commas; the numbers read back with a period whatever the locale.
std::vector<std::vector<std::string>> Rows(const std::string &text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream cellsIn(line);
    while (std::getline(cellsIn, cell, ',')) cells.push_back(cell);
    // getline yields no cell after a trailing comma: "3,10," splits into "3" and "10" only. The
    // empty cell is added by hand so that a row with an empty last column keeps its full width, as
    // the size check on the model's rows requires.
    if (!line.empty() && line.back() == ',') cells.push_back("");
    rows.push_back(cells);
  }
  return rows;
}

// Reads a cell strictly: the number must take up the whole text. "12.5" passes, while "12,5" stops
// at the comma and fails, as does an empty cell.
double Number(const std::string &text) {
  std::istringstream in(text);
  // A new stream takes the global C++ locale, which could expect another decimal sign; the classic
  // one reads a period.
  in.imbue(std::locale::classic());
  double v = 0;
  in >> v;
  EXPECT_TRUE(in && in.peek() == EOF) << text;
  return v;
}

std::string Contents(const QString &path) {
  QFile f(path);
  // The marker keeps a missing file apart from an empty one and shows up in the message of a
  // failed comparison.
  if (!f.open(QIODevice::ReadOnly)) return "<unreadable>";
  return f.readAll().toStdString();
}

// The example after three steps, as the command computes it.
orvika::TWorkspace ExampleAfterThreeSteps(std::vector<double> &rms) {
  orvika::TWorkspace ws;
  orvika::LoadExampleAndStart(ws);
  // The start settings and the step length are the library's defaults. The tests compare the
  // result exactly with a command run without such options, so the command's defaults have to stay
  // the same as these.
  orvika::StartInversion(ws, orvika::TStartSettings{});
  for (int i = 0; i < 3; ++i) {
    orvika::InversionStep(ws, orvika::DefaultStepLength);
    // One RMS after each step, in step order, as the JSON document lists them; the caller passes
    // an empty vector because values are appended.
    rms.push_back(ws.Rms);
  }
  return ws;
}

TEST(CliOutputs, ModelAndResponseCsvHoldTheWorkspacesNumbersInFull) {
  QTemporaryDir dir;
  const std::string model = dir.filePath("model.csv").toStdString();
  const std::string response = dir.filePath("response.csv").toStdString();
  const TRun r = RunCli({"invert", "--example", "--steps", "3", "--model-out", model,
                         "--response-out", response});
  ASSERT_EQ(r.Code, 0) << r.Err;
  EXPECT_TRUE(r.Err.empty()) << r.Err;
  std::vector<double> rms;
  const orvika::TWorkspace ws = ExampleAfterThreeSteps(rms);

  const auto m = Rows(Contents(QString::fromStdString(model)));
  // One line more than there are layers, for the header. With the header as row 0, row k is layer
  // k, which matches the workspace arrays that count from 1.
  ASSERT_EQ(m.size(), static_cast<std::size_t>(ws.LayerCount) + 1);
  EXPECT_EQ(m[0][0], "layer");
  for (std::int32_t k = 1; k <= ws.LayerCount; ++k) {
    SCOPED_TRACE(k);
    // The last layer's row has five cells too, although its thickness is not compared: the model
    // ends in a layer without a bottom.
    ASSERT_EQ(m[k].size(), 5u);
    EXPECT_EQ(Number(m[k][1]), ws.ModelRho[k]);  // bit for bit
    // Depth is indexed one lower than the other arrays here: layer 1 is checked against Depth[0],
    // layer 2 against Depth[1].
    EXPECT_EQ(Number(m[k][2]), ws.Depth[k - 1]);
    if (k < ws.LayerCount) {
      EXPECT_EQ(Number(m[k][4]), ws.Thickness[k]);
    }
  }
  const auto d = Rows(Contents(QString::fromStdString(response)));
  ASSERT_EQ(d.size(), static_cast<std::size_t>(ws.SoundingCount) + 1);
  // The width depends on the state of the inversion: the calculated columns belong to a workspace
  // that has been started.
  EXPECT_EQ(d[0].size(), 7u) << "the calculated rho_a and phase after a start";
  for (std::int32_t i = 1; i <= ws.SoundingCount; ++i) {
    // Exact equality again, so the file must carry enough digits for each double to survive being
    // written and read back.
    EXPECT_EQ(Number(d[i][1]), ws.SoundingPeriod[i]);
    EXPECT_EQ(Number(d[i][2]), ws.SoundingRhoApp[i]);
  }
  EXPECT_EQ(d[16][4], "0") << "the example's excluded point";
}

TEST(CliOutputs, JsonReplacesTheTablesAndParsesBackInFull) {
  const TRun r = RunCli({"invert", "--example", "--steps", "3", "--json"});
  ASSERT_EQ(r.Code, 0) << r.Err;
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(r.Out), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
  const QJsonObject o = doc.object();
  std::vector<double> rms;
  const orvika::TWorkspace ws = ExampleAfterThreeSteps(rms);
  const QJsonArray rmsArray = o["rms"].toArray();
  ASSERT_EQ(rmsArray.size(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(rmsArray[i].toDouble(), rms[i]);
  const QJsonArray model = o["model"].toArray();
  ASSERT_EQ(model.size(), ws.LayerCount);
  EXPECT_EQ(model[0].toObject()["resistivity"].toDouble(), ws.ModelRho[1]);
  EXPECT_EQ(o["data"].toArray().size(), ws.SoundingCount);
  EXPECT_EQ(o["settings"].toObject()["steps_requested"].toInt(), 3);
  // The depth of investigation: the deepest Bostick depth of the included
  // points (the excluded point 16 not among them).
  double deepest = 0.0;
  for (std::int32_t i = 1; i <= ws.SoundingCount; ++i)
    if (ws.PointIncluded[i] == 1)
      deepest = std::max(deepest, orvika::BostickDepth(ws.SoundingPeriod[i], ws.SoundingRhoApp[i]));
  EXPECT_DOUBLE_EQ(o["doi_m"].toDouble(), deepest);
  EXPECT_EQ(r.Out.find("RMS\n"), std::string::npos) << "no text table besides";
}

// The JSON settings record the limits the start took and where they came
// from. The example's included points run from 24.3 to 268.2 ohm.m: the
// data ask for 8 .. 805, which the sliders hold with 8 .. 1000.
TEST(CliOutputs, JsonRecordsTheLimitsAndWhereTheyCameFrom) {
  struct TCase {
    std::vector<std::string> Options;
    double RhoMin, RhoMax;
    const char *From;
  };
  // With no option the limits are 10 .. 1000. For the data case, 24.3 / 3 = 8.1 and 268.2 * 3 =
  // 804.6 come close to the 8 and 805 named above; the upper one is then widened to 1000. In the
  // last case only the maximum is given: the minimum keeps its default of 10, yet the source is
  // already recorded as "options".
  const TCase cases[] = {
      {{}, 10, 1000, "default"},
      {{"--limits", "data"}, 8, 1000, "data"},
      {{"--limits", "5,2000"}, 5, 2000, "options"},
      {{"--rho-max", "2000"}, 10, 2000, "options"},
  };
  for (const TCase &c : cases) {
    std::vector<std::string> args{"invert", "--example", "--steps", "1", "--json"};
    // The options under test go after a complete command line, so the empty first case runs the
    // plain command.
    args.insert(args.end(), c.Options.begin(), c.Options.end());
    const TRun r = RunCli(args);
    ASSERT_EQ(r.Code, 0) << r.Err;
    const QJsonObject settings = QJsonDocument::fromJson(QByteArray::fromStdString(r.Out)).object()["settings"].toObject();
    EXPECT_EQ(settings["resistivity_min"].toDouble(), c.RhoMin) << c.From;
    EXPECT_EQ(settings["resistivity_max"].toDouble(), c.RhoMax) << c.From;
    EXPECT_EQ(settings["limits_from"].toString().toStdString(), c.From);
  }
  // --limits A,B is a spelling of --rho-min A --rho-max B.
  EXPECT_EQ(RunCli({"invert", "--example", "--limits", "5,2000"}).Out,
            RunCli({"invert", "--example", "--rho-min", "5", "--rho-max", "2000"}).Out);
}

TEST(CliOutputs, ForwardCsvIsTheComputedCurve) {
  const TRun r = RunCli({"forward", "--rho", "100,10,300", "--thickness", "500,500", "--csv"});
  ASSERT_EQ(r.Code, 0) << r.Err;
  // Element 0 is a filler because the layers count from 1, and the closing 0 in h stands in for
  // the thickness that the lowest layer does not have.
  orvika::DArray rho{0, 100, 10, 300}, h{0, 500, 500, 0};
  // The 5 has to match what forward uses without --per-decade; another default would change the
  // number of rows and fail the size check below.
  const orvika::TSyntheticSounding s = orvika::ComputeSyntheticSounding(rho, h, 3, 5);
  const auto rows = Rows(r.Out);
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(s.Count) + 1);
  for (std::int32_t i = 1; i <= s.Count; ++i) {
    EXPECT_EQ(Number(rows[i][0]), s.Period[i]);
    EXPECT_EQ(Number(rows[i][1]), s.AppRho[i]);
    EXPECT_EQ(Number(rows[i][2]), s.Phase[i]);
  }
}

// forward --json: the model and the response with its phase, on the engine asked for.
TEST(CliOutputs, ForwardJsonHoldsTheModelAndTheResponseWithPhase) {
  // The same checks run for both engines, and the expected curve is computed with the engine under
  // test, so neither is measured against the other.
  for (const char *engine : {"exact", "fast"}) {
    SCOPED_TRACE(engine);
    const TRun r = RunCli({"forward", "--rho", "100,10,300", "--thickness", "500,500", "--json", "--engine", engine});
    ASSERT_EQ(r.Code, 0) << r.Err;
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(r.Out), &error).object();
    // Checked before the members are read: a document that failed to parse gives an empty object,
    // and the later failures would hide the cause.
    ASSERT_EQ(error.error, QJsonParseError::NoError) << r.Out;
    EXPECT_EQ(o["engine"].toString().toStdString(), engine);
    const QJsonArray model = o["model"].toArray();
    ASSERT_EQ(model.size(), 3);
    EXPECT_EQ(model[1].toObject()["resistivity"].toDouble(), 10.0);
    EXPECT_EQ(model[1].toObject()["thickness"].toDouble(), 500.0);
    // The lowest layer must carry an explicit null. A member left out would read as undefined, for
    // which isNull() is false.
    EXPECT_TRUE(model[2].toObject()["thickness"].isNull());
    const orvika::TSyntheticSounding s = orvika::ComputeSyntheticSounding(
        {0, 100, 10, 300}, {0, 500, 500, 0}, 3, 5, *orvika::ForwardEngineFromName(engine));
    const QJsonArray response = o["response"].toArray();
    ASSERT_EQ(response.size(), s.Count);
    for (std::int32_t i = 1; i <= s.Count; ++i) {
      const QJsonObject p = response[i - 1].toObject();
      EXPECT_EQ(p["period"].toDouble(), s.Period[i]);
      EXPECT_EQ(p["apparent_resistivity"].toDouble(), s.AppRho[i]);
      EXPECT_EQ(p["phase"].toDouble(), s.Phase[i]);
    }
    // A conductor under the top layer: the phase rises above 45 degrees first.
    EXPECT_GT(response[15].toObject()["phase"].toDouble(), 45.0);
    EXPECT_TRUE(o["non_finite"].toArray().isEmpty());
  }
  // The two formats would share stdout, so asking for both is a usage error.
  EXPECT_EQ(RunCli({"forward", "--rho", "100,10,300", "--thickness", "500,500", "--json", "--csv"}).Code, 1);
}

TEST(CliOutputs, PicturesTakeTheirFormatFromTheExtension) {
  // Qt needs an application object before it can draw text, so this comes ahead of the first
  // picture.
  App();
  QTemporaryDir dir;
  // The upper-case SVG shows that the case of the extension does not matter. The checks below
  // compare with case, so they have to spell it the same way.
  for (const char *name : {"fit.png", "fit.SVG", "fit.pdf"}) {
    SCOPED_TRACE(name);
    const QString path = dir.filePath(QString::fromLatin1(name));
    const TRun r = RunCli({"invert", "--example", "--steps", "2", "--plot", path.toStdString()});
    ASSERT_EQ(r.Code, 0) << r.Err;
    const std::string bytes = Contents(path);
    if (path.endsWith("png")) {
      // A PNG file starts with one non-text byte and then these three letters, hence the offset of
      // 1.
      EXPECT_EQ(bytes.substr(1, 3), "PNG");
    }
    if (path.endsWith("pdf")) {
      EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
      EXPECT_EQ(bytes.find("/Subtype /Image"), std::string::npos) << "drawn, not a bitmap";
    }
    if (path.endsWith("SVG")) {
      QXmlStreamReader xml(QByteArray::fromStdString(bytes));
      int paths = 0, images = 0;
      // atEnd() also turns true on a parse error, so the loop ends on broken XML too; hasError()
      // afterwards tells the two apart.
      while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (DrawingElements.contains(xml.name().toString())) ++paths;
        if (xml.name() == QLatin1String("image")) ++images;
      }
      EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
      // More than ten drawing elements and no embedded image together show a real vector drawing,
      // not a bitmap wrapped in SVG.
      EXPECT_GT(paths, 10);
      EXPECT_EQ(images, 0);
    }
  }
}

// tensor --plot: the dimensionality panels drawn (every period of the 2-D
// station is a 2-D verdict, so its colour is in the drawing); a tipper alone
// has no tensor to draw: refused as a picture that cannot be made, no file.
TEST(CliOutputs, TensorDrawsTheDimensionalityAgainstPeriod) {
  App();
  QTemporaryDir dir;
  const std::string twoD = std::string(ORVIKA_TEST_DATA_DIR) + "/edi/twod_strike35_tipper.edi";
  for (const char *name : {"dim.png", "dim.svg", "dim.pdf"}) {
    SCOPED_TRACE(name);
    const QString path = dir.filePath(QString::fromLatin1(name));
    const TRun r = RunCli({"tensor", twoD, "--plot", path.toStdString()});
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_NE(r.Out.find("Station strike"), std::string::npos) << "the table is printed too";
    const std::string bytes = Contents(path);
    if (path.endsWith("png")) {
      EXPECT_EQ(bytes.substr(1, 3), "PNG");
    }
    if (path.endsWith("pdf")) {
      EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
    }
    if (path.endsWith("svg")) {
      EXPECT_NE(bytes.find("<svg"), std::string::npos);
      const std::string colour = orvika::views::VerdictColour(orvika::TVerdict::TwoD).name().toStdString();
      EXPECT_NE(bytes.find(colour), std::string::npos) << colour;
    }
  }
  const QString refused = dir.filePath("tipper.png");
  const TRun tipper =
      RunCli({"tensor", std::string(ORVIKA_TEST_DATA_DIR) + "/zfile/tipper.zss", "--plot", refused.toStdString()});
  EXPECT_EQ(tipper.Code, 5) << tipper.Err;
  EXPECT_NE(tipper.Err.find("no full tensor"), std::string::npos) << tipper.Err;
  EXPECT_FALSE(QFile::exists(refused));
  EXPECT_EQ(RunCli({"tensor", twoD, "--scale", "2"}).Code, 1) << "--scale needs --plot";
}

TEST(CliOutputs, AnUnknownPictureExtensionIsRefusedBeforeAnyWork) {
  QTemporaryDir dir;
  for (const char *name : {"fit.jpg", "fit.bmpx", "fit", "fit.png.txt"}) {
    SCOPED_TRACE(name);
    const std::string path = dir.filePath(QString::fromLatin1(name)).toStdString();
    const std::string model = dir.filePath("model.csv").toStdString();
    for (const auto &args : {std::vector<std::string>{"invert", "--example", "--plot", path,
                                                      "--model-out", model},
                             std::vector<std::string>{"forward", "--rho", "1,2,3", "--thickness",
                                                      "1,1", "--plot", path},
                             std::vector<std::string>{"tensor", std::string(ORVIKA_TEST_DATA_DIR) +
                                                      "/edi/twod_strike35_tipper.edi", "--plot", path}}) {
      const TRun r = RunCli(args);
      EXPECT_EQ(r.Code, 1);
      EXPECT_TRUE(r.Out.empty()) << "no table printed";
      EXPECT_NE(r.Err.find(".png, .svg or .pdf"), std::string::npos) << r.Err;
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
    EXPECT_FALSE(QFile::exists(dir.filePath("model.csv")));
  }
}

TEST(CliOutputs, AFailedWriteExitsWithFiveAndLeavesTheOldFile) {
  QTemporaryDir dir;
  // This folder is the target of the second case below, where a path exists but cannot be replaced
  // by a file.
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
  const QString existing = dir.filePath("old.csv");
  {
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old\n");
  }
  struct TCase {
    const char *What;
    std::string Path;
    const char *Reason;
  };
  // The first two cases have a reason of their own in the message. Under /proc the system itself
  // refuses to create the file, so only the general "Cannot save" is expected.
  const TCase cases[] = {
      {"missing folder", dir.filePath("none/m.csv").toStdString(), "does not exist"},
      {"folder as target", dir.filePath("folder").toStdString(), "is a folder"},
      {"under /proc", "/proc/orvika-cli-test.csv", "Cannot save"},
  };
  for (const TCase &c : cases) {
    for (const char *option : {"--model-out", "--response-out"}) {
      SCOPED_TRACE(std::string(c.What) + " " + option);
      const TRun r = RunCli({"invert", "--example", "--steps", "1", option, c.Path});
      // Despite its name, ExitPicture is also the code for a CSV file that cannot be written.
      EXPECT_EQ(r.Code, orvika::cli::ExitPicture);
      EXPECT_NE(r.Err.find(c.Path), std::string::npos) << r.Err;
      EXPECT_NE(r.Err.find(c.Reason), std::string::npos) << r.Err;
    }
  }
  EXPECT_EQ(Contents(existing), "old\n");
}

// /dev/null (or, for root, a node of the same device) as every option that
// writes: written to, exit 0, and still the device it was.
TEST(CliOutputs, EveryOutputWritesToACharacterDeviceAndLeavesItOne) {
  const orvika::testing::TNullDevice null;
  const std::string device = null.Path();
  ASSERT_FALSE(device.empty()) << "root could not make a device node of its own (mknod refused)";
  QTemporaryDir dir;
  const std::string edi = dir.filePath("station.edi").toStdString();
  ASSERT_EQ(RunCli({"forward", "--rho", "100,10,300", "--thickness", "500,500", "--edi", edi}).Code, 0);
  const std::vector<std::vector<std::string>> runs = {
      {"forward", "--rho", "100,10,300", "--thickness", "500,500", "--edi", device},
      {"invert", "--example", "--steps", "1", "--model-out", device, "--response-out", device},
      {"convert", edi, "--to", "edi", device},
      {"survey", edi, "--steps", "1", "--out", device, "--quiet"},
  };
  for (const auto &args : runs) {
    SCOPED_TRACE(args[0]);
    const TRun r = RunCli(args);
    EXPECT_EQ(r.Code, 0) << r.Err;
    struct stat s {};
    ASSERT_EQ(::lstat(device.c_str(), &s), 0);
    EXPECT_TRUE(S_ISCHR(s.st_mode));
  }
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{"station.edi"});
}

// The check runs one way: each option listed here must appear in the command's help, but an option
// that only the help names goes unnoticed. For example, which has an empty list, just the exit
// code and the command's name are checked.
TEST(CliOutputs, EachCommandListsItsOptions) {
  struct TCase {
    const char *Command;
    std::vector<const char *> Options;
  };
  const TCase cases[] = {
      {"invert", {"--example", "--steps", "--initial-rho", "--rho-min", "--rho-max", "--limits",
                  "--step-length", "--exclude", "--include", "--model-out", "--response-out",
                  "--json", "--plot", "--scale", "--max-error", "--auto-exclude", "--engine",
                  "--mode", "--error-floor"}},
      {"forward", {"--rho", "--thickness", "--per-decade", "--csv", "--plot", "--scale", "--engine",
                   "--edi", "--noise", "--seed"}},
      {"convert", {"--mode", "--error-floor"}},
      {"survey", {"--steps", "--initial-rho", "--jobs", "--out", "--section", "--shard", "--quiet"}},
      {"example", {}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Command);
    const TRun r = RunCli({c.Command, "--help"});
    EXPECT_EQ(r.Code, 0);
    EXPECT_NE(r.Out.find(std::string("orvika-cli ") + c.Command), std::string::npos) << r.Out;
    for (const char *option : c.Options) EXPECT_NE(r.Out.find(option), std::string::npos) << option;
  }
  const TRun version = RunCli({"--version"});
  EXPECT_EQ(version.Out, std::string("orvika-cli ") + orvika::cli::Version + "\n");
}

// The real program on a headless machine: nothing but its own words on stderr.
TEST(CliOutputs, StderrHoldsOnlyTheProgramsWords) {
  App();
  QTemporaryDir dir;
  QProcess p;
  // Starts from a copy of the real environment and removes two variables. Without XDG_RUNTIME_DIR
  // Qt tends to print a warning of its own, and without QT_QPA_PLATFORM the program must manage
  // without a platform chosen for it.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("XDG_RUNTIME_DIR");
  env.remove("QT_QPA_PLATFORM");
  p.setProcessEnvironment(env);
  // The other tests call the command inside this process; here the built program runs by itself,
  // so messages from Qt's own startup would reach its stderr too.
  p.start(QStringLiteral(ORVIKA_CLI_PROGRAM),
          {"invert", "--example", "--steps", "1", "--plot", dir.filePath("fit.svg")});
  // Waits up to 60 seconds. The exit code means nothing until the process has ended, hence ASSERT.
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 0);
  EXPECT_EQ(p.readAllStandardError(), QByteArray());
}

}  // namespace
