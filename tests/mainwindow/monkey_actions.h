// The seeded monkey's actions: what a user can do to the window, the files
// it opens, a seeded list of actions and how one is printed to replay it.
#pragma once
#include <QByteArray>
#include <QString>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace monkey {

// What the monkey can do. Every action names its target, so a printed list replays.
enum class TKind { Click, Slider, Key, Type, GridCell, UpDown, File, Tab, Resize, Pointer, Handler };

struct TAction {
  TKind Kind = TKind::Click;
  int Target = 0;  // index into the list of its kind
  int A = 0;       // kind-specific: value, key, text, button, x
  int B = 0;       // kind-specific: y, column
};

const char *const Buttons[] = {"Button1", "Button2", "Button3", "Button4", "Button5",
                               "Button6", "Button7", "Button8", "Button9", "RadioButton1",
                               "RadioButton2"};
const char *const Sliders[] = {"TrackBar1", "TrackBar2", "TrackBar3", "TrackBar4",
                               "TrackBar5", "TrackBar6", "TrackBar7"};
const char *const Edits[] = {"Edit1", "Edit2"};
const char *const UpDowns[] = {"UpDown1", "UpDown2", "UpDown3"};
const char *const Pointables[] = {"Chart2", "Chart4", "Chart5", "Chart6", "CurvePanel",
                                  "ModelPanel", "Panel1", "Panel5", "Memo1", "Memo2", "Memo3"};
const char *const Keyables[] = {"TrackBar1", "TrackBar2", "TrackBar5", "TrackBar6",
                                "Edit1",     "Edit2",     "StringGrid1", "Memo1"};
// Handlers run by name, as scripts do; only while the control that runs them is enabled.
const char *const Handlers[][2] = {
    {"Button2Click", "Button2"}, {"Button8Click", "Button8"}, {"Button3Click", "Button3"},
    {"Button5Click", "Button5"}, {"Button9Click", "Button9"}, {"Chart2DblClick", "Chart2"},
    {"UpDown1Click", "UpDown1"}, {"TrackBar7Click", "TrackBar7"}};
const Qt::Key Keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,     Qt::Key_Down,   Qt::Key_Home,
                        Qt::Key_End,  Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Return, Qt::Key_Tab,
                        Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Escape, Qt::Key_Space};
// The last ExtremeTextCount texts are finite but extreme: typed only with extreme files.
const char *const Texts[] = {"",      "0",    "1",   "-1",    "3",    "7",     "8",
                             "2.5",   "3,5",  "abc", "1e308", "1e400", "99999", "-0",
                             "nan",   "inf",  " 12 ", "100000000000", "0x10", "$ff", "1e",
                             ".",     "1e-320", "4.9e-324", "1.7e308"};
constexpr int ExtremeTextCount = 3;
const char *const GoodFiles[] = {"good_seven.txt", "good_three.txt", "good_twelve.txt"};
const char *const BadFiles[] = {"bad_empty.txt", "bad_words.txt", "bad_short.txt", "bad_negative.txt",
                                "bad_numbers.txt", "missing.txt", "."};
const char *const ExtremeFiles[] = {"extreme_tiny_periods.txt", "extreme_huge_periods.txt",
                                    "extreme_wide_periods.txt", "extreme_huge_rho.txt",
                                    "extreme_mixed_rho.txt"};
// Written at start into a folder of its own: too long to keep in the source tree.
const char *const LongFile = "long_12000.txt";
constexpr int LongFilePoints = 12000;

inline QByteArray LongFileText() {
  QByteArray text = QByteArray::number(LongFilePoints) + '\n';
  for (int i = 0; i < LongFilePoints; ++i) {
    const double logT = -3.0 + 6.0 * i / (LongFilePoints - 1);
    text += QByteArray::number(std::pow(10.0, logT), 'e', 6) + ' ' +
            QByteArray::number(100.0 * std::pow(10.0, 0.3 * std::sin(logT)), 'e', 6) + " 0.05\n";
  }
  return text;
}

template <typename T, std::size_t N>
constexpr int Count(const T (&)[N]) {
  return static_cast<int>(N);
}

struct TFileSet {
  bool Good = true;
  bool Bad = true;
  bool Extreme = true;
  bool Long = true;
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    if (Good) names.insert(names.end(), std::begin(GoodFiles), std::end(GoodFiles));
    if (Bad) names.insert(names.end(), std::begin(BadFiles), std::end(BadFiles));
    if (Extreme) names.insert(names.end(), std::begin(ExtremeFiles), std::end(ExtremeFiles));
    if (Long) names.emplace_back(LongFile);
    return names;
  }
};

// The same seed gives the same list on every machine: plain modulo on a fixed engine.
inline std::vector<TAction> Generate(std::uint64_t Seed, int Length, int FileCount, bool Extreme) {
  const int textCount = Count(Texts) - (Extreme ? 0 : ExtremeTextCount);
  std::mt19937_64 engine(Seed);
  const auto pick = [&](int n) { return static_cast<int>(engine() % static_cast<std::uint64_t>(n)); };
  std::vector<TAction> actions;
  // Most sequences start by agreeing to the notice, or nothing else would be reachable.
  if (pick(10) != 0) actions.push_back({TKind::Click, 5, 0, 0});
  while (static_cast<int>(actions.size()) < Length) {
    TAction a;
    const int roll = pick(100);
    if (roll < 24) {
      a.Kind = TKind::Click;
      a.Target = pick(Count(Buttons));
    } else if (roll < 38) {
      a.Kind = TKind::Slider;
      a.Target = pick(Count(Sliders));
      a.A = pick(3) == 0 ? -1 - pick(2) : pick(1000);  // -1 minimum, -2 maximum
    } else if (roll < 44) {
      a.Kind = TKind::Key;
      a.Target = pick(Count(Keyables));
      a.A = pick(Count(Keys));
    } else if (roll < 52) {
      a.Kind = TKind::Type;
      a.Target = pick(Count(Edits));
      a.A = pick(textCount);
    } else if (roll < 58) {
      a.Kind = TKind::GridCell;
      a.Target = 1 + pick(7);
      a.A = pick(textCount);
      a.B = 1 + pick(2);
    } else if (roll < 66) {
      a.Kind = TKind::UpDown;
      a.Target = pick(Count(UpDowns));
      a.A = pick(2);
    } else if (roll < 74) {
      a.Kind = TKind::File;
      a.Target = pick(FileCount);
    } else if (roll < 82) {
      a.Kind = TKind::Tab;
      a.Target = pick(6);
    } else if (roll < 84) {
      a.Kind = TKind::Resize;
      a.A = 100 + pick(1200);
      a.B = 100 + pick(900);
    } else if (roll < 94) {
      a.Kind = TKind::Pointer;
      a.Target = pick(Count(Pointables));
      a.A = pick(4);  // left, right, double, left-drag
      a.B = pick(1 << 20);
    } else {
      a.Kind = TKind::Handler;
      a.Target = pick(Count(Handlers));
    }
    actions.push_back(a);
  }
  return actions;
}

inline QString Describe(const TAction &a, const std::vector<std::string> &Files) {
  switch (a.Kind) {
    case TKind::Click: return QStringLiteral("click %1").arg(Buttons[a.Target]);
    case TKind::Slider:
      return QStringLiteral("slider %1 to %2")
          .arg(Sliders[a.Target], a.A == -1 ? QStringLiteral("minimum")
                                  : a.A == -2 ? QStringLiteral("maximum")
                                              : QStringLiteral("%1/1000").arg(a.A));
    case TKind::Key:
      return QStringLiteral("key %1 on %2").arg(QKeySequence(Keys[a.A]).toString(), Keyables[a.Target]);
    case TKind::Type: return QStringLiteral("type \"%1\" into %2 + Return").arg(Texts[a.A], Edits[a.Target]);
    case TKind::GridCell:
      return QStringLiteral("grid cell %1,%2 = \"%3\"").arg(a.Target).arg(a.B).arg(Texts[a.A]);
    case TKind::UpDown: return QStringLiteral("%1 %2").arg(UpDowns[a.Target], a.A ? "up" : "down");
    case TKind::File: return QStringLiteral("choose file %1").arg(QString::fromStdString(Files[a.Target]));
    case TKind::Tab: return QStringLiteral("tab %1").arg(a.Target);
    case TKind::Resize: return QStringLiteral("resize %1x%2").arg(a.A).arg(a.B);
    case TKind::Pointer:
      return QStringLiteral("%1 %2 at %3/%4")
          .arg(QStringList({"left click", "right click", "double click", "drag"})[a.A],
               Pointables[a.Target])
          .arg((a.B & 1023) / 1024.0)
          .arg((a.B >> 10) / 1024.0);
    case TKind::Handler: return QStringLiteral("run %1").arg(Handlers[a.Target][0]);
  }
  return {};
}

}  // namespace monkey
