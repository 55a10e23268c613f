#include "cli/outputs.h"

#include <QFile>
#include <ostream>
#include "core/base/numtext.h"
#include "core/formats/atomicfile.h"
#include "core/method/texts.h"
#include "views/pictureexport.h"

namespace orvika::cli {

int WriteOutputFile(const std::string &path, const std::string &bytes, std::ostream &err) {
  if (const TRefusal refusal = WriteFileAtomically(path, bytes)) return Fail(err, {ExitPicture, refusal.Reason});
  return ExitOk;
}

// An absent option is no problem either, so an empty result does not mean that a picture was asked
// for.
std::string PicturePathProblem(const TOptions &o, const std::string &pictureOption) {
  const auto it = o.Values.find(pictureOption);
  if (it == o.Values.end()) return {};
  const QString path = QFile::decodeName(QByteArray::fromStdString(it->second));
  if (views::PictureFormatForPath(path)) return {};
  return pictureOption + " " + views::UnknownPictureFormatMessage(path).toStdString();
}

std::string ReadPictureOptions(const TOptions &o, int &scale, const std::string &pictureOption) {
  if (std::string problem = PicturePathProblem(o, pictureOption); !problem.empty()) return problem;
  return ReadPictureScale(o, scale, pictureOption);
}

TPictureCommandOptions SplitPictureCommand(const std::vector<std::string> &args) {
  TPictureCommandOptions c;
  auto o = SplitOptions(args, c.Error);
  // Error already holds the reason, while Options is empty and Scale still 1, so callers must test
  // Error first.
  if (!o) return c;
  c.Options = std::move(*o);
  c.Error = ReadPictureOptions(c.Options, c.Scale);
  return c;
}

void PrintBound(std::ostream &out, const TModelBound &b) {
  out << '\n';
  if (b.Refusal) {
    out << "best possible RMS: " << b.Refusal.Reason << '\n';
    return;
  }
  out << "best possible RMS (rho_a and phase) " << FormatFloat("%.4f", b.BestRms) << '\n';
  out << "model RMS (rho_a and phase) " << FormatFloat("%.4f", b.ModelRms) << '\n';
  out << "model RMS / best RMS " << FormatFloat("%.3f", b.Ratio) << '\n';
  if (b.BestRms > texts::NotOneDimensionalRms) out << texts::NotOneDimensionalText << '\n';
}

}  // namespace orvika::cli
