#include "views/savefile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace orvika::views {

namespace {

QString Failure(const QString &path, const QString &reason) {
  return QStringLiteral("Cannot save %1: %2").arg(QDir::toNativeSeparators(path), reason);
}

}  // namespace

QString SaveFileAtomically(const QString &path, const TContentWriter &write) {
  if (path.isEmpty()) return Failure(path, QStringLiteral("no file name given"));
  const QFileInfo target(path);
  // Said plainly here: the rename would otherwise fail with a less helpful reason.
  if (target.isDir()) return Failure(path, QStringLiteral("it is a folder"));
  if (!target.absoluteDir().exists())
    return Failure(path, QStringLiteral("the folder %1 does not exist")
                             .arg(QDir::toNativeSeparators(target.absolutePath())));

  QSaveFile file(path);
  // Never fall back to writing the target in place.
  file.setDirectWriteFallback(false);
  if (!file.open(QIODevice::WriteOnly)) return Failure(path, file.errorString());
  const QString problem = write(file);
  if (!problem.isEmpty()) {
    file.cancelWriting();
    return Failure(path, problem);
  }
  if (file.error() != QFileDevice::NoError) {
    const QString reason = file.errorString();
    file.cancelWriting();
    return Failure(path, reason);
  }
  if (!file.commit()) return Failure(path, file.errorString());
  return {};
}

QString SaveFileAtomically(const QString &path, const QByteArray &bytes) {
  return SaveFileAtomically(path, [&bytes](QIODevice &device) -> QString {
    if (device.write(bytes) != bytes.size()) return device.errorString();
    return {};
  });
}

}  // namespace orvika::views
