// What the window tests share: opening the window, finding a control by its
// name and running a handler by its name, as scripts drive the window.
#pragma once
#include <QApplication>
#include <QByteArray>
#include <QContextMenuEvent>
#include <QMenu>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <QFile>
#include <QObject>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QLocale>
#include <QtTest>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>
#include "core/method/mtdata.h"
#include "core/method/response.h"
#include "mainwindow/backgroundrun.h"
#include "mainwindow/filenameedit.h"
#include "mainwindow/interpretationwindow.h"
#include "mainwindow/unit1.h"
#include "tests/waits.h"

template <typename T>
T *Find(QObject *form, const char *name) {
  return form->findChild<T *>(QString::fromLatin1(name));
}

// Settings of this test process alone, never the user's: a folder of its own,
// so that two runs of one test program (the 1x and 2x runs under ctest -j)
// cannot read each other's remembered geometry or folder.
inline void UsePrivateSettings(const QString &application) {
  static QTemporaryDir folder;
  QStandardPaths::setTestModeEnabled(true);
  QSettings::setDefaultFormat(QSettings::IniFormat);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
  QCoreApplication::setOrganizationName(QStringLiteral("OrvikaTest"));
  QCoreApplication::setApplicationName(application);
  QSettings().clear();
}

inline void Invoke(QObject *form, const char *handler) {
  QVERIFY(QMetaObject::invokeMethod(form, handler));
}

// Writes a file for a test: its path, or "" when it could not be written whole.
inline QString WriteFile(const QString &path, const QByteArray &bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return QString();
  return path;
}

// A sounding file of a layered earth's response at 25 periods from 10^-3 to
// 10^3 s, 5 % errors and the matching phase errors; disturb may move the
// rho_a and phase of point i (0-based).
using TDisturbance = std::function<void(std::size_t i, double &rho, double &phase)>;
inline QByteArray LayeredEarthFile(const std::vector<double> &rho, const std::vector<double> &thickness,
                                   const TDisturbance &disturb = {}) {
  std::vector<double> periods;
  for (int i = 0; i < 25; ++i) periods.push_back(std::pow(10.0, -3.0 + 6.0 * i / 24.0));
  orvika::TResponse r;
  orvika::ForwardResponse(orvika::TForwardEngine::Fast, periods, rho, thickness, r);
  QByteArray text = QByteArray::number(static_cast<int>(periods.size())) + "\n";
  for (std::size_t i = 0; i < periods.size(); ++i) {
    double rhoApp = r.RhoApp[i], phase = r.Phase[i];
    if (disturb) disturb(i, rhoApp, phase);
    text += QByteArray::number(periods[i], 'g', 17) + " " + QByteArray::number(rhoApp, 'g', 17) + " 0.05 " +
            QByteArray::number(phase, 'g', 17) + " " + QByteArray::number(orvika::PhaseFloorFor(0.05), 'g', 17) +
            "\n";
  }
  return text;
}

// The layered windows' earth: three layers (100 ohm.m to 400 m, a 10 ohm.m
// conductor 1600 m thick, 1000 ohm.m below) with a fixed pattern of errors
// of about a third of the stated ones on rho_a and phase, so that the
// equivalence limits have a misfit to grow from.
inline QByteArray ThreeLayerEarthFile() {
  return LayeredEarthFile({100.0, 10.0, 1000.0}, {400.0, 1600.0}, [](std::size_t i, double &rho, double &phase) {
    const double k = static_cast<double>(i);
    rho *= 1.0 + 0.015 * std::sin(2.1 * k);
    phase += 0.4 * orvika::PhaseFloorFor(0.05) * std::cos(1.7 * k);
  });
}

// The user picks the file in the browse dialog.
inline void ChooseFile(QObject *form, const QString &path) {
  Find<TFileNameEdit>(form, "FileNameEdit1")->Accept(path);
}

// The interpretation window, opened as the user opens it.
inline TInterpretationWindow *OpenInterpretation(TForm1 *form) {
  Invoke(form, "OpenInterpretationWindow");
  return form->InterpretationWindow();
}

// The three-layer earth's sounding file, written in dir and loaded.
inline void LoadThreeLayerEarth(TForm1 *form, const QTemporaryDir &dir) {
  ChooseFile(form, WriteFile(dir.filePath(QStringLiteral("three.txt")), ThreeLayerEarthFile()));
  QCOMPARE(form->Workspace().SoundingCount, 25);
}

// Nothing computing in the interpretation window and no worker left on its pool.
inline bool NoComputationLeft(TInterpretationWindow *w) {
  return !w->Computing() && BackgroundPool()->activeThreadCount() == 0;
}

// The window as every test opens it: created, shown and on screen, and
// after "Agree" when asked.
inline void OpenWindow(std::unique_ptr<TForm1> &form, bool agree) {
  form = std::make_unique<TForm1>();
  form->show();
  QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  if (agree) Invoke(form.get(), "Button6Click");
}

// The entries of the widget's context menu as the menu key opens it (and
// the menu closed again).
inline QStringList ContextMenuTexts(QWidget *widget) {
  QStringList shown;
  QTimer::singleShot(0, widget, [&shown] {
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu) return;
    for (QAction *a : menu->actions()) shown << a->text();
    menu->close();
  });
  QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(10, 10), widget->mapToGlobal(QPoint(10, 10)));
  QApplication::sendEvent(widget, &key);
  return shown;
}

// Closes the window and gives the next test the C locale back.
inline void CloseWindow(std::unique_ptr<TForm1> &form) {
  form.reset();
  QLocale::setDefault(QLocale::c());
}
