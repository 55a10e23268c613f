// The fixed texts of the window: the maker lines, the notice on the
// agreement panel and the notes.
#include <QPlainTextEdit>
#include <QStringList>
#include <string>
#include "mainwindow/unit1.h"

namespace {

// The maker lines are kept as character tables and put together at start-up.
constexpr char MakerNameTable[] = {' ', 'O', 'r', 'v', 'i', 'k', 'a', ' ', 't', 'e', 'a',
                                   'c', 'h', 'i', 'n', 'g', ' ', 't', 'e', 'a', 'm'};
// This table, like its two neighbours, has no terminating zero, so its size is exactly the number
// of characters in the line, with the leading blank counted.
constexpr char MakerContactTable[] = {' ', 'o', 'r', 'v', 'i', 'k', 'a', '.', 't', 'e',
                                      'a', 'c', 'h', 'i', 'n', 'g', '@', 'e', 'x', 'a',
                                      'm', 'p', 'l', 'e', '.', 'o', 'r', 'g'};
constexpr char MakerWebTable[] = {' ', 'h', 't', 't', 'p', 's', ':', '/', '/', 'o', 'r', 'v', 'i',
                                  'k', 'a', '.', 'e', 'x', 'a', 'm', 'p', 'l', 'e', '.', 'o', 'r',
                                  'g'};

// N is deduced from the array, so the length needs no terminator and cannot drift from the table.
// A string literal passed here would bring its trailing zero into the result as an extra
// character.
template <std::size_t N>
std::string FromTable(const char (&table)[N]) {
  std::string line;
  line.reserve(N);
  for (char c : table) line.push_back(c);
  return line;
}

// Each list entry becomes one line of the memo, and an empty QString becomes a blank line. The
// whole text is replaced, so filling a memo again does not append to it.
void FillMemo(QPlainTextEdit *memo, const QStringList &lines) {
  memo->clear();
  memo->setPlainText(lines.join(u'\n'));
}

}  // namespace

// Run this before FillNotice and FillNotes: both copy the lines out of the workspace when they
// fill their memos, so a line built later would not appear in them.
void TForm1::BuildMakerNameAndContactLines() {
  FWorkspace.MakerNameLine = FromTable(MakerNameTable);
  FWorkspace.MakerContactLine = FromTable(MakerContactTable);
}

// FillNotes shows this line as well, so it must be built before that call; FillNotice does not use
// it.
void TForm1::BuildMakerWebLine() { FWorkspace.MakerWebLine = FromTable(MakerWebTable); }

// The name line is read from the workspace at the moment of the call, while the other lines are
// fixed here.
void TForm1::FillNotice() {
  FillMemo(Memo4, {
                      QStringLiteral("Dear friends, colleagues, and geothermal people."),
                      QString(),
                      QString(),
                      QString(),
                      QString::fromStdString(FWorkspace.MakerNameLine),
                      QStringLiteral("Department of Earth Sciences"),
                      QStringLiteral("Orvika teaching project"),
                      QStringLiteral("Anytown, 2026"),
                  });
}

// The sample file in the text must stay consistent with itself: its first line, 7, is the count of
// the three-column rows that follow. Adjacent literals inside one QStringLiteral join into a
// single paragraph, so the blank at the end of a piece is what separates its last word from the
// next piece.
void TForm1::FillNotes() {
  FillMemo(
      Memo5,
      {
          QStringLiteral("A brief introduction"),
          QString(),
          QStringLiteral(
              "The input of Orvika v.1 is ASCII file, where the first line is the number of the "
              "data, and the next lines are the data arranged into three columns. The first column "
              "is period in seconds, the second column is apparent resistivity  in ohm.m, and the "
              "last column is data error."),
          QStringLiteral("The file may look like :"),
          QString(),
          QStringLiteral("7"),
          QStringLiteral("1.000E-003 9.961E+001 5.0E-002"),
          QStringLiteral("1.000E-002 1.121E+002 5.0E-002"),
          QStringLiteral("1.000E-001 3.592E+001 5.0E-002"),
          QStringLiteral("1.000E+000 3.387E+001 5.0E-002"),
          QStringLiteral("1.000E+001 1.106E+002 5.0E-002"),
          QStringLiteral("1.000E+002 2.116E+002 5.0E-002"),
          QStringLiteral("1.000E+003 2.682E+002 5.0E-002"),
          QString(),
          QStringLiteral(
              "The default extension is .mtx, although users may use their own desired extension. "
              "By default, a dataset example is loaded into the memory, that can be used for such "
              "an exercise. To load a file, click <Tabulated_values> tab and click "
              "<Load_file_icon>. After a file is loaded, the program asks the user to exclude "
              "spurious points (if any) on the apparent resistivity plot on the <Parameters> tab. "
              "Use the <left> and <right> buttons to move the marker on the plot, and click the "
              "<On/Off>  button to exclude or include the current point. When the <On/Off> button "
              "is selected, the spacebar works as <On/Off> button also"),
          QString(),
          QStringLiteral("Have a nive day."),
          QString(),
          QString::fromStdString(FWorkspace.MakerNameLine),
          QString::fromStdString(FWorkspace.MakerContactLine),
          QString::fromStdString(FWorkspace.MakerWebLine),
      });
}
