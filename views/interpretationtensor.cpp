#include "views/interpretationtensor.h"

#include <QStringLiteral>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace orvika::views {

namespace {

const QString PeriodCaption = QStringLiteral("period (s)");
constexpr double StrikeAxisMax = 90.0;  // strikes are modulo 90
constexpr double StrikeGridStep = 15.0;
constexpr TVerdict Verdicts[] = {TVerdict::OneD, TVerdict::TwoD, TVerdict::ThreeD, TVerdict::Undefined};

// One period's value of the column of that key, as orvika-cli tensor names it.
TValueErr Column(const std::vector<TTensorColumn> &columns, const char *key) {
  for (const TTensorColumn &c : columns)
    if (std::strcmp(c.Key, key) == 0) return c.Value;
  return {};
}

struct TQuantity {
  const char *Key;
  std::vector<double> Period, Value, Err;
  std::vector<TVerdict> Verdict;
};

// The largest |value| + error: how far the axis must reach.
double Reach(const TQuantity &q) {
  double reach = 0.0;
  for (std::size_t i = 0; i < q.Value.size(); ++i)
    reach = std::max(reach, std::fabs(q.Value[i]) + (std::isfinite(q.Err[i]) ? q.Err[i] : 0.0));
  return reach;
}

// The quantity's points, one series per verdict (its colour), error bars
// where the error is known.
void AddVerdictSeries(TPlotContent &content, const TQuantity &q) {
  for (TVerdict verdict : Verdicts) {
    TPlotSeries s;
    s.Name = VerdictSeriesName(verdict);
    s.Colour = VerdictColour(verdict);
    for (std::size_t i = 0; i < q.Value.size(); ++i) {
      if (q.Verdict[i] != verdict) continue;
      s.X.push_back(q.Period[i]);
      s.Y.push_back(q.Value[i]);
      const bool known = std::isfinite(q.Err[i]);
      s.Low.push_back(known ? q.Value[i] - q.Err[i] : q.Value[i]);
      s.High.push_back(known ? q.Value[i] + q.Err[i] : q.Value[i]);
    }
    if (!s.X.empty()) content.Series.push_back(std::move(s));
  }
}

// Horizontal lines across the period axis at each level (a break between them).
TPlotSeries LevelLines(const QString &name, const TPlotAxis &x, const std::vector<double> &levels) {
  TPlotSeries s;
  s.Name = name;
  s.Colour = QColor(110, 110, 110);
  s.Style = TSeriesStyle::Line;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    if (i) {
      s.X.push_back(x.Min);
      s.Y.push_back(std::numeric_limits<double>::quiet_NaN());
    }
    s.X.insert(s.X.end(), {x.Min, x.Max});
    s.Y.insert(s.Y.end(), {levels[i], levels[i]});
  }
  return s;
}

TPlotContent QuantityPanel(const QString &title, const TQuantity &q, const TPlotAxis &x, TPlotAxis y) {
  TPlotContent content;
  content.Title = title;
  content.X = x;
  content.Y = std::move(y);
  AddVerdictSeries(content, q);
  return content;
}

}  // namespace

QColor VerdictColour(TVerdict verdict) {
  switch (verdict) {
    case TVerdict::OneD: return {0, 140, 60};
    case TVerdict::TwoD: return {230, 130, 0};
    case TVerdict::ThreeD: return {200, 0, 0};
    case TVerdict::Undefined: break;
  }
  return {150, 150, 150};
}

QString VerdictSeriesName(TVerdict verdict) {
  return verdict == TVerdict::Undefined ? QStringLiteral("no verdict") : QString::fromLatin1(VerdictName(verdict));
}

QString NoTensorText() {
  return QStringLiteral("No impedance tensor: a sounding file or the example holds one curve, not the tensor.");
}

QString NoTensorAnalysisText(const TStationTensor &tensor) {
  return QStringLiteral("No tensor analysis of this file: %1.").arg(QString::fromStdString(tensor.Refusal.Reason));
}

QString DimensionalitySummaryText(const TTfDimensionality &d) {
  const QString strike =
      std::isfinite(d.StrikeDeg)
          ? QStringLiteral("Strike %1 or %2 deg from north (concentration %3)")
                .arg(d.StrikeDeg, 0, 'f', 1)
                .arg(d.StrikeDeg + StrikeAxisMax, 0, 'f', 1)
                .arg(d.StrikeConcentration, 0, 'f', 2)
          : QStringLiteral("No strike (every period 1-D)");
  const QString share = std::isfinite(d.OneDShare()) ? QString::number(100.0 * d.OneDShare(), 'f', 0) : QStringLiteral("-");
  const char *worst = VerdictName(d.Worst);
  return QStringLiteral("%1; %2 of %3 periods 1-D (%4 %), worst %5")
      .arg(strike)
      .arg(d.OneDCount)
      .arg(d.VerdictCount)
      .arg(share)
      .arg(*worst ? QString::fromLatin1(worst) : QStringLiteral("none"));
}

QString DimensionalityTip(const TTensorOptions &options) {
  return QStringLiteral("Each period coloured by its verdict: green 1-D, orange 2-D, red 3-D, grey none. "
                        "The grey lines are the limits of the rule: %1. Strikes are from north, modulo 90 deg.")
      .arg(QString::fromStdString(VerdictRuleText(options)));
}

TDimensionalityView DimensionalityView(const std::optional<TStationTensor> &tensor, const TTensorOptions &options) {
  TDimensionalityView view;
  if (!tensor) {
    view.Summary = NoTensorText();
    return view;
  }
  if (tensor->Refusal) {
    view.Summary = NoTensorAnalysisText(*tensor);
    return view;
  }
  const TTensorAnalysis &a = tensor->Analysis;
  const double frame = tensor->Station.FrameDeg;
  TQuantity beta{"beta_deg", {}, {}, {}, {}}, ellipticity{"ellipticity", {}, {}, {}, {}},
      strike{"strike_deg", {}, {}, {}, {}};
  std::vector<double> periods;
  for (const TTensorPeriod &p : a.Periods) {
    if (!p.HasZ) continue;  // a tipper alone has none of these
    periods.push_back(p.Period);
    const std::vector<TTensorColumn> columns = TensorColumns(p, frame);
    for (TQuantity *q : {&beta, &ellipticity, &strike}) {
      const TValueErr v = Column(columns, q->Key);
      if (!std::isfinite(v.Value)) continue;
      q->Period.push_back(p.Period);
      q->Value.push_back(v.Value);
      q->Err.push_back(v.Err);
      q->Verdict.push_back(p.Verdict);
    }
  }
  if (periods.empty()) {
    view.Summary = NoTensorAnalysisText({Refuse("it holds no full tensor"), {}, {}});
    return view;
  }
  view.HasTensor = true;
  const TPlotAxis x = DecadeAxis({&periods}, PeriodCaption);

  TPlotAxis betaAxis = ZeroBasedAxis(std::max(Reach(beta), 2.0 * options.BetaLimitDeg), QStringLiteral("beta (deg)"));
  betaAxis.Min = -betaAxis.Max;
  view.Skew = QuantityPanel(QStringLiteral("Skew beta"), beta, x, betaAxis);
  view.Skew.Series.insert(view.Skew.Series.begin(),
                          LevelLines(QStringLiteral("beta limit"), x, {options.BetaLimitDeg, -options.BetaLimitDeg}));

  view.Ellipticity =
      QuantityPanel(QStringLiteral("Ellipticity"), ellipticity, x,
                    ZeroBasedAxis(std::max(Reach(ellipticity), 2.0 * options.EllipticityLimit), QStringLiteral("ellipticity")));
  view.Ellipticity.Series.insert(view.Ellipticity.Series.begin(),
                                 LevelLines(QStringLiteral("ellipticity limit"), x, {options.EllipticityLimit}));

  view.Strike = QuantityPanel(QStringLiteral("Strike"), strike, x,
                              {0.0, StrikeAxisMax, false, false, QStringLiteral("strike (deg)"), StrikeGridStep});
  const TTfDimensionality summary = DimensionalitySummary(a, frame);
  if (std::isfinite(summary.StrikeDeg))
    view.Strike.Series.insert(view.Strike.Series.begin(),
                              LevelLines(QStringLiteral("station strike"), x, {summary.StrikeDeg}));
  view.Summary = DimensionalitySummaryText(summary);
  return view;
}

}  // namespace orvika::views
