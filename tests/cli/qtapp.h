// GoogleTest programs that draw or build windows need one QApplication,
// made on first use and kept for the whole run.
#pragma once
#include <QApplication>

namespace orvika::testing {

inline QApplication &App() {
  static int argc = 1;
  static char name[] = "orvika_cli_tests";
  static char *argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

}  // namespace orvika::testing
