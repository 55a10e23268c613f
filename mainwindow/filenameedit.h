// A read-only file-name box with a browse button. The chosen path is
// handed to the accept handler before the box takes it; if the handler
// refuses it, the box keeps its previous text.
#pragma once
#include <QString>
#include <QWidget>
#include <functional>

class QLineEdit;
class QToolButton;

class TFileNameEdit : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString text READ Text WRITE SetText)
 public:
  explicit TFileNameEdit(QWidget *parent = nullptr);

  QString Text() const;
  void SetText(const QString &t);

  // Runs before the box takes the chosen path; returning false keeps the old text.
  using TAcceptHandler = std::function<bool(const QString &path)>;
  void SetOnAcceptFileName(TAcceptHandler h);

  // Chooses a path as the browse dialog would, without the dialog.
  void Accept(const QString &path);

  // Asks the user for a file (modal dialog starting at the current text).
  void Browse();

  QToolButton *BrowseButton() const;

  // Where the dialog starts while the box holds only a name pattern.
  void SetStartFolder(const QString &folder);
  // Replaces the open dialog (start folder, filter; "" for cancel): tests answer for the user.
  using TOpenFileAsker = std::function<QString(const QString &start, const QString &filter)>;
  void SetOpenFileAsker(TOpenFileAsker asker);

 signals:
  // The box took a path the handler accepted.
  void FileTaken(const QString &path);

 private:
  QLineEdit *FEdit = nullptr;
  QToolButton *FButton = nullptr;
  TAcceptHandler FOnAccept;
  TOpenFileAsker FAsker;
  QString FStartFolder;
};
