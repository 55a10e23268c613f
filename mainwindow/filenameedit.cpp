#include "mainwindow/filenameedit.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStringList>
#include <QStyle>
#include <QToolButton>

#include "core/formats/reader.h"

namespace {

constexpr auto kInitialFileName = "*.mtx";
constexpr auto kSoundingFilter = "Soundings (*.mtx)";
constexpr auto kAllFilesFilter = "All files (*)";

// The patterns of every transfer-function format the readers know, by its extensions.
QStringList TransferFunctionPatterns() {
  QStringList patterns;
  for (const std::string &ext : orvika::TransferFunctionExtensions())
    patterns << QStringLiteral("*.") + QString::fromStdString(ext);
  return patterns;
}

QString TransferFunctionFilter() {
  return QStringLiteral("MT transfer functions (") + TransferFunctionPatterns().join(QLatin1Char(' ')) +
         QLatin1Char(')');
}

// Every format the program reads in one filter, so that a folder of field
// data does not look empty until the type is changed.
QString EveryFormatFilter() {
  const QStringList patterns = QStringList{QString::fromLatin1(kInitialFileName)} + TransferFunctionPatterns();
  return QStringLiteral("Every readable file (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// Either wildcard character makes the name a pattern rather than a file to start from.
bool IsPattern(const QString &name) {
  return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

}  // namespace

TFileNameEdit::TFileNameEdit(QWidget *parent) : QWidget(parent) {
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  FEdit = new QLineEdit(QString::fromLatin1(kInitialFileName), this);
  FEdit->setObjectName(QStringLiteral("FileNameText"));
  // The path is only ever chosen in the dialog, never typed.
  FEdit->setReadOnly(true);
  FButton = new QToolButton(this);
  FButton->setObjectName(QStringLiteral("BrowseButton"));
  FButton->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
  FButton->setText(QStringLiteral("..."));
  FButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  layout->addWidget(FEdit);
  layout->addWidget(FButton);
  connect(FButton, &QToolButton::clicked, this, &TFileNameEdit::Browse);
}

QString TFileNameEdit::Text() const { return FEdit->text(); }

void TFileNameEdit::SetText(const QString &t) { FEdit->setText(t); }

void TFileNameEdit::SetOnAcceptFileName(TAcceptHandler h) { FOnAccept = std::move(h); }

// With no handler set, every path is taken. The text changes before the signal, so a slot that
// reads Text() already sees the new path.
void TFileNameEdit::Accept(const QString &path) {
  if (FOnAccept && !FOnAccept(path)) return;
  FEdit->setText(path);
  emit FileTaken(path);
}

void TFileNameEdit::Browse() {
  // The text is either a wildcard name such as the initial "*.mtx" (start
  // in its folder, or the current one, filtering by it) or the last file taken.
  const QString text = FEdit->text();
  const QFileInfo info(text);
  const bool pattern = text.isEmpty() || IsPattern(info.fileName());
  const QString filterName =
      pattern && !text.isEmpty() ? info.fileName() : QString::fromLatin1(kInitialFileName);
  QString start = text;
  if (pattern) {
    const QString folder = text.contains(QLatin1Char('/')) ? info.path() : QString();
    if (!folder.isEmpty() && QDir(folder).exists()) start = folder;
    else if (!FStartFolder.isEmpty() && QDir(FStartFolder).exists()) start = FStartFolder;
    else start = QDir::currentPath();
  }
  // A wildcard of the user's own comes first, then every format at once; each kind follows.
  QStringList filters;
  if (filterName != QString::fromLatin1(kInitialFileName)) filters << filterName;
  filters << EveryFormatFilter() << QString::fromLatin1(kSoundingFilter) << TransferFunctionFilter()
          << QString::fromLatin1(kAllFilesFilter);
  const QString filter = filters.join(QStringLiteral(";;"));
  const QString chosen =
      FAsker ? FAsker(start, filter) : QFileDialog::getOpenFileName(this, QString(), start, filter);
  if (!chosen.isEmpty()) Accept(chosen);
}

QToolButton *TFileNameEdit::BrowseButton() const { return FButton; }

void TFileNameEdit::SetStartFolder(const QString &folder) { FStartFolder = folder; }

void TFileNameEdit::SetOpenFileAsker(TOpenFileAsker asker) { FAsker = std::move(asker); }
