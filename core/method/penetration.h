// Conventions: docs/methods/niblett-bostick.md
// How deep a sounding's own periods reach: the depth a model is drawn
// full-strength down to when no method has a depth of investigation of its
// own for it, and the section's default depth when no station has one.
#pragma once

namespace orvika {

struct TMtData;

// The Bostick depth sqrt(rho_a T / (2 pi mu0)) of the included point that
// reaches deepest, m (the data given are the included ones, as
// IncludedMtData gives them); NaN with no point of positive period and
// resistivity.
double PenetrationDepthM(const TMtData &included);

// The depth of investigation a view draws with: the method's own when it
// has one (finite and positive), else the data's penetration; NaN when
// neither is known.
double DoiOrPenetration(double methodDoiM, double penetrationM);

}  // namespace orvika
