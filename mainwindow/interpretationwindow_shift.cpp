// The interpretation window's "Static shift" tab: a factor by hand on the
// included points' rho_a, the smooth model of the shifted points computed
// in the background beside the unshifted one, and the modes' estimate of
// the loaded file offered beside the field. The teaching window's data stay
// as they are: the factor is this window's alone.
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

#include "core/method/texts.h"
#include "core/method/workspace.h"
#include "mainwindow/interpretationwindow.h"
#include "mainwindow/methodsrunner.h"
#include "views/interpretationshift.h"

namespace {

// A factor is a ratio: its arrows step by a constant ratio, so that 0.1 and
// 10 are as many steps from 1.
class TLogSpinBox : public QDoubleSpinBox {
 public:
  using QDoubleSpinBox::QDoubleSpinBox;
  void stepBy(int steps) override {
    const double step = std::pow(10.0, 1.0 / orvika::views::ShiftFieldStepsPerDecade);
    // Rounded to the field's figures, so that ten steps up from 1 give 10 exactly.
    const double next = value() * std::pow(step, steps);
    setValue(std::pow(10.0, std::round(std::log10(next) * orvika::views::ShiftFieldStepsPerDecade) /
                                orvika::views::ShiftFieldStepsPerDecade));
  }
};

}  // namespace

QWidget *TInterpretationWindow::BuildShiftBox(QWidget *parent) {
  namespace v = orvika::views;
  auto *box = new QWidget(parent);
  box->setObjectName(QStringLiteral("InterpretationShiftBox"));
  // The panel at the left, the field and the words at the right: the tab
  // is low, and its sentences need the lines more than the panel needs the width.
  auto *outer = new QHBoxLayout(box);
  outer->setContentsMargins(0, 0, 0, 0);
  // The words scroll rather than raise the tab's least height: a low
  // window keeps its plots.
  auto *words = new QScrollArea(box);
  words->setObjectName(QStringLiteral("StaticShiftWords"));
  words->setFrameShape(QFrame::NoFrame);
  words->setWidgetResizable(true);
  words->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto *column = new QWidget(words);
  auto *layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  words->setWidget(column);
  FShiftPanel = new TInterpretationPanel(QStringLiteral("InterpretationShiftPanel"), 1.0, box);
  FShiftPanel->setMinimumSize(1, 80);  // as low as the search panel
  FShiftPanel->setToolTip(QStringLiteral("The smooth model of the points as read (purple) and of their rho_a times "
                                         "the factor (light purple): the same curve, its depths times sqrt(F)"));
  outer->addWidget(FShiftPanel, 2);
  outer->addWidget(words, 3);

  auto *row = new QHBoxLayout;
  auto *label = new QLabel(QStringLiteral("rho_a times:"), column);
  FShiftFactor = new TLogSpinBox(column);
  FShiftFactor->setObjectName(QStringLiteral("StaticShiftFactor"));
  FShiftFactor->setRange(v::ShiftFieldMin, v::ShiftFieldMax);
  FShiftFactor->setDecimals(3);
  FShiftFactor->setValue(1.0);
  FShiftFactor->setKeyboardTracking(false);  // one run for a typed number, not one a digit
  FShiftFactor->setToolTip(QStringLiteral("The static factor F on the included points' rho_a, the phase untouched "
                                          "(as orvika-cli --static-shift F); the arrows step a tenth of a decade"));
  label->setBuddy(FShiftFactor);
  FShiftUseEstimate = new QPushButton(QStringLiteral("Use the modes' estimate"), column);
  FShiftUseEstimate->setAutoDefault(false);
  FShiftUseEstimate->setObjectName(QStringLiteral("StaticShiftUseEstimate"));
  row->addWidget(label);
  row->addWidget(FShiftFactor);
  row->addStretch(1);
  layout->addLayout(row);
  // Its own line: the column stays as narrow as the field's row.
  layout->addWidget(FShiftUseEstimate, 0, Qt::AlignLeft);

  FShiftEstimate = new QLabel(column);
  FShiftEstimate->setObjectName(QStringLiteral("StaticShiftEstimate"));
  FShiftEstimate->setWordWrap(true);
  FShiftComparison = new QLabel(column);
  FShiftComparison->setObjectName(QStringLiteral("StaticShiftComparison"));
  FShiftComparison->setWordWrap(true);
  auto *why = new QLabel(QString::fromUtf8(orvika::texts::StaticShiftInvarianceText) + QLatin1Char('.'), column);
  why->setObjectName(QStringLiteral("StaticShiftWhy"));
  why->setWordWrap(true);
  layout->addWidget(FShiftComparison);
  layout->addWidget(why);
  layout->addWidget(FShiftEstimate);
  layout->addStretch(1);

  connect(FShiftFactor, &QDoubleSpinBox::valueChanged, this, [this] {
    RequestShifted();
    ShowModels();
  });
  connect(FShiftUseEstimate, &QPushButton::clicked, this, [this] {
    if (FModeShiftFactor) FShiftFactor->setValue(*FModeShiftFactor);
  });
  SetModeShift(std::nullopt, orvika::TTfMode::Xy);
  return box;
}

void TInterpretationWindow::SetModeShift(std::optional<orvika::TModeShift> estimate, orvika::TTfMode mode) {
  const orvika::views::TShiftOffer offer = orvika::views::ModeShiftOffer(estimate, mode);
  FModeShiftFactor = offer.Factor;
  FShiftEstimate->setText(offer.Text);
  FShiftUseEstimate->setEnabled(offer.Factor.has_value());
  FShiftUseEstimate->setToolTip(offer.Factor ? QStringLiteral("Sets the factor to %1").arg(*offer.Factor, 0, 'g', 4)
                                             : offer.Text);
}

double TInterpretationWindow::StaticShift() const { return FShiftFactor->value(); }

bool TInterpretationWindow::ShiftComputing() const { return StaticShift() != 1.0 && !FShiftRunner->Results(); }

void TInterpretationWindow::RequestShifted() {
  // Factor 1 is the unshifted model itself: nothing to run (and a run
  // under way for an older factor ends unseen).
  const double factor = StaticShift();
  if (factor == 1.0) return;
  FShiftRunner->Request(orvika::views::ShiftedData(orvika::IncludedMtData(FWorkspace), factor));
}

std::optional<orvika::views::TInterpretedModel> TInterpretationWindow::ShiftedRow() const {
  namespace v = orvika::views;
  const double factor = StaticShift();
  if (factor == 1.0) return std::nullopt;
  if (const auto &results = FShiftRunner->Results()) return v::ShiftedSmoothModel(*results, factor);
  return v::PendingModel(v::ShiftedSmoothModelName(factor), v::ShiftedSmoothModelColour());
}

void TInterpretationWindow::ShowShift() {
  namespace v = orvika::views;
  const auto &results = FRunner->Results();
  const v::TInterpretedModel unshifted =
      results ? v::SmoothModel(*results) : v::PendingModel(v::SmoothModelName(), v::SmoothModelColour());
  const std::optional<v::TInterpretedModel> shifted = ShiftedRow();
  FShiftPanel->SetContent(v::ShiftPanel(unshifted, shifted));
  FShiftComparison->setText(v::ShiftComparison(unshifted, shifted, StaticShift()));
}
