#include "views/savefile.h"

#include <QBuffer>
#include <QFile>

#include "core/formats/atomicfile.h"

namespace orvika::views {

QString SaveFileAtomically(const QString &path, const TContentWriter &write) {
  // The content is made in memory first: content that cannot be made
  // changes nothing on the disk.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  const QString problem = write(buffer);
  if (!problem.isEmpty()) return QStringLiteral("Cannot save %1: %2").arg(path, problem);
  return SaveFileAtomically(path, bytes);
}

QString SaveFileAtomically(const QString &path, const QByteArray &bytes) {
  const TRefusal error = WriteFileAtomically(QFile::encodeName(path).toStdString(),
                                                std::string_view(bytes.constData(), bytes.size()));
  // The path comes back as the file-name bytes it was given in.
  return error ? QFile::decodeName(QByteArray::fromStdString(error.Reason)) : QString();
}

std::string SaveFileAtomically(const std::string &path, const std::string &bytes) {
  return WriteFileAtomically(path, bytes).Reason;
}

}  // namespace orvika::views
