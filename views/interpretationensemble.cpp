#include "views/interpretationensemble.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>
#include "core/method/doi.h"
#include "core/method/penetration.h"

namespace orvika::views {

namespace {

QString Figure(double v) { return QString::number(v, 'f', 2); }

double Ten(double logValue) { return std::pow(10.0, logValue); }

// A histogram's outline over bins [edges[i], edges[i+1]] as one polyline
// in (value, position) order: up at the first edge, across each bin, down
// at the last.
void Outline(const std::vector<double> &edges, const std::vector<double> &values, std::vector<double> &value,
             std::vector<double> &position) {
  if (edges.size() != values.size() + 1 || values.empty()) return;
  value.push_back(0.0);
  position.push_back(edges.front());
  for (std::size_t i = 0; i < values.size(); ++i) {
    value.insert(value.end(), {values[i], values[i]});
    position.insert(position.end(), {edges[i], edges[i + 1]});
  }
  value.push_back(0.0);
  position.push_back(edges.back());
}

// A filled histogram with its outline; vertical: the bins stand along y.
void AddHistogram(TPlotContent &content, const QString &name, const std::vector<double> &edges,
                  const std::vector<double> &values, bool vertical) {
  std::vector<double> value, position;
  Outline(edges, values, value, position);
  if (value.empty()) return;
  const std::vector<double> zeros(position.size(), 0.0);
  TPlotSeries band{name, EnsembleModelColour(), TSeriesStyle::Band, {}, {}, {}, {}, {}, {}, {}, {}};
  band.X = vertical ? value : position;
  band.Y = vertical ? position : value;
  band.X2 = vertical ? zeros : position;
  band.Y2 = vertical ? position : zeros;
  TPlotSeries line{{}, EnsembleModelColour(), TSeriesStyle::Line, band.X, band.Y, {}, {}, {}, {}, {}, {}};
  content.Series.push_back(std::move(band));
  content.Series.push_back(std::move(line));
}

bool HasModels(const TEnsembleResult *result) { return result && !result->Refusal && result->Samples > 0; }

}  // namespace

QString EnsembleModelName() { return QStringLiteral("Ensemble"); }
QColor EnsembleModelColour() { return QColor(0xE6, 0x7E, 0x22); }

std::int64_t EnsembleIterationsDefault() { return TEnsembleOptions{}.Iterations; }

TEnsembleOptions WindowEnsembleOptions(std::int64_t iterations, int chains, std::uint64_t seed, bool untilConverged) {
  TEnsembleOptions o;
  o.Iterations = iterations;
  o.Chains = chains;
  o.Seed = seed;
  o.UntilConverged = untilConverged;
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  o.Jobs = std::clamp(cores - 1, 1, o.Chains);
  return o;
}

QString EnsembleRunningNote(double fraction, double rhat, std::int64_t rhatIterations) {
  // Whole percents done, as the progress bar counts them.
  QString note =
      QStringLiteral("running: %1 %").arg(static_cast<int>(std::floor(100.0 * std::clamp(fraction, 0.0, 1.0))));
  if (std::isfinite(rhat))
    note += QStringLiteral("; R-hat %1 after %2 iterations").arg(QString::number(rhat, 'f', 3)).arg(rhatIterations);
  return note;
}

TInterpretedModel EnsembleStateModel(TEnsembleState state, double fraction, double rhat, std::int64_t rhatIterations) {
  TInterpretedModel m;
  m.Name = EnsembleModelName();
  m.Colour = EnsembleModelColour();
  switch (state) {
    case TEnsembleState::NotRun: m.OwnFigure = QStringLiteral("not run: press \"Run ensemble\""); break;
    case TEnsembleState::Running: m.OwnFigure = EnsembleRunningNote(fraction, rhat, rhatIterations); break;
    case TEnsembleState::Dropped:
      m.OwnFigure = QStringLiteral("dropped: the included points changed; press \"Run ensemble\" again");
      break;
  }
  return m;
}

std::vector<double> CellEdges(const std::vector<double> &centres) {
  const std::size_t n = centres.size();
  if (n < 2) return {};
  std::vector<double> edges{centres[0] * std::sqrt(centres[0] / centres[1])};
  for (std::size_t c = 1; c < n; ++c) edges.push_back(std::sqrt(centres[c - 1] * centres[c]));
  edges.push_back(centres[n - 1] * std::sqrt(centres[n - 1] / centres[n - 2]));
  return edges;
}

double MedianKeptRms(const TEnsembleResult &result) {
  std::vector<double> kept;
  for (const TEnsembleSamples &chain : result.Kept) kept.insert(kept.end(), chain.Rms.begin(), chain.Rms.end());
  if (kept.empty()) return NAN;
  const auto middle = kept.begin() + static_cast<std::ptrdiff_t>(kept.size() / 2);
  std::nth_element(kept.begin(), middle, kept.end());
  if (kept.size() % 2 == 1) return *middle;
  return 0.5 * (*middle + *std::max_element(kept.begin(), middle));
}

TInterpretedModel EnsembleModel(const TEnsembleResult &result, double penetrationM) {
  TInterpretedModel m;
  // The ensemble's own depth of investigation (where the posterior spread
  // reaches the prior's), else the data's penetration.
  m.DoiM = DoiOrPenetration(DoiEnsemble(result), penetrationM);
  m.Name = EnsembleModelName();
  m.Colour = EnsembleModelColour();
  if (result.Refusal) {
    m.OwnFigure = QString::fromStdString(result.Refusal.Reason);
    return m;
  }
  if (result.Samples == 0) {
    m.OwnFigure = QStringLiteral("stopped before any model was kept (in the burn-in)");
    return m;
  }
  const std::vector<double> edges = CellEdges(result.DepthM);
  const std::size_t cells = result.DepthM.size();
  if (edges.empty() || result.P5.size() != cells || result.P50.size() != cells || result.P95.size() != cells) {
    m.OwnFigure = QStringLiteral("no depth grid");
    return m;
  }
  m.Shape = TModelShape::Band;
  m.BandLine = QStringLiteral("P50");
  m.Depth.push_back(0.0);
  m.Depth.insert(m.Depth.end(), edges.begin() + 1, edges.end() - 1);
  for (std::size_t c = 0; c < cells; ++c) {
    m.RhoLow.push_back(Ten(result.P5[c]));
    m.Rho.push_back(Ten(result.P50[c]));
    m.RhoHigh.push_back(Ten(result.P95[c]));
  }
  const auto likeliest =
      std::max_element(result.LayerCountHistogram.begin(), result.LayerCountHistogram.end()) -
      result.LayerCountHistogram.begin();
  QString note = QStringLiteral("%1 models (%2 chains x %3 iterations): P5-P95, P50; mostly %4 layers")
                     .arg(result.Samples)
                     .arg(result.Chains.size())
                     .arg(result.Iterations)
                     .arg(likeliest + 1);
  const double rms = MedianKeptRms(result);
  if (std::isfinite(rms)) {
    note += QStringLiteral("; median RMS %1").arg(Figure(rms));
    // The table's RMS column: the median of the kept models' misfits (the
    // same error-weighted RMS); no single response, so no rho_a or phase part.
    TMisfit median;
    median.Count = result.DataCount;
    median.Rms = rms;
    median.Chi2 = rms * rms * static_cast<double>(result.DataCount);
    m.Fit = median;
  }
  note += QStringLiteral("; ") + QString::fromStdString(EnsembleConvergenceText(result.Convergence));
  if (result.Cancelled) note += QStringLiteral("; stopped early");
  if (result.PointsWithoutPhase > 0) note += QStringLiteral("; %1 points without phase").arg(result.PointsWithoutPhase);
  m.OwnFigure = note;
  return m;
}

TInterpretedModel RunEnsembleModel(const TMtData &data) {
  // The first round only: a picture is made at once, and its note says
  // whether that round converged.
  TEnsembleOptions options = WindowEnsembleOptions(EnsembleIterationsDefault());
  options.UntilConverged = false;
  return EnsembleModel(RunEnsemble(data, options), PenetrationDepthM(data));
}

TPlotContent InterfacePanel(const TEnsembleResult *result, const std::optional<TPlotAxis> &depth) {
  TPlotContent content;
  content.Title = QStringLiteral("Interface depth");
  const QString xCaption = QStringLiteral("interfaces per model");
  const QString yCaption = QStringLiteral("depth (m)");
  const std::vector<double> edges = HasModels(result) ? CellEdges(result->DepthM) : std::vector<double>{};
  content.Y = depth ? *depth : DecadeAxis({&edges}, yCaption);
  content.Y.Caption = yCaption;
  content.Y.Inverted = true;
  if (edges.empty() || result->InterfaceHistogram.size() + 1 != edges.size()) {
    content.X = ZeroBasedAxis(0.0, xCaption);
    return content;
  }
  const std::vector<double> share = InterfaceProbability(*result);
  content.X = ZeroBasedAxis(*std::max_element(share.begin(), share.end()), xCaption);
  AddHistogram(content, QStringLiteral("interfaces"), edges, share, true);
  return content;
}

TPlotContent LayerCountPanel(const TEnsembleResult *result) {
  TPlotContent content;
  content.Title = QStringLiteral("Number of layers");
  const QString xCaption = QStringLiteral("layers");
  const QString yCaption = QStringLiteral("share of the models");
  if (!HasModels(result) || result->LayerCountHistogram.empty()) {
    content.X = ZeroBasedAxis(0.0, xCaption);
    content.Y = ZeroBasedAxis(0.0, yCaption);
    return content;
  }
  // Up to the largest count any kept model has, one bin per count.
  const auto &counts = result->LayerCountHistogram;
  std::size_t top = counts.size();
  while (top > 1 && counts[top - 1] == 0) --top;
  std::vector<double> share, edges{0.5};
  for (std::size_t k = 0; k < top; ++k) {
    share.push_back(static_cast<double>(counts[k]) / static_cast<double>(result->Samples));
    edges.push_back(static_cast<double>(k) + 1.5);
  }
  content.X = ZeroBasedAxis(edges.back(), xCaption);
  content.X.Step = std::max(1.0, content.X.Step);
  content.Y = ZeroBasedAxis(*std::max_element(share.begin(), share.end()), yCaption);
  AddHistogram(content, QStringLiteral("models"), edges, share, false);
  return content;
}

}  // namespace orvika::views
