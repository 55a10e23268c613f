/*
 * Fills a text view in slices: Start sets the first, and a zero-interval timer lets FeedSlice
 * append one per event loop turn until FFed reaches FCount. Finish runs the same slices in a loop.
 */
#include "mainwindow/listingfeed.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <utility>

TListingFeed::TListingFeed(QPlainTextEdit *View) : QObject(View), FView(View) {
  FTimer.setInterval(0);
  connect(&FTimer, &QTimer::timeout, this, [this] { FeedSlice(); });
  // Appending is not an edit the user could undo, and an undo stack of a
  // million insertions would only hold memory.
  FView->document()->setUndoRedoEnabled(false);
}

void TListingFeed::Start(std::int64_t LineCount, TSliceMaker MakeSlice) {
  Stop();
  FMakeSlice = std::move(MakeSlice);
  FCount = std::max<std::int64_t>(LineCount, 0);
  // For 25000 lines this sets 10000; later slices end at 20000 and 25000.
  FFed = std::min(FCount, SliceLines);
  FView->setPlainText(FFed > 0 ? FMakeSlice(0, FFed) : QString());
  if (!Done()) FTimer.start();
}

void TListingFeed::Stop() {
  FTimer.stop();
  // Lowering the count makes Done() true, so a later Finish adds nothing.
  FCount = FFed;
}

void TListingFeed::Finish() {
  while (!Done()) FeedSlice();
}

void FinishListing(QPlainTextEdit *View) {
  if (auto *feed = View->findChild<TListingFeed *>(QString(), Qt::FindDirectChildrenOnly)) feed->Finish();
}

void TListingFeed::FeedSlice() {
  if (Done()) {
    FTimer.stop();
    return;
  }
  const std::int64_t last = std::min(FCount, FFed + SliceLines);
  QTextCursor end(FView->document());
  end.movePosition(QTextCursor::End);
  // Slices end without a break, so the joining one goes in front.
  end.insertText(QStringLiteral("\n") + FMakeSlice(FFed, last));
  FFed = last;
  if (Done()) FTimer.stop();
}
