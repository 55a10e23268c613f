// A seeded monkey: random sequences of what a user can do to the window, with the
// invariants that hold whatever happens checked after every action. A failing sequence
// is shrunk to the shortest list that still fails and printed with its seed.
//
//   monkey_test                              the short run of the suite (good, bad and extreme files)
//   monkey_test --seconds N [--seed S] [--actions A] [--files good,bad,extreme,long]
//                                            the long run: new seeds until N seconds are up
// "extreme" adds files and typed values that are finite but far outside any real
// sounding; "long" a file written at start, long enough that its listing is still
// filling in while the monkey goes on; ORVIKA_MONKEY_TRACE=1 prints every action as it runs.
#include <QAbstractButton>
#include <QApplication>
#include <QChartView>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QValueAxis>
#include <QtTest>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/method/workspace.h"
#include "mainwindow/filenameedit.h"
#include "mainwindow/unit1.h"
#include "mainwindow/updown.h"
#include "plotpanel/plotpanel.h"
#include "tests/mainwindow/monkey_actions.h"

namespace {

using namespace monkey;

// Case-insensitive NaN or infinity as a word: what a number text must never be.
bool HasNonNumber(const QString &text) {
  static const QRegularExpression bad(QStringLiteral("\\b(nan|inf|infinity)\\b"),
                                      QRegularExpression::CaseInsensitiveOption);
  return bad.match(text).hasMatch();
}

class TMonkey {
 public:
  TMonkey(QString DataDir, QString LongDir, std::vector<std::string> Files)
      : FDataDir(std::move(DataDir)), FLongDir(std::move(LongDir)), FFiles(std::move(Files)) {}

  long long Tried = 0;
  long long Reached = 0;

  // Runs the list on a new window; the failure and the index of the action after which it showed.
  std::optional<std::pair<int, QString>> Run(const std::vector<TAction> &Actions) {
    auto form = NewWindow();
    if (auto failure = Check(*form)) return std::make_pair(-1, *failure);
    for (int i = 0; i < static_cast<int>(Actions.size()); ++i) {
      const bool reached = Apply(*form, Actions[i]);
      if (qEnvironmentVariableIsSet("ORVIKA_MONKEY_TRACE"))
        std::printf("%s %s\n", reached ? "+" : "-", qPrintable(Describe(Actions[i], FFiles)));
      Reached += reached ? 1 : 0;
      ++Tried;
      if (auto failure = Check(*form)) return std::make_pair(i, *failure);
      // Closing the window ends the session; the user starts the program again.
      if (!form->isVisible()) form = NewWindow();
    }
    return std::nullopt;
  }

 private:
  static std::unique_ptr<TForm1> NewWindow() {
    auto form = std::make_unique<TForm1>();
    form->SetErrorReporter([](const QString &) {});
    form->SetBeeper([] {});
    form->show();
    return form;
  }

  QString PathOf(const std::string &name) const {
    return (name == LongFile ? FLongDir : FDataDir) + u'/' + QString::fromStdString(name);
  }

  QString FDataDir;
  QString FLongDir;
  std::vector<std::string> FFiles;

  template <typename T>
  static T *Find(QWidget &form, const char *name) {
    return form.findChild<T *>(QString::fromLatin1(name));
  }
  // A user reaches only what is shown and enabled.
  static bool Reachable(const QWidget *w) { return w && w->isVisible() && w->isEnabled(); }

  // Whether the action reached a control: a monkey that mostly misses tests little.
  bool Apply(TForm1 &form, const TAction &a) {
    bool reached = true;
    switch (a.Kind) {
      case TKind::Click: {
        auto *b = Find<QAbstractButton>(form, Buttons[a.Target]);
        reached = Reachable(b);
        if (reached) QTest::mouseClick(b, Qt::LeftButton);
        break;
      }
      case TKind::Slider: {
        auto *s = Find<QSlider>(form, Sliders[a.Target]);
        reached = Reachable(s);
        if (!reached) break;
        const int value = a.A == -1 ? s->minimum()
                          : a.A == -2 ? s->maximum()
                                      : s->minimum() + (s->maximum() - s->minimum()) * a.A / 999;
        s->setValue(value);
        break;
      }
      case TKind::Key: {
        auto *w = Find<QWidget>(form, Keyables[a.Target]);
        reached = Reachable(w);
        if (reached) QTest::keyClick(w, Keys[a.A]);
        break;
      }
      case TKind::Type: {
        auto *e = Find<QLineEdit>(form, Edits[a.Target]);
        reached = Reachable(e);
        if (!reached) break;
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, QString::fromLatin1(Texts[a.A]));
        QTest::keyClick(e, Qt::Key_Return);
        break;
      }
      case TKind::GridCell: {
        auto *grid = Find<QTableWidget>(form, "StringGrid1");
        reached = Reachable(grid) && a.Target < grid->rowCount();
        if (!reached) break;
        QTableWidgetItem *item = grid->item(a.Target, a.B);
        if (!item) grid->setItem(a.Target, a.B, item = new QTableWidgetItem);
        item->setText(QString::fromLatin1(Texts[a.A]));
        break;
      }
      case TKind::UpDown: {
        auto *u = Find<TUpDown>(form, UpDowns[a.Target]);
        reached = Reachable(u) && Reachable(u->ArrowButton(a.A != 0));
        if (reached) QTest::mouseClick(u->ArrowButton(a.A != 0), Qt::LeftButton);
        break;
      }
      case TKind::File: {
        auto *f = Find<TFileNameEdit>(form, "FileNameEdit1");
        reached = Reachable(f);
        if (reached) f->Accept(PathOf(FFiles[a.Target]));
        break;
      }
      case TKind::Tab: {
        auto *tabs = Find<QTabWidget>(form, "PageControl1");
        reached = Reachable(tabs) && tabs->isTabEnabled(a.Target % tabs->count()) &&
                  tabs->isTabVisible(a.Target % tabs->count());
        if (reached) tabs->setCurrentIndex(a.Target % tabs->count());
        break;
      }
      case TKind::Resize: form.resize(a.A, a.B); break;
      case TKind::Pointer: {
        auto *w = Find<QWidget>(form, Pointables[a.Target]);
        reached = Reachable(w) && w->width() >= 2 && w->height() >= 2;
        if (!reached) break;
        // Only inside the widget: a real pointer cannot press outside what it aims at.
        QWidget *target = w;
        if (auto *view = qobject_cast<QAbstractScrollArea *>(w)) target = view->viewport();
        const QPoint at((a.B & 1023) * (target->width() - 1) / 1023,
                        (a.B >> 10) * (target->height() - 1) / 1023);
        if (a.A == 0) QTest::mouseClick(target, Qt::LeftButton, {}, at);
        if (a.A == 1) QTest::mouseClick(target, Qt::RightButton, {}, at);
        if (a.A == 2) QTest::mouseDClick(target, Qt::LeftButton, {}, at);
        if (a.A == 3) {
          QTest::mousePress(target, Qt::LeftButton, {}, at);
          const QPoint to(target->width() - 1 - at.x(), target->height() - 1 - at.y());
          QMouseEvent move(QEvent::MouseMove, to, target->mapToGlobal(to), Qt::NoButton,
                           Qt::LeftButton, {});
          QApplication::sendEvent(target, &move);
          QTest::mouseRelease(target, Qt::LeftButton, {}, to);
        }
        break;
      }
      case TKind::Handler: {
        auto *control = Find<QWidget>(form, Handlers[a.Target][1]);
        reached = Reachable(control);
        if (reached) QMetaObject::invokeMethod(&form, Handlers[a.Target][0]);
        break;
      }
    }
    QCoreApplication::processEvents();
    return reached;
  }

  static std::optional<QString> Check(TForm1 &form) {
    if (QWidget *modal = QApplication::activeModalWidget()) {
      modal->close();
      return QStringLiteral("a modal dialog opened: %1").arg(modal->metaObject()->className());
    }
    for (auto *l : form.findChildren<QLabel *>())
      if (HasNonNumber(l->text())) return QStringLiteral("%1 shows \"%2\"").arg(l->objectName(), l->text());
    for (auto *m : form.findChildren<QPlainTextEdit *>())
      if (HasNonNumber(m->toPlainText()))
        return QStringLiteral("%1 shows \"%2\"").arg(m->objectName(), m->toPlainText().left(200));
    // What the user typed may read "nan"; what the program writes may not.
    for (auto *e : form.findChildren<QLineEdit *>())
      if (e->isReadOnly() && HasNonNumber(e->text()))
        return QStringLiteral("%1 shows \"%2\"").arg(e->objectName(), e->text());
    for (auto *g : form.findChildren<QTableWidget *>())
      for (int r = 0; r < g->rowCount(); ++r)
        for (int c = 0; c < g->columnCount(); ++c)
          if (g->item(r, c) && HasNonNumber(g->item(r, c)->text()) && (g->item(r, c)->flags() & Qt::ItemIsEditable) == 0)
            return QStringLiteral("%1 cell %2,%3 shows \"%4\"").arg(g->objectName()).arg(r).arg(c).arg(g->item(r, c)->text());
    for (auto *chart : form.findChildren<QChartView *>())
      for (QAbstractAxis *axis : chart->chart()->axes())
        if (auto *value = qobject_cast<QValueAxis *>(axis);
            value && !(std::isfinite(value->min()) && std::isfinite(value->max())))
          return QStringLiteral("%1 has an axis from %2 to %3").arg(chart->objectName()).arg(value->min()).arg(value->max());
    return CheckWorkspace(form);
  }

  static std::optional<QString> CheckWorkspace(TForm1 &form) {
    const orvika::TWorkspace &ws = form.Workspace();
    const auto within = [](std::int32_t count, std::size_t size) {
      return count >= 0 && static_cast<std::size_t>(count) < std::max<std::size_t>(size, 1);
    };
    if (!within(ws.SoundingCount, ws.SoundingPeriod.size() + (ws.SoundingCount == 0)) ||
        !within(ws.SoundingCount, ws.SoundingRhoApp.size() + (ws.SoundingCount == 0)) ||
        !within(ws.SoundingCount, ws.SoundingError.size() + (ws.SoundingCount == 0)) ||
        !within(ws.SoundingCount, ws.PointIncluded.size() + (ws.SoundingCount == 0)))
      return QStringLiteral("SoundingCount %1 beyond its arrays").arg(ws.SoundingCount);
    // The subset and the model stay those of the last start until the next one, so they
    // may be larger than a sounding loaded since; they must fit their own arrays.
    if (!within(ws.SubsetCount, ws.Period.size() + (ws.SubsetCount == 0)) ||
        !within(ws.SubsetCount, ws.ObsRhoApp.size() + (ws.SubsetCount == 0)))
      return QStringLiteral("SubsetCount %1 beyond its arrays").arg(ws.SubsetCount);
    if (!within(ws.LayerCount, ws.ModelRho.size() + (ws.LayerCount == 0)))
      return QStringLiteral("LayerCount %1 beyond ModelRho").arg(ws.LayerCount);
    // Loading a sounding reuses Depth for its own check; Depth and Thickness belong to
    // the model only while StepReady says so.
    if (ws.StepReady && (!within(ws.LayerCount, ws.Depth.size() + (ws.LayerCount == 0)) ||
                         !within(ws.LayerCount, ws.Thickness.size() + (ws.LayerCount == 0))))
      return QStringLiteral("LayerCount %1 beyond Depth or Thickness").arg(ws.LayerCount);
    const auto *step = form.findChild<QAbstractButton *>(QStringLiteral("Button2"));
    const auto *five = form.findChild<QAbstractButton *>(QStringLiteral("Button8"));
    const bool stepping = (step && step->isEnabled()) || (five && five->isEnabled());
    if (stepping) {
      for (int k = 1; k < ws.LayerCount; ++k)
        if (!(ws.Depth[k - 1] < ws.Depth[k]))
          return QStringLiteral("stepping is on but Depth[%1] = %2 does not lie below Depth[%3] = %4")
              .arg(k).arg(ws.Depth[k]).arg(k - 1).arg(ws.Depth[k - 1]);
    }
    const auto *memo3 = form.findChild<QPlainTextEdit *>(QStringLiteral("Memo3"));
    const QString rms = memo3 ? memo3->toPlainText() : QString();
    const int lines = rms.isEmpty() ? 0 : static_cast<int>(rms.count(u'\n')) + 1;
    if (lines != ws.IterationCount)
      return QStringLiteral("the RMS list has %1 lines after %2 steps").arg(lines).arg(ws.IterationCount);
    return std::nullopt;
  }
};

// Delta debugging: drops chunks, halving their size, while the list still fails.
std::vector<TAction> Shrink(TMonkey &monkey, std::vector<TAction> actions) {
  for (int chunk = static_cast<int>(actions.size()) / 2; chunk >= 1;) {
    bool dropped = false;
    for (int start = 0; start + chunk <= static_cast<int>(actions.size());) {
      std::vector<TAction> shorter(actions.begin(), actions.begin() + start);
      shorter.insert(shorter.end(), actions.begin() + start + chunk, actions.end());
      if (monkey.Run(shorter)) {
        actions = std::move(shorter);
        dropped = true;
      } else {
        start += chunk;
      }
    }
    if (!dropped) chunk /= 2;
  }
  return actions;
}

// Runs one seed; on a failure prints it, shrinks the list and prints the shortest one.
bool RunSeed(TMonkey &monkey, std::uint64_t seed, int length, const std::vector<std::string> &files,
             bool extreme) {
  const std::vector<TAction> actions = Generate(seed, length, static_cast<int>(files.size()), extreme);
  const auto failure = monkey.Run(actions);
  if (!failure) return true;
  std::printf("FAIL seed %llu: after action %d of %d: %s\n", static_cast<unsigned long long>(seed),
              failure->first + 1, length, qPrintable(failure->second));
  std::vector<TAction> failing(actions.begin(), actions.begin() + failure->first + 1);
  const std::vector<TAction> shortest = Shrink(monkey, failing);
  const auto again = monkey.Run(shortest);
  std::printf("  shortest list (%zu actions) fails with: %s\n", shortest.size(),
              again ? qPrintable(again->second) : "(no longer fails)");
  for (std::size_t i = 0; i < shortest.size(); ++i)
    std::printf("  %zu. %s\n", i + 1, qPrintable(Describe(shortest[i], files)));
  std::fflush(stdout);
  return false;
}

}  // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  double seconds = 0;
  std::uint64_t seed = 1;
  int length = 500;
  TFileSet set;
  const QStringList args = app.arguments();
  for (int i = 1; i + 1 < args.size(); i += 2) {
    if (args[i] == "--seconds") seconds = args[i + 1].toDouble();
    else if (args[i] == "--seed") seed = args[i + 1].toULongLong();
    else if (args[i] == "--actions") length = args[i + 1].toInt();
    else if (args[i] == "--files") {
      const QStringList kinds = args[i + 1].split(u',');
      set = {kinds.contains("good"), kinds.contains("bad"), kinds.contains("extreme"), kinds.contains("long")};
    } else {
      std::fprintf(stderr,
                   "usage: monkey_test [--seconds N] [--seed S] [--actions A] [--files good,bad,extreme,long]\n");
      return 2;
    }
  }
  const std::vector<std::string> files = set.Names();
  if (files.empty()) {
    std::fprintf(stderr, "monkey_test: --files names none of good, bad, extreme, long\n");
    return 2;
  }
  QTemporaryDir longDir;
  if (set.Long) {
    QFile file(longDir.filePath(QString::fromLatin1(LongFile)));
    const QByteArray text = LongFileText();
    if (!longDir.isValid() || !file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
      std::fprintf(stderr, "monkey_test: cannot write %s\n", qPrintable(file.fileName()));
      return 2;
    }
  }
  TMonkey monkey(QStringLiteral(ORVIKA_MONKEY_DATA), longDir.path(), files);

  if (seconds <= 0) {
    // The suite's short run: a few fixed seeds.
    bool ok = true;
    for (std::uint64_t s = seed; s < seed + 4; ++s) ok = RunSeed(monkey, s, length, files, set.Extreme) && ok;
    std::printf("%s: 4 seeds from %llu, %d actions each, %lld of %lld run reached their control\n",
                ok ? "PASS" : "FAIL", static_cast<unsigned long long>(seed), length, monkey.Reached,
                monkey.Tried);
    return ok ? 0 : 1;
  }
  const auto begin = std::chrono::steady_clock::now();
  const auto elapsed = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  };
  long long runs = 0;
  long long failures = 0;
  for (std::uint64_t s = seed; elapsed() < seconds; ++s, ++runs)
    if (!RunSeed(monkey, s, length, files, set.Extreme)) ++failures;
  std::printf("long run: %lld seeds from %llu, %lld actions run (%lld reached their control, shrinking "
              "included), %.0f s, %lld failing seeds\n",
              runs, static_cast<unsigned long long>(seed), monkey.Tried, monkey.Reached, elapsed(), failures);
  return failures == 0 ? 0 : 1;
}
