#include "core/batch/survey.h"

namespace orvika {

TStationResult RefusedStation(const TStationInput &station, std::string reason) {
  TStationResult r;
  r.Name = station.Name;
  r.File = station.Path;
  r.Refusal = Refuse(std::move(reason));
  return r;
}

}  // namespace orvika
