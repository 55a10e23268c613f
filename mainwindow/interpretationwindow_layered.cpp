// The interpretation window's layered model beyond its row: the tab
// "Layered model" with the layer count (a number, or auto: the least that
// fits), a stop for the fit under way, and the parameter table, a row per
// layer with rho, h, S and T beside their equivalence limits and what the
// data resolve. A check on a layer's rho or h holds it fixed at the value
// shown and fits again in the background, as `orvika-cli layers --fix`
// does; the table shows the last model of the included points, greyed
// while the next is computed, and empties when the points change.
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "core/method/workspace.h"
#include "mainwindow/interpretationwindow.h"
#include "mainwindow/layeredrunner.h"
#include "views/interpretationlayered.h"
#include "views/interpretationlayeredtable.h"
#include "views/interpretationmethods.h"

namespace {

// As small as the other panels of the tab, for a small screen: the table
// scrolls rather than push the plots away.
constexpr QSize LayeredTableMinimum(200, 60);

// Where a cell keeps what it shows, for the checks and for tests: the
// value, its least and its greatest (NaN where there is none).
constexpr int ValueRole = Qt::UserRole;
constexpr int MinRole = Qt::UserRole + 1;
constexpr int MaxRole = Qt::UserRole + 2;

int Column(orvika::views::TLayeredColumn c) { return static_cast<int>(c); }

}  // namespace

QWidget *TInterpretationWindow::BuildLayeredBox(QWidget *parent) {
  namespace v = orvika::views;
  auto *box = new QWidget(parent);
  box->setObjectName(QStringLiteral("InterpretationLayeredBox"));
  auto *layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  auto *row = new QHBoxLayout;
  auto *label = new QLabel(QStringLiteral("Layers"), box);
  FLayeredCount = new QSpinBox(box);
  FLayeredCount->setObjectName(QStringLiteral("LayeredLayers"));
  FLayeredCount->setRange(0, static_cast<int>(orvika::MaxLayeredLayers));
  FLayeredCount->setSpecialValueText(QStringLiteral("auto"));
  FLayeredCount->setValue(static_cast<int>(v::WindowLayeredSettings().Layers));
  FLayeredCount->setToolTip(QStringLiteral("The number of layers, half-space included; auto: the least that fits"));
  label->setBuddy(FLayeredCount);
  FLayeredStop = new QPushButton(QStringLiteral("Stop"), box);
  FLayeredStop->setObjectName(QStringLiteral("LayeredStop"));
  FLayeredStop->setEnabled(false);
  FLayeredStatus = new QLabel(box);
  FLayeredStatus->setObjectName(QStringLiteral("LayeredStatus"));
  row->addWidget(label);
  row->addWidget(FLayeredCount);
  row->addWidget(FLayeredStop);
  row->addWidget(FLayeredStatus, 1);
  layout->addLayout(row);

  FLayeredTable = new QTableWidget(box);
  FLayeredTable->setObjectName(QStringLiteral("LayeredTable"));
  FLayeredTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FLayeredTable->setSelectionMode(QAbstractItemView::NoSelection);
  FLayeredTable->verticalHeader()->hide();
  FLayeredTable->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  FLayeredTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // Every column as wide as its words, scrolling sideways in a narrow tab
  // rather than wrapping "rho and h" into three lines.
  FLayeredTable->setWordWrap(false);
  FLayeredTable->setMinimumSize(LayeredTableMinimum);
  const QStringList header = v::LayeredTableHeader();
  const QStringList tips = v::LayeredTableHeaderTips();
  FLayeredTable->setColumnCount(static_cast<int>(header.size()));
  FLayeredTable->setHorizontalHeaderLabels(header);
  for (int column = 0; column < FLayeredTable->columnCount() && column < tips.size(); ++column)
    FLayeredTable->horizontalHeaderItem(column)->setToolTip(tips[column]);
  layout->addWidget(FLayeredTable, 1);

  connect(FLayeredCount, &QSpinBox::valueChanged, this, &TInterpretationWindow::LayeredCountChanged);
  connect(FLayeredStop, &QPushButton::clicked, this, &TInterpretationWindow::StopLayered);
  connect(FLayeredTable, &QTableWidget::itemChanged, this, &TInterpretationWindow::LayeredCheckChanged);
  return box;
}

orvika::TLayeredSettings TInterpretationWindow::LayeredSettings() const {
  return orvika::views::WindowLayeredSettings(static_cast<std::size_t>(FLayeredCount->value()), FLayeredFixed);
}

void TInterpretationWindow::AskLayered() {
  FLayered->Request(orvika::IncludedMtData(FWorkspace), LayeredSettings());
  ShowModels();
}

void TInterpretationWindow::StopLayered() {
  FLayered->Stop();
  ShowModels();
}

void TInterpretationWindow::LayeredCountChanged(int count) {
  // A smaller model has no place for the values fixed below it.
  FLayeredFixed = orvika::views::FixesFitting(std::move(FLayeredFixed), static_cast<std::size_t>(count));
  AskLayered();
}

void TInterpretationWindow::LayeredCheckChanged(QTableWidgetItem *item) {
  namespace v = orvika::views;
  const int column = item->column();
  if (column != Column(v::TLayeredColumn::Rho) && column != Column(v::TLayeredColumn::Thickness)) return;
  const double value = item->data(ValueRole).toDouble();
  if (!std::isfinite(value)) return;
  const orvika::TLayerQuantity quantity =
      column == Column(v::TLayeredColumn::Rho) ? orvika::TLayerQuantity::Rho : orvika::TLayerQuantity::Thickness;
  const auto layer = static_cast<std::size_t>(item->row());
  const bool checked = item->checkState() == Qt::Checked;
  if (checked == v::IsFixed(FLayeredFixed, quantity, layer)) return;
  FLayeredFixed = checked ? v::WithFix(std::move(FLayeredFixed), {quantity, layer, value})
                          : v::WithoutFix(std::move(FLayeredFixed), quantity, layer);
  AskLayered();
}

// The table as the runner stands: the model of the request standing, else
// the last one of these points, greyed while the next is computed.
void TInterpretationWindow::ShowLayered() {
  namespace v = orvika::views;
  const auto &result = FLayered->Result();
  const bool computing = FLayered->Pending();
  FLayeredStop->setEnabled(computing && FLayered->Running());
  QString status;
  if (computing) status = v::ComputingNote();
  else if (result && result->Cancelled) status = QStringLiteral("stopped");
  else if (result && result->Refusal) status = QString::fromStdString(result->Refusal.Reason);
  FLayeredStatus->setText(status);
  FLayeredStatus->setToolTip(status);

  const QSignalBlocker quiet(FLayeredTable);
  if (result && !result->Cancelled && !result->Refusal) {
    FLayeredTablePoints = FLayered->ResultData();
    const std::vector<v::TLayeredTableRow> rows = v::LayeredTableRows(*result);
    FLayeredTable->setRowCount(static_cast<int>(rows.size()));
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
      const v::TLayeredTableRow &r = rows[static_cast<std::size_t>(row)];
      for (int column = 0; column < static_cast<int>(r.Cells.size()); ++column) {
        const v::TLayeredCell &cell = r.Cells[static_cast<std::size_t>(column)];
        auto *item = new QTableWidgetItem(cell.Text);
        item->setData(ValueRole, cell.Value);
        item->setData(MinRole, cell.Limits.Min);
        item->setData(MaxRole, cell.Limits.Max);
        item->setToolTip(cell.Text);
        const bool rho = column == Column(v::TLayeredColumn::Rho);
        const bool h = column == Column(v::TLayeredColumn::Thickness) && !r.HalfSpace;
        // A table item is checkable unless told otherwise.
        item->setFlags(rho || h ? item->flags() | Qt::ItemIsUserCheckable : item->flags() & ~Qt::ItemIsUserCheckable);
        if (rho || h) {
          item->setToolTip(cell.Text + QStringLiteral("; check to hold it fixed at ") +
                           QString::number(cell.Value, 'g', 17));
        }
        FLayeredTable->setItem(row, column, item);
      }
    }
  } else if (!FLayeredTablePoints ||
             !orvika::SamePoints(*FLayeredTablePoints, orvika::IncludedMtData(FWorkspace))) {
    // A model of other points says nothing of these.
    FLayeredTablePoints.reset();
    FLayeredTable->setRowCount(0);
  }
  // The checks say what the next fit holds: after a stop, the model shown
  // may be one before the last check.
  for (int row = 0; row < FLayeredTable->rowCount(); ++row)
    for (const orvika::TLayerQuantity q : {orvika::TLayerQuantity::Rho, orvika::TLayerQuantity::Thickness}) {
      QTableWidgetItem *item = FLayeredTable->item(
          row, Column(q == orvika::TLayerQuantity::Rho ? v::TLayeredColumn::Rho : v::TLayeredColumn::Thickness));
      if (item && (item->flags() & Qt::ItemIsUserCheckable))
        item->setCheckState(v::IsFixed(FLayeredFixed, q, static_cast<std::size_t>(row)) ? Qt::Checked : Qt::Unchecked);
    }
  FLayeredTable->setEnabled(!computing);
}
