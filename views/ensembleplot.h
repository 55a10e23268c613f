// A model ensemble drawn for people: the band between the 5th and 95th
// percentile of log10 resistivity and the median against log depth, and
// beside it the histogram of the number of layers. Used for orvika-cli's
// picture and the interpretation window alike.
#pragma once
#include <QWidget>
#include "core/method/ensemble.h"

namespace orvika::views {

class TEnsemblePlot : public QWidget {
 public:
  explicit TEnsemblePlot(QWidget *parent = nullptr);
  // Shows result (kept by the caller while shown); nullptr clears the plot.
  void SetResult(const TEnsembleResult *result);

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  const TEnsembleResult *Result = nullptr;
};

}  // namespace orvika::views
