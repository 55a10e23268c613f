// Program start: the options, the application object, the two forms, the event loop.
// `orvika FILE` opens FILE as the browse box would, once the notice was agreed to;
// `orvika --interpret [FILE]` then also opens the interpretation window.
// `orvika --help` and `orvika --version` print and end before any window
// exists, so they work on a terminal without a display.
#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>
#include "core/method/texts.h"
#include "mainwindow/unit1.h"
#include "mainwindow/unit2.h"

namespace {

const QString InterpretOption = QStringLiteral("interpret");

void DescribeOptions(QCommandLineParser &parser) {
  parser.setApplicationDescription(
      QStringLiteral("Learn one-dimensional magnetotelluric inversion: load a sounding, exclude spurious points "
                     "and watch a layered model improve step by step.\n"
                     "The standard Qt options (-platform NAME, -style NAME, ...) are taken as well."));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addOption(QCommandLineOption(InterpretOption,
                                      QStringLiteral("Open the interpretation window too (every model of the "
                                                     "sounding side by side), once the notice was agreed to.")));
  parser.addPositionalArgument(QStringLiteral("FILE"),
                               QStringLiteral("A sounding (*.mtx) or transfer-function file (EDI, J-file, "
                                              "EMTF Z-file or XML) to open after the notice."),
                               QStringLiteral("[FILE]"));
}

// Before any application object exists: a glance at the words, up to "--".
bool AsksHelpOrVersion(int argc, char *argv[]) {
  const QStringList asking{QStringLiteral("-h"),        QStringLiteral("--help"), QStringLiteral("-?"),
                           QStringLiteral("--help-all"), QStringLiteral("-v"),     QStringLiteral("--version")};
  for (int i = 1; i < argc; ++i) {
    const QString word = QString::fromLocal8Bit(argv[i]);
    if (word == QLatin1String("--")) break;
    if (asking.contains(word)) return true;
  }
  return false;
}

// What TForm1::TakeCommandLine takes: the file, after "--interpret" when asked.
QStringList FormArguments(const QCommandLineParser &parser) {
  QStringList out;
  if (parser.isSet(InterpretOption)) out << QStringLiteral("--interpret");
  const QStringList files = parser.positionalArguments();
  if (!files.isEmpty()) out << files.front();
  return out;
}

}  // namespace

int main(int argc, char *argv[]) {
  // Where QSettings keeps what the window remembers between runs.
  QCoreApplication::setOrganizationName(QStringLiteral("Orvika"));
  QCoreApplication::setApplicationName(QStringLiteral("Orvika"));
  QCoreApplication::setApplicationVersion(QString::fromLatin1(orvika::texts::ProgramVersion));
  QCommandLineParser parser;
  DescribeOptions(parser);
  if (AsksHelpOrVersion(argc, argv)) {
    // No display is needed to answer: a plain application object, no window.
    QCoreApplication app(argc, argv);
    // Qt's own options may stand beside them: unknown words do not stop the answer.
    parser.parse(QCoreApplication::arguments());
    if (parser.isSet(QStringLiteral("help-all"))) parser.showHelp(0);
    if (parser.isSet(QStringLiteral("help"))) parser.showHelp(0);
    parser.showVersion();
  }
  QApplication app(argc, argv);
  // Qt's own options are gone from the arguments by now; anything else unknown is refused.
  parser.process(app);
  TForm1 form1;
  TForm2 form2;
  form1.TakeCommandLine(FormArguments(parser));
  form1.show();
  return app.exec();
}
