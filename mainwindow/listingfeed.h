// A long listing fed into a read-only text view a slice at a time.
//
// Laying out a text view costs a few microseconds a line, so a listing of a
// million points set in one go would hold the window for seconds. The feed
// sets the first slice at once, which is the whole listing for any sounding a
// student usually loads, and appends the rest between the window's events.
#pragma once
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>

class QPlainTextEdit;

class TListingFeed : public QObject {
  Q_OBJECT

 public:
  // Lines [First, Last) of the listing joined by line breaks, no break at the end.
  using TSliceMaker = std::function<QString(std::int64_t First, std::int64_t Last)>;

  // Lines set at once, and appended at each later turn of the event loop.
  static constexpr std::int64_t SliceLines = 10000;

  // Owned by the view, as a child.
  explicit TListingFeed(QPlainTextEdit *View);

  // Replaces the view's text with the listing's LineCount lines.
  void Start(std::int64_t LineCount, TSliceMaker MakeSlice);
  // Leaves the view as far as it is filled.
  void Stop();
  // Feeds the rest now, for a reader that needs the listing whole.
  void Finish();
  bool Done() const { return FFed >= FCount; }

 private:
  void FeedSlice();

  QPlainTextEdit *FView;
  QTimer FTimer;
  TSliceMaker FMakeSlice;
  std::int64_t FCount = 0;
  std::int64_t FFed = 0;
};

// Makes the listing of a view fed by a TListingFeed whole; nothing for any other view.
void FinishListing(QPlainTextEdit *View);
