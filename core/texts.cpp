/*
 * Maps the outcome of a start to its fixed message; Ready, and a value outside the cases, give
 * null, so callers test before printing.
 */
#include "core/texts.h"

namespace orvika::texts {

const char *StartOutcomeText(TStartOutcome outcome) {
  switch (outcome) {
    case TStartOutcome::SubsetTooSmall:
      return SubsetTooSmall;
    case TStartOutcome::NotInvertible:
      return NotInvertible;
    case TStartOutcome::NonPositiveData:
      return NonPositiveData;
    case TStartOutcome::NonPositiveSettings:
      return NonPositiveSettings;
    case TStartOutcome::Ready:
      break;
  }
  return nullptr;
}

}  // namespace orvika::texts
