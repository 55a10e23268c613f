// Files of either kind are told apart by content and read through one door.
#include "core/formats/soundingsource.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

using orvika::ParseSoundingSource;
using orvika::ReadSoundingSource;
using orvika::TReadStatus;
using orvika::TSoundingKind;

// ORVIKA_TEST_DATA_DIR has to be defined by the build as a string.
std::string DataFile(const std::string &name) { return std::string(ORVIKA_TEST_DATA_DIR) + "/edi/" + name; }

TEST(SoundingSource, AnEdiFileIsReadAsEdiWhateverItsName) {
  std::ifstream in(DataFile("basic.edi"), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto source = ParseSoundingSource("  \r\n" + bytes, "renamed", {});
  EXPECT_EQ(source.Kind, TSoundingKind::TransferFunction);
  ASSERT_EQ(source.Read.Status, TReadStatus::Ok) << source.Read.Refusal.Reason;
  EXPECT_EQ(static_cast<std::size_t>(source.Read.Data.Count), source.Import.Points.size());
  EXPECT_GE(source.Read.Data.Count, 1);
}

TEST(SoundingSource, ASoundingFileIsReadAsOne) {
  const auto source = ParseSoundingSource("2\n1 100 0.01\n10 200 0.02\n", "x", {});
  EXPECT_EQ(source.Kind, TSoundingKind::SoundingFile);
  ASSERT_EQ(source.Read.Status, TReadStatus::Ok);
  EXPECT_EQ(source.Read.Data.Count, 2);
  EXPECT_DOUBLE_EQ(source.Read.Data.RhoApp[2], 200.0);
}

TEST(SoundingSource, ARefusedEdiFileIsUnreadableWithTheReason) {
  const auto source = ReadSoundingSource(DataFile("short_block.edi"));
  EXPECT_EQ(source.Kind, TSoundingKind::TransferFunction);
  EXPECT_EQ(source.Read.Status, TReadStatus::Unreadable);
  EXPECT_FALSE(source.Read.Refusal.Reason.empty());
  EXPECT_EQ(source.Read.Refusal.Reason, source.Import.Refusal.Reason);
}

TEST(SoundingSource, AMissingFileCannotBeOpenedWithTheSystemsReason) {
  const auto source = ReadSoundingSource("/nonexistent/folder/station.edi");
  EXPECT_EQ(source.Read.Status, TReadStatus::CannotOpen);
  EXPECT_EQ(source.Read.Refusal.Reason, "No such file or directory");
}

}  // namespace
