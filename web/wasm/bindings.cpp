// The session as the page's script sees it (embind): a class with methods
// that take and give strings and numbers, and three free functions.
#include <emscripten/bind.h>

#include "web/wasm/session.h"

namespace {

std::string StartWith(orvika::web::TWebSession &s, double initialRho, double rhoMin, double rhoMax, double stepLength) {
  return s.Start({initialRho, rhoMin, rhoMax, stepLength});
}

std::string LoadFileWith(orvika::web::TWebSession &s, const std::string &name, const std::string &bytes,
                         const std::string &mode, double errorFloor, double errorLimit, double staticShift) {
  return s.LoadFile(name, bytes, {mode, errorFloor, errorLimit, staticShift});
}

std::string LoadFileDefault(orvika::web::TWebSession &s, const std::string &name, const std::string &bytes) {
  return s.LoadFile(name, bytes);
}

// Arrays of numbers from the script.
std::string ForwardOf(const emscripten::val &periods, const emscripten::val &rho, const emscripten::val &thickness) {
  return orvika::web::Forward(emscripten::vecFromJSArray<double>(periods), emscripten::vecFromJSArray<double>(rho),
                              emscripten::vecFromJSArray<double>(thickness));
}

}  // namespace

EMSCRIPTEN_BINDINGS(orvika_web) {
  using orvika::web::TWebSession;
  emscripten::function("pageTexts", &orvika::web::PageTexts);
  emscripten::function("sizeRefusal", &orvika::web::SizeRefusal);
  emscripten::function("forward", &ForwardOf);
  emscripten::class_<TWebSession>("Session")
      .constructor<>()
      .function("loadExample", &TWebSession::LoadExample)
      .function("loadFile", &LoadFileDefault)
      .function("loadFileWith", &LoadFileWith)
      .function("start", &StartWith)
      .function("steps", &TWebSession::Steps)
      .function("togglePoint", &TWebSession::TogglePoint)
      .function("state", &TWebSession::State)
      .function("smooth", &TWebSession::Smooth)
      .function("layered", &TWebSession::Layered)
      .function("dataCsv", &TWebSession::DataCsv)
      .function("modelCsv", &TWebSession::ModelCsv)
      .function("rmsCsv", &TWebSession::RmsCsv)
      .function("notedCsv", &TWebSession::NotedCsv);
}
