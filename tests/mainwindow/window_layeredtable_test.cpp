// The interpretation window's layered parameter table: per layer rho, h, S
// and T with their equivalence limits and what is resolved, the very
// numbers `orvika-cli layers --json` gives for the same file and settings;
// the layer count and a check on a value fit again in the background and
// the table follows; a stop, a change of the points and closing the window
// during such a fit leave it sound.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSemaphore>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>
#include <cmath>
#include <memory>
#include <sstream>
#include "cli/cli.h"
#include "core/base/numtext.h"
#include "core/method/mtdata.h"
#include "mainwindow/backgroundrun.h"
#include "mainwindow/interpretationwindow.h"
#include "mainwindow/unit1.h"
#include "mainwindow/updown.h"
#include "tests/mainwindow/window_testing.h"

namespace {

const QString LayeredName = QStringLiteral("Layered model");

// Where a cell of the table keeps its value and limits (documented with
// the table's object names).
constexpr int ValueRole = Qt::UserRole;
constexpr int MinRole = Qt::UserRole + 1;
constexpr int MaxRole = Qt::UserRole + 2;
enum Column { LayerColumn, ResolvedColumn, RhoColumn, HColumn, SColumn, TColumn };

QJsonObject CliLayers(const QString &path, const std::vector<std::string> &options) {
  std::vector<std::string> args{"layers", path.toStdString(), "--json"};
  args.insert(args.end(), options.begin(), options.end());
  std::ostringstream out, err;
  const int code = orvika::cli::Run(args, out, err);
  if (code != 0) qWarning("orvika-cli layers: %s", err.str().c_str());
  return QJsonDocument::fromJson(QByteArray::fromStdString(out.str())).object();
}

bool Near(double a, double b) { return std::abs(a - b) <= 1e-12 * std::max(std::abs(a), std::abs(b)); }

QString Mismatch(int layer, const char *what, double table, double json) {
  return QStringLiteral("layer %1 %2: table %3, JSON %4")
      .arg(layer + 1)
      .arg(QLatin1String(what))
      .arg(table, 0, 'g', 17)
      .arg(json, 0, 'g', 17);
}

// Every number of the table against the document's, "" when all agree.
QString TableAgainstJson(QTableWidget *table, const QJsonObject &json) {
  const QJsonArray layers = json.value(QStringLiteral("layers")).toArray();
  if (layers.isEmpty()) return QStringLiteral("no layers in the JSON");
  if (table->rowCount() != layers.size())
    return QStringLiteral("%1 rows for %2 layers").arg(table->rowCount()).arg(layers.size());
  struct TQuantity {
    int Column;
    const char *Value, *Min, *Max;
  };
  const TQuantity quantities[] = {
      {RhoColumn, "resistivity_ohm_m", "rho_min_ohm_m", "rho_max_ohm_m"},
      {HColumn, "thickness_m", "h_min_m", "h_max_m"},
      {SColumn, "conductance_S", "conductance_min_S", "conductance_max_S"},
      {TColumn, "resistance_ohm_m2", "resistance_min_ohm_m2", "resistance_max_ohm_m2"},
  };
  for (int k = 0; k < table->rowCount(); ++k) {
    const QJsonObject layer = layers[k].toObject();
    const bool half = k + 1 == table->rowCount();
    for (const TQuantity &q : quantities) {
      QTableWidgetItem *item = table->item(k, q.Column);
      if (!item) return QStringLiteral("no cell");
      if (half && q.Column != RhoColumn) {
        if (!layer.value(QLatin1String(q.Value)).isNull() || std::isfinite(item->data(ValueRole).toDouble()))
          return Mismatch(k, q.Value, item->data(ValueRole).toDouble(), NAN);
        continue;
      }
      const std::pair<int, const char *> parts[] = {{ValueRole, q.Value}, {MinRole, q.Min}, {MaxRole, q.Max}};
      for (const auto &[role, name] : parts) {
        const double shown = item->data(role).toDouble(), expected = layer.value(QLatin1String(name)).toDouble(NAN);
        if (!Near(shown, expected)) return Mismatch(k, name, shown, expected);
      }
    }
    const QString resolved = table->item(k, ResolvedColumn)->text();
    if (!half && !resolved.startsWith(layer.value(QStringLiteral("resolved")).toString()))
      return QStringLiteral("layer %1 resolved: table %2, JSON %3")
          .arg(k + 1)
          .arg(resolved, layer.value(QStringLiteral("resolved")).toString());
  }
  return {};
}

const orvika::views::TInterpretedModel *LayeredRow(TInterpretationWindow *w) {
  for (const auto &m : w->Models())
    if (m.Name == LayeredName) return &m;
  return nullptr;
}

// The user's click on a check box of the table.
void ToggleCheck(QTableWidget *table, int row, int column) {
  QTableWidgetItem *item = table->item(row, column);
  QVERIFY(item && (item->flags() & Qt::ItemIsUserCheckable));
  item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

}  // namespace

class WindowLayeredTableTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<TForm1> form;
  std::unique_ptr<QTemporaryDir> dir;
  QString path;

  // The window opened on the file, its first fit come.
  void OpenFitted(TInterpretationWindow *&w) {
    ChooseFile(form.get(), path);
    Invoke(form.get(), "OpenInterpretationWindow");
    w = form->InterpretationWindow();
    ORVIKA_TRY_VERIFY(!w->LayeredComputing());
  }
  void SwitchPoint(int position) {
    Find<TUpDown>(form.get(), "UpDown1")->SetPosition(position);
    Invoke(form.get(), "Button5Click");
  }

 private slots:
  void initTestCase() {
    UsePrivateSettings(QStringLiteral("window_layeredtable_test"));
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    path = WriteFile(dir->filePath(QStringLiteral("three.txt")), ThreeLayerEarthFile());
  }
  void init() { OpenWindow(form, true); }
  void cleanup() { CloseWindow(form); }

  // Auto finds the three layers; every value and limit is the CLI's.
  void showsTheNumbersOfTheCommandLine() {
    TInterpretationWindow *w = nullptr;
    OpenFitted(w);
    QVERIFY(!QTest::currentTestFailed());
    auto *table = Find<QTableWidget>(w, "LayeredTable");
    QCOMPARE(Find<QSpinBox>(w, "LayeredLayers")->text(), QStringLiteral("auto"));
    QCOMPARE(table->rowCount(), 3);
    QVERIFY(table->isEnabled());
    const QString mismatch = TableAgainstJson(table, CliLayers(path, {}));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    // The conductor's cell shows its value inside its limits.
    const QString conductor = table->item(1, RhoColumn)->text();
    QVERIFY2(conductor.contains(QStringLiteral("..")), qPrintable(conductor));
    QCOMPARE(table->item(2, HColumn)->text(), QStringLiteral("half-space"));
    QVERIFY(!(table->item(2, HColumn)->flags() & Qt::ItemIsUserCheckable));

    // A look at it: the tab with the table, the plots and the rows.
    auto *tabs = Find<QTabWidget>(w, "InterpretationTabs");
    tabs->setCurrentWidget(Find<QWidget>(w, "InterpretationLayeredBox"));
    const QString shot = qEnvironmentVariable("ORVIKA_LAYERED_SCREENSHOT");
    if (!shot.isEmpty()) {
      w->resize(1229, 691);  // 90 % of a laptop's screen
      QVERIFY(w->grab().save(shot));
    }
  }

  // A count and a fixed value each fit again; the table follows, and
  // matches the CLI asked the same.
  void theCountAndAFixedValueFitAgain() {
    TInterpretationWindow *w = nullptr;
    OpenFitted(w);
    QVERIFY(!QTest::currentTestFailed());
    auto *table = Find<QTableWidget>(w, "LayeredTable");
    auto *count = Find<QSpinBox>(w, "LayeredLayers");
    count->setValue(2);
    QVERIFY(w->LayeredComputing());
    QVERIFY(!table->isEnabled());  // the old model, greyed
    ORVIKA_TRY_VERIFY(!w->LayeredComputing());
    QCOMPARE(table->rowCount(), 2);
    QString mismatch = TableAgainstJson(table, CliLayers(path, {"--layers", "2"}));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));

    count->setValue(3);
    ORVIKA_TRY_VERIFY(!w->LayeredComputing());
    QCOMPARE(table->rowCount(), 3);
    // Hold the conductor's resistivity: the check takes the value shown.
    const double rho2 = table->item(1, RhoColumn)->data(ValueRole).toDouble();
    ToggleCheck(table, 1, RhoColumn);
    QVERIFY(w->LayeredComputing());
    ORVIKA_TRY_VERIFY(!w->LayeredComputing());
    QCOMPARE(table->item(1, RhoColumn)->checkState(), Qt::Checked);
    QCOMPARE(table->item(1, RhoColumn)->data(ValueRole).toDouble(), rho2);
    QVERIFY2(table->item(1, ResolvedColumn)->text().endsWith(QStringLiteral("fixed: rho")),
             qPrintable(table->item(1, ResolvedColumn)->text()));
    mismatch = TableAgainstJson(
        table, CliLayers(path, {"--layers", "3", "--fix", "rho2=" + orvika::RoundTripNumber(rho2)}));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));

    // Layer 2's thickness too; then two layers have no place for it (layer
    // 2 is their half-space), and it goes while the resistivity stays.
    const double h2 = table->item(1, HColumn)->data(ValueRole).toDouble();
    ToggleCheck(table, 1, HColumn);
    ORVIKA_TRY_VERIFY(!w->LayeredComputing());
    QCOMPARE(table->item(1, HColumn)->data(ValueRole).toDouble(), h2);
    QVERIFY2(table->item(1, ResolvedColumn)->text().endsWith(QStringLiteral("fixed: rho, h")),
             qPrintable(table->item(1, ResolvedColumn)->text()));
    count->setValue(2);
    ORVIKA_TRY_VERIFY(!w->LayeredComputing());
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->item(1, RhoColumn)->checkState(), Qt::Checked);
    mismatch = TableAgainstJson(
        table, CliLayers(path, {"--layers", "2", "--fix", "rho2=" + orvika::RoundTripNumber(rho2)}));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));

    // Freed, the fit is the free one again.
    ToggleCheck(table, 1, RhoColumn);
    ORVIKA_TRY_VERIFY(!w->LayeredComputing());
    QCOMPARE(table->item(1, RhoColumn)->checkState(), Qt::Unchecked);
    mismatch = TableAgainstJson(table, CliLayers(path, {"--layers", "2"}));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
  }

  // "Stop" ends a fit and keeps the table of the model before; other
  // points drop a fit under way and empty the table until theirs comes,
  // with the fixed value kept.
  void aFitIsStoppedOrDroppedWithThePoints() {
    TInterpretationWindow *w = nullptr;
    OpenFitted(w);
    QVERIFY(!QTest::currentTestFailed());
    auto *table = Find<QTableWidget>(w, "LayeredTable");
    auto *stop = Find<QPushButton>(w, "LayeredStop");
    QVERIFY(!stop->isEnabled());
    const QString before = table->item(1, RhoColumn)->text();
    {
      // The fit waits behind a task that holds the only thread of the pool,
      // so the stop comes before it starts, however quick the machine.
      QThreadPool *pool = BackgroundPool();
      const int threads = pool->maxThreadCount();
      pool->setMaxThreadCount(1);
      QSemaphore hold;
      pool->start([&hold] { hold.acquire(); });
      ToggleCheck(table, 1, RhoColumn);
      QVERIFY(stop->isEnabled());
      QTest::mouseClick(stop, Qt::LeftButton);
      hold.release();
      ORVIKA_TRY_VERIFY(!w->LayeredComputing());
      pool->setMaxThreadCount(threads);
    }
    QCOMPARE(LayeredRow(w)->OwnFigure, QStringLiteral("stopped"));
    QCOMPARE(Find<QLabel>(w, "LayeredStatus")->text(), QStringLiteral("stopped"));
    // The model before, and the check that asked for the next one.
    QCOMPARE(table->item(1, RhoColumn)->text(), before);
    QVERIFY(table->isEnabled());
    QCOMPARE(table->item(1, RhoColumn)->checkState(), Qt::Checked);
    QVERIFY(!stop->isEnabled());

    // Free it again, and switch a point off during that fit.
    ToggleCheck(table, 1, RhoColumn);
    QVERIFY(w->LayeredComputing());
    SwitchPoint(3);
    QCOMPARE(table->rowCount(), 0);
    ORVIKA_TRY_VERIFY(!w->LayeredComputing());
    QCOMPARE(LayeredRow(w)->Fit->RhoCount, orvika::IncludedMtData(form->Workspace()).Size());
    QVERIFY(table->rowCount() > 0);
    QVERIFY(table->isEnabled());
  }

  // Closing the window during a fit asked from the table leaves no worker
  // and nothing waiting; closing the program during one returns.
  void closingDuringARefitNeitherCrashesNorHangs() {
    TInterpretationWindow *w = nullptr;
    OpenFitted(w);
    QVERIFY(!QTest::currentTestFailed());
    auto *table = Find<QTableWidget>(w, "LayeredTable");
    ToggleCheck(table, 0, HColumn);
    QVERIFY(w->LayeredComputing());
    w->close();
    ORVIKA_TRY_VERIFY(NoComputationLeft(w));
    // Opened again, it fits what it was asked, the thickness held.
    Invoke(form.get(), "OpenInterpretationWindow");
    ORVIKA_TRY_VERIFY(!w->LayeredComputing());
    QCOMPARE(table->item(0, HColumn)->checkState(), Qt::Checked);

    Find<QSpinBox>(w, "LayeredLayers")->setValue(4);
    QVERIFY(w->LayeredComputing());
    CloseWindow(form);  // destroys both windows with the fit under way
    ORVIKA_TRY_COMPARE(BackgroundPool()->activeThreadCount(), 0);
    OpenWindow(form, true);
  }
};

QTEST_MAIN(WindowLayeredTableTest)
#include "window_layeredtable_test.moc"
