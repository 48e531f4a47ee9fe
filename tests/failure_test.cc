// The numbered failures: their messages, where they happened, and the
// report of the interactive programs.
#include "common/failure.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace vestrel {
namespace {

struct Row {
  int number;
  std::string message;
};

TEST(Failure, NumbersAndMessages) {
  const std::vector<Row> rows = {
      {5, "Illegal function call"},
      {6, "Overflow"},
      {9, "Subscript out of range"},
      {13, "Type mismatch"},
      {14, "Out of string space"},
      {52, "Bad file name or number"},
      {53, "File not found"},
      {54, "Bad file mode"},
      {55, "File already open"},
      {57, "Device I/O error"},
      {61, "Disk full"},
      {62, "Input past end of file"},
      {67, "Too many files"},
      {70, "Permission denied"},
      {75, "Path/File access error"},
      {76, "Path not found"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.number);
    Failure failure(static_cast<FailureCode>(row.number));
    EXPECT_EQ(failure.number(), row.number);
    EXPECT_EQ(failure.message(), row.message);
    EXPECT_EQ(failure_message(failure.code()), row.message);
    EXPECT_EQ(failure.describe(), row.message + " (error " + std::to_string(row.number) + ")");
  }
}

TEST(Failure, DescribeWithFileAndDoor) {
  Failure failure(FailureCode::kInputPastEnd);
  failure.in_file("vestrel.dat").at_door(3);
  EXPECT_EQ(failure.file(), "vestrel.dat");
  EXPECT_EQ(failure.door(), 3);
  EXPECT_EQ(failure.describe(), "Input past end of file (error 62), file vestrel.dat, door 3");
  EXPECT_STREQ(failure.what(), "Input past end of file (error 62), file vestrel.dat, door 3");
}

TEST(Failure, DescribeWithFileOnlyOrDoorOnly) {
  EXPECT_EQ(Failure(FailureCode::kFileNotFound, "C:\\BBS\\DOOR.SYS").describe(),
            "File not found (error 53), file C:\\BBS\\DOOR.SYS");
  Failure failure(FailureCode::kOverflow);
  failure.at_door(101);
  EXPECT_EQ(failure.describe(), "Overflow (error 6), door 101");
}

TEST(Failure, InnermostLocationStays) {
  Failure failure(FailureCode::kDiskFull, "menu.rip");
  failure.in_file("vestrel.dat").at_door(2).at_door(7);
  EXPECT_EQ(failure.file(), "menu.rip");
  EXPECT_EQ(failure.door(), 2);
}

TEST(Failure, Report) {
  Failure failure(FailureCode::kInputPastEnd, "vestrel.dat");
  failure.at_door(3);
  std::ostringstream err;
  report_failure("vledit", failure, err);
  EXPECT_EQ(err.str(), "vledit: Input past end of file (error 62), file vestrel.dat, door 3\n");
  std::ostringstream plain;
  report_failure("vlconvt", Failure(FailureCode::kOverflow), plain);
  EXPECT_EQ(plain.str(), "vlconvt: Overflow (error 6)\n");
}

}  // namespace
}  // namespace vestrel
