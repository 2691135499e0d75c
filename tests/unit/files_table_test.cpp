// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "files/built_in_list.h"
#include "files/file_table.h"
#include "platform/memory/memory_file_system.h"
#include "services/error_code.h"
#include "tests/raised_by.h"

namespace brelvank {
namespace {

using platform::FileFailure;
using platform::MemoryFileSystem;

// Exercises the numbered-file table and the built-in number list on an in-memory file system. A
// test puts content and failures into the file system, opens a file under a number, and reads
// numbers through that number until the end or an error. Reads, opens and closes are checked both
// for the error code raised and for what they leave behind: items already stored, files still
// open, reads made. The last tests follow the switch from a file to the built-in list, which
// supplies numbers once a file statement has failed or when no file was opened.
constexpr const char* list_file = "brelvank.qpl";

struct Reading {
  // Holds the items stored before an error too, so a case can tell how far a failing statement
  // got.
  std::vector<Single> items;
  std::optional<ErrorCode> error;  // nothing: the loop ended at the end of the file
};

// The start-up's loop over the palette list file: pairs until the end.
Reading read_pairs(FileTable& table) {
  Reading reading;
  // Marks a variable the statement never assigned. No case may use -12345 as an item, because it
  // would be left out of the result.
  constexpr Single untouched = -12345;
  reading.error = raised_by([&] {
    // end_of_file gives 0 while there is more to read and -1 at the end. It is asked only between
    // pairs, so an odd number of items ends in input_past_end and not in a normal stop.
    while (table.end_of_file(1) == 0) {
      Single entry = untouched;
      Single colour = untouched;
      // Called after success and after failure alike. For "1,1E39" the first item is stored and
      // the second overflows, so only the 1 is kept.
      const auto keep = [&] {
        for (const Single item : {entry, colour})
          if (item != untouched) reading.items.push_back(item);
      };
      try {
        table.input_numbers(1, {&entry, &colour});
      } catch (const ErrorRaised&) {
        keep();
        // Passed on so that raised_by records the code and the loop stops.
        throw;
      }
      keep();
    }
  });
  return reading;
}

// Opens the content as number 1, the number read_pairs reads from.
Reading read_content(const std::string& content) {
  MemoryFileSystem files;
  files.add_file(list_file, content);
  FileTable table(files);
  table.open_for_input(list_file, 1);
  return read_pairs(table);
}

TEST(FileTable, ReadsTheItemsOfAListFileInPairs) {
  struct Case {
    const char* name;
    std::string content;
    std::vector<Single> items;
    std::optional<ErrorCode> error;
  };
  // 254 zeros and the 7 make exactly 255 characters, so the value is 7, and one more counted
  // character would make it 79. The item is 600 characters long, and the 5 after it shows that the
  // uncounted rest is consumed as well.
  const std::string long_item = std::string(254, '0') + "7" + std::string(345, '9') + ",5";
  // An LF does not end an item: in "2,1000\n3,2000\n" the second item runs on to the next comma
  // and becomes 10003. That leaves 2000 without a partner, hence the error. The literals with \x1A
  // are split because a hex digit right after the escape would become part of it, and the NUL case
  // is built from single characters because a literal would be cut at the NUL.
  const Case cases[] = {
      {"empty file", "", {}, std::nullopt},
      {"one pair without a line end", "1,2", {1, 2}, std::nullopt},
      {"CR LF, last line ended", "1,2\r\n3,4\r\n", {1, 2, 3, 4}, std::nullopt},
      {"CR LF, last line not ended", "1,2\r\n3,4", {1, 2, 3, 4}, std::nullopt},
      {"1Ah ends the file, what follows is never read",
       "1,2\r\n\x1A"
       "5,6\r\n",
       {1, 2},
       std::nullopt},
      {"1Ah inside an item",
       "1,2\x1A"
       "3",
       {1, 2},
       std::nullopt},
      {"empty line gives a 0", "1,2\r\n\r\n3,4\r\n", {1, 2, 0, 3, 4}, error::input_past_end},
      {"empty line at the end", "1,2\r\n\r\n", {1, 2, 0}, error::input_past_end},
      {"spaces at the end", "1,2\r\n   ", {1, 2}, error::input_past_end},
      {"LF-only lines join items", "2,1000\n3,2000\n", {2, 10003, 2000}, error::input_past_end},
      {"LF CR: the CR is dropped", "1,2\n\r3,4", {1, 23, 4}, error::input_past_end},
      {"CR alone ends an item", "1\r2\r", {1, 2}, std::nullopt},
      {"space between", "1 2", {1, 2}, std::nullopt},
      {"two commas", "1,,2", {1, 0, 2}, error::input_past_end},
      {"spaces around the comma", "1 , 2", {1, 2}, std::nullopt},
      {"spaces then a line end", "1   \r\n2  \r\n", {1, 2}, std::nullopt},
      {"a tab is part of the item", "1\t2,5", {12, 5}, std::nullopt},
      {"NUL is dropped", std::string{'1', '\0', '2', ',', '3'}, {12, 3}, std::nullopt},
      {"three numbers on a line", "1,2,3\r\n4,5\r\n", {1, 2, 3, 4, 5}, error::input_past_end},
      {"trailing comma", "1,2,\r\n3,4\r\n", {1, 2, 0, 3, 4}, error::input_past_end},
      {"what the syntax leaves over is ignored", "12abc,&HFFxyz", {12, 255}, std::nullopt},
      {"only the first 255 characters count", long_item, {7, 5}, std::nullopt},
      {"a bad number ends the reading", "1,1E39\r\n", {1}, error::overflow},
  };
  for (const Case& c : cases) {
    const Reading reading = read_content(c.content);
    EXPECT_EQ(reading.items, c.items) << c.name;
    EXPECT_EQ(reading.error, c.error) << c.name;
  }
}

TEST(FileTable, ReadsThroughA512ByteBufferAndStopsAt1Ah) {
  std::string content;
  std::vector<Single> expected;
  // Stops at 1301 bytes, which takes three blocks of 512. The first block ends inside entry 53,
  // after "53,53", so an item has to be put together from two reads.
  for (int entry = 0; content.size() < 1300; ++entry) {
    content += std::to_string(entry) + "," + std::to_string(entry * 1000) + "\r\n";
    expected.push_back(static_cast<Single>(entry));
    expected.push_back(static_cast<Single>(entry * 1000));
  }
  MemoryFileSystem files;
  files.add_file(list_file, content);
  FileTable table(files);
  table.open_for_input(list_file, 1);
  const Reading reading = read_pairs(table);
  EXPECT_EQ(reading.items, expected);
  EXPECT_EQ(reading.error, std::nullopt);
  // One read per 512 bytes, and the empty one that finds the end.
  EXPECT_EQ(files.read_calls(), static_cast<int>((content.size() + 511) / 512) + 1);

  MemoryFileSystem stopped;
  // The 1Ah is in the first block and the file is about 2000 bytes long, so a table that read past
  // the mark would need a second read.
  stopped.add_file(list_file, "1,2\x1A" + std::string(2000, '7'));
  FileTable after_1ah(stopped);
  after_1ah.open_for_input(list_file, 1);
  Single a = 0, b = 0;
  after_1ah.input_numbers(1, {&a, &b});
  // Asking again at the end must neither change the answer nor cause another read.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(after_1ah.end_of_file(1), -1);
  EXPECT_EQ(stopped.read_calls(), 1);
}

// The order is name, current directory, file number, then the platform's open. Cases with two
// faults pin it down: "a*" with number 0 reports the name, and number 0 in an unreadable directory
// reports the directory.
TEST(FileTable, OpenChecksRunInOrderAndMapPlatformRefusals) {
  // What a case leaves out is the usual: the list file as number 1 in a
  // readable directory, opened without refusal.
  struct Case {
    const char* name;
    std::string file_name = list_file;
    std::int16_t file_number = 1;
    bool directory_readable = true;
    // Set on the list file only, so it has no effect on a case that opens another name.
    std::optional<FileFailure> refusal{};
    std::optional<ErrorCode> error{};
  };
  // Valid numbers run from 1 to 255. A single letter before a colon passes the name check, so
  // "c:brelvank.qpl" fails only because no such file exists, while "1:c" and "ab:c" are refused as
  // names.
  const Case cases[] = {
      {.name = "opens"},
      {.name = "highest file number", .file_number = 255},
      {.name = "empty name", .file_name = "", .error = error::bad_file_name_or_number},
      {.name = "wildcard", .file_name = "brel*.qpl", .error = error::bad_file_name},
      {.name = "question mark", .file_name = "brelvank.qp?", .error = error::bad_file_name},
      {.name = "control character", .file_name = "brel\tvank.qpl", .error = error::bad_file_name},
      {.name = "plus", .file_name = "a+b", .error = error::bad_file_name},
      {.name = "bracket", .file_name = "a[1]", .error = error::bad_file_name},
      {.name = "colon not after a drive letter", .file_name = "ab:c", .error = error::bad_file_name},
      {.name = "colon after a digit", .file_name = "1:c", .error = error::bad_file_name},
      {.name = "drive letter passes the checks",
       .file_name = "c:brelvank.qpl",
       .error = error::file_not_found},
      {.name = "name checked before the number",
       .file_name = "a*",
       .file_number = 0,
       .error = error::bad_file_name},
      {.name = "bad name before an unreadable directory",
       .file_name = "a*",
       .directory_readable = false,
       .error = error::bad_file_name},
      {.name = "unreadable current directory",
       .directory_readable = false,
       .error = error::device_unavailable},
      {.name = "directory checked before the number",
       .file_number = 0,
       .directory_readable = false,
       .error = error::device_unavailable},
      {.name = "a rooted name needs no current directory",
       .file_name = "/brelvank.qpl",
       .directory_readable = false,
       .error = error::file_not_found},
      {.name = "file number 0", .file_number = 0, .error = error::bad_file_name_or_number},
      {.name = "file number 256", .file_number = 256, .error = error::bad_file_name_or_number},
      {.name = "negative file number", .file_number = -1, .error = error::bad_file_name_or_number},
      {.name = "missing file", .file_name = "missing.qpl", .error = error::file_not_found},
      {.name = "refused: not found", .refusal = FileFailure::not_found, .error = error::file_not_found},
      {.name = "refused: path not found",
       .refusal = FileFailure::path_not_found,
       .error = error::path_not_found},
      {.name = "refused: access denied",
       .refusal = FileFailure::access_denied,
       .error = error::path_file_access_error},
      {.name = "refused: sharing violation",
       .refusal = FileFailure::sharing_violation,
       .error = error::permission_denied},
      {.name = "refused: the medium", .refusal = FileFailure::medium_error, .error = error::device_io_error},
  };
  for (const Case& c : cases) {
    MemoryFileSystem files;
    files.add_file(list_file, "1,2");
    files.set_current_directory_readable(c.directory_readable);
    if (c.refusal) files.fail_open(list_file, *c.refusal);
    FileTable table(files);
    EXPECT_EQ(raised_by([&] { table.open_for_input(c.file_name, c.file_number); }), c.error) << c.name;
    // The table is still alive here, so a successful open counts as one open file, and a refused
    // one must leave none.
    EXPECT_EQ(files.open_count(), c.error ? 0 : 1) << c.name;
  }

  MemoryFileSystem files;
  files.add_file(list_file, "1,2");
  files.add_file("other.qpl", "3,4");
  FileTable table(files);
  table.open_for_input(list_file, 1);
  // The number is what is taken, not the name: another file under number 1 is refused, and the
  // same file opens under 2.
  EXPECT_EQ(raised_by([&] { table.open_for_input("other.qpl", 1); }), error::file_already_open);
  table.open_for_input("other.qpl", 2);
  EXPECT_EQ(files.open_count(), 2);
}

TEST(FileTable, ReadAndCloseRefusalsAndNumbersNotOpen) {
  struct Case {
    const char* name;
    FileFailure failure;
    ErrorCode error;
  };
  const Case cases[] = {
      {"sharing violation", FileFailure::sharing_violation, error::permission_denied},
      {"the medium", FileFailure::medium_error, error::device_io_error},
      {"any other refusal", FileFailure::access_denied, error::path_file_access_error},
  };
  for (const Case& c : cases) {
    MemoryFileSystem files;
    // One item of 600 characters without a separator, so reading it needs the second block, where
    // the failure waits.
    files.add_file(list_file, std::string(600, '1'));
    files.fail_reads(list_file, c.failure, 512);
    FileTable table(files);
    table.open_for_input(list_file, 1);
    // Answered from the first 512 bytes, before the refused read is reached.
    EXPECT_EQ(table.end_of_file(1), 0) << c.name;
    Single a = 0;
    EXPECT_EQ(raised_by([&] { table.input_numbers(1, {&a}); }), c.error) << c.name;

    files.fail_close(list_file, c.failure);
    // A refused close raises its error but still gives up the file and the number, so closing
    // again is silent.
    EXPECT_EQ(raised_by([&] { table.close_file(1); }), c.error) << c.name;
    EXPECT_EQ(files.open_count(), 0) << c.name;
    EXPECT_EQ(raised_by([&] { table.close_file(1); }), std::nullopt) << c.name << ": closed already";
  }

  MemoryFileSystem files;
  files.add_file(list_file, "1,2");
  FileTable table(files);
  Single a = 0;
  // Reading from a number that is not open is an error, but closing one is not, even for numbers
  // outside the valid range such as -3.
  EXPECT_EQ(raised_by([&] { table.end_of_file(1); }), error::bad_file_name_or_number);
  EXPECT_EQ(raised_by([&] { table.input_numbers(1, {&a}); }), error::bad_file_name_or_number);
  EXPECT_EQ(raised_by([&] { table.input_numbers(0, {&a}); }), error::bad_file_name_or_number);
  EXPECT_EQ(raised_by([&] { table.close_file(7); }), std::nullopt);
  EXPECT_EQ(raised_by([&] { table.close_file(-3); }), std::nullopt);
}

TEST(FileTable, CloseAllClosesEveryFileEvenWhenOneIsRefused) {
  MemoryFileSystem files;
  for (const char* name : {"a", "b", "c"}) files.add_file(name, "1");
  // The refusal sits on the middle file, so stopping at the first error would leave "c" open.
  files.fail_close("b", FileFailure::access_denied);
  FileTable table(files);
  table.open_for_input("a", 1);
  table.open_for_input("b", 2);
  table.open_for_input("c", 255);
  EXPECT_EQ(raised_by([&] { table.close_all_files(); }), error::path_file_access_error);
  EXPECT_EQ(files.open_count(), 0);
  // The refused file is forgotten too, so a second call has nothing left to report.
  EXPECT_EQ(raised_by([&] { table.close_all_files(); }), std::nullopt);
}

TEST(FileTable, AFailingInputStatementKeepsItsItemsAndTheListTakesOver) {
  MemoryFileSystem files;
  files.add_file(list_file, "1,2\r\n9");
  FileTable table(files);
  table.open_for_input(list_file, 1);
  Single entry = 0, colour = 0;
  table.input_numbers(1, {&entry, &colour});
  // The second statement stores 9 and then meets the end of the file. The item already stored
  // stays, and colour keeps the 2 from the first statement.
  EXPECT_EQ(raised_by([&] { table.input_numbers(1, {&entry, &colour}); }), error::input_past_end);
  EXPECT_EQ(entry, 9);
  EXPECT_EQ(colour, 2);
  // Drops the unfinished statement so that the next number comes from the built-in list, whose
  // first item is 2. The file stays open and at its end.
  table.abandon_input_statement();
  EXPECT_EQ(table.read_list_number(), 2);
  EXPECT_EQ(table.end_of_file(1), -1);
  EXPECT_EQ(files.open_count(), 1);

  // The program's end may close the file before the error path has run: the
  // next item must not come from the closed file.
  MemoryFileSystem other;
  other.add_file(list_file, "5");
  FileTable closed_early(other);
  closed_early.open_for_input(list_file, 1);
  EXPECT_EQ(raised_by([&] { closed_early.input_numbers(1, {&entry, &colour}); }), error::input_past_end);
  // Here closing takes the place of abandon_input_statement: the number read next must again be
  // the list's first.
  closed_early.close_all_files();
  EXPECT_EQ(closed_early.read_list_number(), 2);
}

TEST(BuiltInList, ReadsItemsInTheNumberSyntaxUpToItsEnd) {
  struct Case {
    const char* name;
    std::vector<std::string_view> lines;
    std::vector<Single> items;
    ErrorCode error;  // of the read after the last item
  };
  // The list is stricter than a file: "12abc" in a file reads as 12, but here "1;2" and "1,2x" are
  // syntax errors at the item with the leftover, which is not delivered. An empty item still
  // counts as 0, as after the comma in "1,".
  const Case cases[] = {
      {"the show's list",
       {show_list_lines.begin(), show_list_lines.end()},
       {2, 3, 4, 5, 6, 7, 8, 255, 254},
       error::out_of_data},
      {"blanks around the items", {" \t&HFF , 3 \n"}, {255, 3}, error::out_of_data},
      {"two lines", {"1", "2,3"}, {1, 2, 3}, error::out_of_data},
      {"an empty item before the line end", {"1,"}, {1, 0}, error::out_of_data},
      {"no comma after an item", {"1;2"}, {}, error::syntax_error},
      {"junk after the second item", {"1,2x"}, {1}, error::syntax_error},
      {"type character", {"1!,2%"}, {1, 2}, error::out_of_data},
      {"a type character it does not allow", {"1,1.5%"}, {1}, error::type_mismatch},
  };
  for (const Case& c : cases) {
    BuiltInList list(c.lines);
    for (const Single item : c.items) EXPECT_EQ(list.read(), item) << c.name;
    EXPECT_EQ(raised_by([&] { list.read(); }), c.error) << c.name;
  }

  // No file is opened, so read_list_number serves the built-in list from its first item.
  MemoryFileSystem files;
  FileTable table(files);
  for (const Single item : {2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 255.0f, 254.0f}) {
    EXPECT_EQ(table.read_list_number(), item);
  }
  EXPECT_EQ(raised_by([&] { table.read_list_number(); }), error::out_of_data);
  // Asked twice because an exhausted list must keep raising out_of_data and not start over.
  EXPECT_EQ(raised_by([&] { table.read_list_number(); }), error::out_of_data);
}

}  // namespace
}  // namespace brelvank
