#include "views/savefile.h"

#include <QDir>
#include <QFile>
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
  // QSaveFile::commit reports success even when flushing its buffer failed
  // (a full disk) and then renames the cut-off file into place: flush first.
  // A block written in part fails with no reason; the second try writes
  // nothing and reports the system's reason.
  if (!file.flush() && !file.flush()) {
    const QString reason = file.errorString();
    file.cancelWriting();
    return Failure(path, reason);
  }
  if (!file.commit()) return Failure(path, file.errorString());
  return {};
}

QString SaveFileAtomically(const QString &path, const QByteArray &bytes) {
  return SaveFileAtomically(path, [&bytes](QIODevice &device) -> QString {
    // A write cut short (a full disk) comes back as a short count with no
    // reason; writing the rest again fails at once and says why.
    qint64 done = 0;
    while (done < bytes.size()) {
      const qint64 n = device.write(bytes.constData() + done, bytes.size() - done);
      if (n <= 0) return device.errorString();
      done += n;
    }
    return {};
  });
}

std::string SaveFileAtomically(const std::string &path, const std::string &bytes) {
  return SaveFileAtomically(QFile::decodeName(QByteArray::fromStdString(path)),
                            QByteArray::fromStdString(bytes))
      .toStdString();
}

}  // namespace orvika::views
