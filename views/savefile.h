// Saving that never loses data, for Qt callers: the bytes go through the one
// atomic writer (core/formats/atomicfile.h). On any failure an existing target is left
// as it was and the caller gets a message naming the path and the system's
// reason. The window and orvika-cli both save through here.
#pragma once
#include <QByteArray>
#include <QString>
#include <functional>
#include <string>

class QIODevice;

namespace orvika::views {

// Writes the file's content into the device; returns "" or why it could not.
using TContentWriter = std::function<QString(QIODevice &)>;

// "" when the file was saved, otherwise the message to show.
QString SaveFileAtomically(const QString &path, const TContentWriter &write);
QString SaveFileAtomically(const QString &path, const QByteArray &bytes);
// For orvika-cli: the path as given on the command line (file-name bytes),
// the message in UTF-8.
std::string SaveFileAtomically(const std::string &path, const std::string &bytes);

}  // namespace orvika::views
