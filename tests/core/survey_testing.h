// What the survey tests share: a temporary folder, and station functions
// that stand in for the inversion.
#pragma once
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>
#include <gtest/gtest.h>
#include "core/batch/survey.h"
#include "core/formats/soundingfile.h"

namespace orvika::testing_survey {

// A fresh folder under the system's temporary folder, removed afterwards.
struct TempFolder {
  std::filesystem::path Path;
  TempFolder() {
    Path = std::filesystem::temp_directory_path() /
           ("orvika_survey_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(Path);
    std::filesystem::create_directories(Path);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(Path, ignored);
  }
  std::string Write(const std::string &name, const std::string &text) const {
    std::ofstream(Path / name, std::ios::binary) << text;
    return (Path / name).string();
  }
};

inline std::vector<std::string> Names(const std::vector<TStationInput> &stations) {
  std::vector<std::string> out;
  for (const auto &s : stations) out.push_back(s.Name);
  return out;
}

// A station function standing in for the inversion: it reads the file as
// the real one does, and its numbers come from the station's name.
inline std::optional<TStationResult> ReadingStation(const TStationInput &in, const std::atomic<bool> &) {
  const TReadResult read = ReadSoundingFile(in.Path);
  if (read.Status != TReadStatus::Ok) return RefusedStation(in, read.Refusal.Reason);
  TStationResult r;
  r.Name = in.Name;
  r.File = in.Path;
  r.PointsUsed = read.Data.Count;
  r.Steps = 3;
  r.FirstRms = 0.5;
  r.FinalRms = 0.1 * static_cast<double>(in.Name.size());
  r.Layers = {{0.0, 100.0}, {250.5, 10.0 / 3.0}};
  return r;
}

// Stations named s0, s1, ... that exist only as names.
inline std::vector<TStationInput> NamedStations(int count) {
  std::vector<TStationInput> out;
  for (int i = 0; i < count; ++i) {
    const std::string name = std::string("s").append(std::to_string(i));
    out.push_back({name, name + ".mtx", {}});
  }
  return out;
}

// A result computed from the name alone, after a pause of a length drawn
// from a generator seeded by the name: stations finish out of order.
inline std::optional<TStationResult> SlowStation(const TStationInput &in, const std::atomic<bool> &) {
  std::mt19937 random(static_cast<unsigned>(std::hash<std::string>{}(in.Name)));
  std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
  TStationResult r;
  r.Name = in.Name;
  r.File = in.Path;
  r.PointsUsed = static_cast<std::int32_t>(random() % 60);
  r.FinalRms = std::ldexp(static_cast<double>(random()), -20);
  r.Layers = {{0.0, static_cast<double>(random() % 1000) + 0.25}};
  return r;
}

// Splits CSV text into records of fields, following quotes; fails the
// test on text a CSV reader would not accept.
inline std::vector<std::vector<std::string>> ParseCsv(const std::string &text) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  bool quoted = false, fieldStarted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
        EXPECT_TRUE(i + 1 == text.size() || text[i + 1] == ',' || text[i + 1] == '\n') << "at " << i;
      } else {
        field += c;
      }
    } else if (c == '"') {
      EXPECT_FALSE(fieldStarted) << "quote inside a field at " << i;
      quoted = true;
    } else if (c == ',') {
      row.push_back(field);
      field.clear();
      fieldStarted = false;
      continue;
    } else if (c == '\n') {
      row.push_back(field);
      rows.push_back(row);
      row.clear();
      field.clear();
      fieldStarted = false;
      continue;
    } else {
      field += c;
    }
    fieldStarted = true;
  }
  EXPECT_FALSE(quoted) << "unterminated quote";
  EXPECT_TRUE(field.empty() && row.empty()) << "last line without its end";
  return rows;
}

}  // namespace orvika::testing_survey
