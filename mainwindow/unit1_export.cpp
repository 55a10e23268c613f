// What leaves the window: pictures of the charts and plot panels (copied or
// saved), the table memos saved as text or CSV, and files that come in from
// the command line or a drop rather than the browse box.
#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSettings>
#include <QUrl>
#include <vector>
#include "core/formats/export.h"
#include "mainwindow/filenameedit.h"
#include "mainwindow/listingfeed.h"
#include "mainwindow/tachart.h"
#include "mainwindow/unit1.h"
#include "plotpanel/plotpanel.h"
#include "views/pictureexport.h"
#include "views/savefile.h"

namespace {

const QString LastFolderKey = QStringLiteral("LastFolder");
const QString TableFileFilter = QStringLiteral("Text as shown (*.txt);;CSV table (*.csv)");

QString LastFolder() {
  const QString folder = QSettings().value(LastFolderKey).toString();
  return !folder.isEmpty() && QDir(folder).exists() ? folder : QDir::homePath();
}

// The one local file of a drag, or "".
QString DroppedFile(const QMimeData *mime) {
  if (!mime || !mime->hasUrls()) return {};
  const QList<QUrl> urls = mime->urls();
  if (urls.size() != 1 || !urls.front().isLocalFile()) return {};
  const QString path = urls.front().toLocalFile();
  return QFileInfo(path).isFile() ? path : QString();
}

// The dialog's own answer, with the extension of the chosen filter when none was typed.
QString AskWithDialog(QWidget *parent, const QString &caption, const QString &proposed,
                      const QString &filter) {
  QString chosenFilter;
  QString path = QFileDialog::getSaveFileName(parent, caption, proposed, filter, &chosenFilter);
  if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty()) return path;
  const qsizetype star = chosenFilter.indexOf(QLatin1String("(*."));
  if (star >= 0) path += chosenFilter.mid(star + 2).chopped(1);
  return path;
}

QAction *AddAction(QWidget *owner, const QString &text) {
  auto *action = new QAction(text, owner);
  owner->addAction(action);
  return action;
}

void AddSeparator(QWidget *owner) {
  auto *separator = new QAction(owner);
  separator->setSeparator(true);
  owner->addAction(separator);
}

}  // namespace

void TForm1::SetSaveFileAsker(TSaveFileAsker asker) { FSaveFileAsker = std::move(asker); }

void TForm1::BuildSaveMenus() {
  FSaveFileAsker = [this](const QString &caption, const QString &proposed, const QString &filter) {
    return AskWithDialog(this, caption, proposed, filter);
  };
  for (QWidget *picture : std::initializer_list<QWidget *>{Chart2, Chart4, Chart5, Chart6,
                                                          CurvePanel, ModelPanel})
    AddPictureActions(picture);

  orvika::TWorkspace &ws = FWorkspace;
  AddMemoActions(Memo1, QStringLiteral("data"), [&ws] { return orvika::DataCsv(ws); });
  AddMemoActions(Memo2, QStringLiteral("model"), [&ws] { return orvika::ModelCsv(ws); });
  // The RMS chart's series holds the list's values as numbers, step by step.
  AddMemoActions(Memo3, QStringLiteral("rms"), [this] {
    std::vector<double> rms;
    for (int i = 0; MisfitSeries != nullptr && i < MisfitSeries->Count(); ++i)
      rms.push_back(MisfitSeries->YValue(i));
    return orvika::RmsCsv(rms);
  });
  AddMemoActions(Memo6, QStringLiteral("forward"),
                 [this] { return orvika::ForwardCsv(FForwardResult); });

  FileNameEdit1->SetStartFolder(LastFolder());
  connect(FileNameEdit1, &TFileNameEdit::FileTaken, this, &TForm1::RememberFolder);
  setAcceptDrops(true);
}

void TForm1::AddPictureActions(QWidget *picture) {
  picture->setContextMenuPolicy(Qt::ActionsContextMenu);
  AddSeparator(picture);
  connect(AddAction(picture, QStringLiteral("Copy picture")), &QAction::triggered, this,
          [picture] { orvika::views::CopyPictureToClipboard(*picture); });
  connect(AddAction(picture, QStringLiteral("Save picture as...")), &QAction::triggered, this,
          [this, picture] {
            const QString path = AskSaveFileName(QStringLiteral("Save picture as"),
                                                 picture->objectName() + QStringLiteral(".png"),
                                                 orvika::views::PictureFileFilter());
            if (path.isEmpty()) return;
            const QString problem = orvika::views::SavePicture(
                orvika::views::WidgetPicture(*picture), path, picture->devicePixelRatioF());
            if (!problem.isEmpty()) ReportError(problem);
          });
}

void TForm1::AddMemoActions(QPlainTextEdit *memo, const QString &what,
                            std::function<std::string()> csv) {
  // A read-only memo's own menu has Copy and Select All; the list of actions
  // keeps them beside Save as.
  memo->setContextMenuPolicy(Qt::ActionsContextMenu);
  QAction *copy = AddAction(memo, QStringLiteral("Copy"));
  copy->setShortcut(QKeySequence::Copy);
  connect(copy, &QAction::triggered, memo, &QPlainTextEdit::copy);
  QAction *all = AddAction(memo, QStringLiteral("Select All"));
  all->setShortcut(QKeySequence::SelectAll);
  // All of a long listing, also the part still being filled in.
  connect(all, &QAction::triggered, memo, [memo] {
    FinishListing(memo);
    memo->selectAll();
  });
  AddSeparator(memo);
  connect(AddAction(memo, QStringLiteral("Save as...")), &QAction::triggered, this,
          [this, memo, what, csv = std::move(csv)] {
            const QString path =
                AskSaveFileName(QStringLiteral("Save as"), what + QStringLiteral(".csv"), TableFileFilter);
            if (path.isEmpty()) return;
            // CSV for a .csv name; any other name gets the text as shown.
            QByteArray bytes;
            if (QFileInfo(path).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0) {
              bytes = QByteArray::fromStdString(csv());
            } else {
              FinishListing(memo);
              bytes = memo->toPlainText().toUtf8();
              if (!bytes.isEmpty() && !bytes.endsWith('\n')) bytes += '\n';
            }
            const QString problem = orvika::views::SaveFileAtomically(path, bytes);
            if (!problem.isEmpty()) ReportError(problem);
          });
}

QString TForm1::AskSaveFileName(const QString &caption, const QString &name, const QString &filter) {
  if (!FSaveFileAsker) return {};
  const QString path = FSaveFileAsker(caption, QDir(LastFolder()).filePath(name), filter);
  if (!path.isEmpty()) RememberFolder(path);
  return path;
}

void TForm1::RememberFolder(const QString &path) {
  const QString folder = QFileInfo(path).absolutePath();
  QSettings().setValue(LastFolderKey, folder);
  FileNameEdit1->SetStartFolder(folder);
}

void TForm1::OpenFileAfterAgreement(const QString &path) {
  FPendingOpen = path;
  if (Agreed()) OpenPendingFile();
}

void TForm1::OpenPendingFile() {
  if (!Agreed()) return;
  const QString path = std::exchange(FPendingOpen, QString());
  // Exactly what choosing the file in the browse box does.
  if (!path.isEmpty()) FileNameEdit1->Accept(path);
  if (std::exchange(FPendingInterpret, false)) OpenInterpretationWindow();
}

// A drop is taken only once the notice was agreed to, as the browse box
// only takes a file then; before, the window does not accept it at all.
void TForm1::dragEnterEvent(QDragEnterEvent *event) {
  if (Agreed() && !DroppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent *event) {
  const QString path = DroppedFile(event->mimeData());
  if (!Agreed() || path.isEmpty()) return;
  event->acceptProposedAction();
  FileNameEdit1->Accept(path);
}
