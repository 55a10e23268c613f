// The forward calculation tool: the layer grid, its two counts, and
// "Calculate", which lists and plots the response of the typed model.
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTableWidget>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>
#include "core/formats/listings.h"
#include "core/base/mathutil.h"
#include "core/base/numtext.h"
#include "core/method/synthetic.h"
#include "views/lclcolors.h"
#include "mainwindow/tachart.h"
#include "mainwindow/unit1.h"
#include "mainwindow/updown.h"

namespace {

constexpr int RhoColumn = 1;
constexpr int ThicknessColumn = 2;

QString CellText(const QTableWidget *grid, int row, int column) {
  const QTableWidgetItem *item = grid->item(row, column);
  return item != nullptr ? item->text() : QString();
}

void SetCellText(QTableWidget *grid, int row, int column, const QString &text) {
  if (QTableWidgetItem *item = grid->item(row, column)) {
    item->setText(text);
  } else {
    grid->setItem(row, column, new QTableWidgetItem(text));
  }
}

// A count box is read-only, so its text is the up-down's position; should
// it ever hold something else, the up-down is the one to believe, as the
// grid and the held texts only have room for its range.
int CountFrom(const QLineEdit *edit, const TUpDown *upDown) {
  const std::optional<std::int32_t> n = orvika::ParseCount(edit->text().trimmed().toStdString());
  if (n && *n >= upDown->Minimum() && *n <= upDown->Maximum()) return *n;
  return upDown->Position();
}

bool HasFocusWithin(const QWidget *widget) {
  const QWidget *focus = QApplication::focusWidget();
  return focus != nullptr && (focus == widget || widget->isAncestorOf(focus));
}

}  // namespace

void TForm1::Button9Click() {
  SetMessage(QStringLiteral(" "));
  const int L = CountFrom(Edit1, UpDown2);
  const int P = CountFrom(Edit2, UpDown3);

  std::vector<std::string> rhoTexts(static_cast<std::size_t>(L) + 1);
  std::vector<std::string> thicknessTexts(static_cast<std::size_t>(L) + 1);
  for (int row = 1; row <= L; ++row) {
    rhoTexts[row] = CellText(StringGrid1, row, RhoColumn).toStdString();
    thicknessTexts[row] = CellText(StringGrid1, row, ThicknessColumn).toStdString();
  }
  const orvika::TForwardModelRead model =
      orvika::ReadForwardModel(rhoTexts, thicknessTexts, L, SeparatorForCore());
  if (model.Refusal) {
    Beep();
    SetMessage(QString::fromStdString(model.Refusal.Reason));
    return;
  }

  SetCellText(StringGrid1, L, ThicknessColumn, QString::fromLatin1(orvika::BottomThicknessText));
  const orvika::TSyntheticSounding result =
      orvika::ComputeSyntheticSounding(model.Rho, model.Thickness, L, P);

  QStringList lines{QString::fromLatin1(orvika::ForwardResultHeader)};
  for (const std::string &line : orvika::ForwardResultLines(result, SeparatorForCore())) {
    lines << QString::fromStdString(line);
  }
  Memo6->setPlainText(lines.join(u'\n'));
  FForwardResult = result;

  // The chart's series comes with the agreement; the tab cannot be reached
  // before it, but a script can still press the button.
  if (ForwardSeries != nullptr) {
    ForwardSeries->Clear();
    for (std::int32_t i = 1; i <= result.Count; ++i) {
      ForwardSeries->AddXY(orvika::Log10(result.Period[i]), orvika::Log10(result.AppRho[i]),
                           QString(), orvika::ToQColor(orvika::clBlack));
    }
  }

  for (int row = 1; row <= L; ++row) {
    FWorkspace.GridRhoText[row] = CellText(StringGrid1, row, RhoColumn).toStdString();
    FWorkspace.GridThicknessText[row] = CellText(StringGrid1, row, ThicknessColumn).toStdString();
  }
}

void TForm1::UpDown2Click() {
  // The arrows leave the focus where it was. A cell typed into just before
  // must reach the held texts before the rows are rebuilt from them, as it
  // would if the click had taken the focus out of the grid.
  if (HasFocusWithin(StringGrid1)) UpDown2->setFocus(Qt::OtherFocusReason);

  const int L = UpDown2->Position();
  Edit1->setText(QString::number(L));
  StringGrid1->setRowCount(L + 1);
  for (int row = 1; row <= L; ++row) {
    SetCellText(StringGrid1, row, RhoColumn, QString::fromStdString(FWorkspace.GridRhoText[row]));
    SetCellText(StringGrid1, row, ThicknessColumn,
                QString::fromStdString(FWorkspace.GridThicknessText[row]));
  }
}

void TForm1::UpDown3Click() { Edit2->setText(QString::number(UpDown3->Position())); }

void TForm1::StringGrid1Exit() {
  const int rows = std::min<int>(StringGrid1->rowCount() - 1, orvika::MaxForwardLayers);
  for (int row = 1; row <= rows; ++row) {
    FWorkspace.GridRhoText[row] = CellText(StringGrid1, row, RhoColumn).toStdString();
    FWorkspace.GridThicknessText[row] = CellText(StringGrid1, row, ThicknessColumn).toStdString();
  }
}
