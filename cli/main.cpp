// orvika-cli: see cli.h. Qt is started only when a picture is asked for.
#include <QApplication>
#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <vector>
#include "cli/cli.h"
#include "cli/interrupt.h"
#include "cli/picture.h"

namespace {

// Only the program's own words reach stderr: Qt's notes about the machine
// (no XDG_RUNTIME_DIR, no fonts configured, ...) say nothing about the run.
void DropQtMessage(QtMsgType, const QMessageLogContext &, const QString &) {}

}  // namespace

int main(int argc, char **argv) {
  qInstallMessageHandler(DropQtMessage);
  // SIGTERM or Ctrl-C leave no half-written temporary beside a target.
  const orvika::cli::TTemporaryCleanup cleanup;
  std::vector<std::string> args(argv + 1, argv + argc);
  std::unique_ptr<QApplication> app;
  auto writer = [&](const orvika::cli::TPictureRequest &request) {
    if (!app) {
      // Pictures are drawn off screen: no display is needed.
      if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
      static int qtArgc = 1;
      app = std::make_unique<QApplication>(qtArgc, argv);
    }
    return orvika::cli::WritePicture(request);
  };
  return orvika::cli::Run(args, std::cout, std::cerr, writer);
}
