// Conventions: docs/methods/dplus.md
// The spectral form of a 1-D admittance and the model of thin conducting
// sheets it belongs to (see docs/methods/dplus.md).
#pragma once
#include <complex>
#include <vector>

namespace orvika {

// c(omega) = Constant + sum Weight / (Lambda + i omega); c in m, omega and
// Lambda in rad/s, Weight in m rad/s. Every number is >= 0; Lambda = 0 is the
// term of an insulating basement.
struct TSpectralTerm {
  double Lambda = 0.0;
  double Weight = 0.0;
};
struct TSpectrum {
  double Constant = 0.0;
  std::vector<TSpectralTerm> Terms;  // Lambda ascending
};

std::complex<double> Admittance(const TSpectrum &spectrum, double omega);

// Sheets of conductance (S) at depths (m) in an insulator; below the last
// sheet either an insulator without end or a perfect conductor.
struct TSheet {
  double Depth = 0.0;
  double Conductance = 0.0;
};
struct TSheetModel {
  std::vector<TSheet> Sheets;      // depth ascending
  bool ConductorBelow = false;     // a perfect conductor at ConductorDepth
  double ConductorDepth = 0.0;
};

// The sheets whose admittance is the spectrum's: the Stieltjes continued
// fraction c = z1 + 1 / (i omega mu0 tau1 + 1 / (d2 + 1 / (i omega mu0 tau2 + ...))).
TSheetModel SheetsFromSpectrum(const TSpectrum &spectrum);

}  // namespace orvika
