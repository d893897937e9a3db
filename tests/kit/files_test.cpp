// Game file names resolved inside the game folder, and the file layer's reads and writes.
#include "kit/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "support/test_game.h"

namespace tsumiki::testing {
namespace {

namespace fs = std::filesystem;

// A file at a path given as raw bytes (a Shift-JIS name may hold 0x5C, which is no separator here).
void Put(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = temp.Path() / "game";
    Put(root / "data" / "city1.txt", "city1");
    Put(root / "data" / "battledata" / "戦闘3.txt", "utf8 name");
    Put(root / "data" / "battledata" /
            "\x90\xED\x93\xAC"
            "4.txt",
        "sjis name");
    Put(root / "data" / "\x83\x5C.txt", "so");
    Put(root / "\x83\x66\x81\x5B\x83\x5E" / "a.txt", "sjis folder");  // データ
    Put(root / "data" / "\x83\x61.txt", "other kana");
    Put(root / "Pict" / "Tile.JPG", "upper case on disk");
    Put(temp.Path() / "outside.txt", "outside");
  }
  TempGameFolder temp;
  fs::path root;
};

TEST_F(FilesTest, ResolvesGameNames) {
  struct Case {
    const char* what;
    const char* name;
    const char* contents;  // nullptr: resolves to nothing
  } const cases[] = {
      {"as written", "data\\city1.txt", "city1"},
      {"any letter case", "DATA\\City1.TXT", "city1"},
      {"upper case on the disk", "pict\\tile.jpg", "upper case on disk"},
      {"forward slashes", "data/city1.txt", "city1"},
      {"doubled separators", "data\\\\city1.txt", "city1"},
      {"a UTF-8 name on the disk", "data\\battledata\\戦闘3.txt", "utf8 name"},
      {"a Shift-JIS name on the disk", "data\\battledata\\戦闘4.txt", "sjis name"},
      {"a Shift-JIS name whose second byte is 0x5C", "data\\ソ.txt", "so"},
      {"a Shift-JIS folder", "データ\\a.txt", "sjis folder"},
      {"a dot component", "data\\.\\city1.txt", "city1"},
      {"letter case is not folded inside a Shift-JIS character", "data\\ア.txt", nullptr},
      {"missing", "data\\city9.txt", nullptr},
      {"climbing out", "..\\outside.txt", nullptr},
      {"climbing out from inside", "data\\..\\..\\outside.txt", nullptr},
      {"climbing out and back in", "data\\..\\data\\city1.txt", nullptr},
      {"absolute with a slash", "/etc/passwd", nullptr},
      {"absolute with a backslash", "\\etc\\passwd", nullptr},
      {"a drive letter", "C:\\data\\city1.txt", nullptr},
      {"empty", "", nullptr},
      {"only separators", "\\\\", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<fs::path> path = ResolveGamePath(root, c.name);
    if (!c.contents) {
      EXPECT_FALSE(path.has_value()) << *path;
      continue;
    }
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(Slurp(*path), c.contents);
  }
}

TEST_F(FilesTest, AbsoluteNameIsRefusedEvenInsideTheFolder) {
  EXPECT_FALSE(ResolveGamePath(root, (root / "data" / "city1.txt").string()).has_value());
  EXPECT_EQ(ReadGameFile(root, (root / "data" / "city1.txt").string()).status, FileStatus::Refused);
}

TEST_F(FilesTest, NamesDifferingOnlyInCaseResolveTheSameWayEveryTime) {
  Put(root / "Save" / "x.txt", "upper");
  Put(root / "save" / "x.txt", "lower");
  Put(root / "sAVE" / "x.txt", "mixed");
  EXPECT_EQ(Slurp(ResolveGamePath(root, "save\\x.txt").value()), "lower") << "the exact name first";
  // No exact match: the first in byte order, whatever order the directory lists them in.
  EXPECT_EQ(Slurp(ResolveGamePath(root, "SAVE\\x.txt").value()), "upper");
}

TEST_F(FilesTest, ReadsReportWhatWentWrong) {
  struct Case {
    const char* what;
    const char* name;
    FileStatus status;
    const char* bytes;
  } const cases[] = {
      {"a file", "data\\city1.txt", FileStatus::Ok, "city1"},
      {"a missing file", "data\\nothing.txt", FileStatus::Missing, ""},
      {"a folder", "data\\battledata", FileStatus::IsDirectory, ""},
      {"a name outside", "..\\outside.txt", FileStatus::Refused, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FileRead read = ReadGameFile(root, c.name);
    EXPECT_EQ(read.status, c.status) << FileStatusText(read.status);
    EXPECT_EQ(read.bytes, c.bytes);
  }
  // A named pipe would make the read wait for a writer for ever.
  ASSERT_EQ(::mkfifo((root / "data" / "pipe.txt").c_str(), 0644), 0);
  EXPECT_EQ(ReadGameFile(root, "data\\pipe.txt").status, FileStatus::Unreadable);
  fs::create_symlink(root / "data" / "loop.txt", root / "data" / "loop.txt");
  EXPECT_EQ(ReadGameFile(root, "data\\loop.txt").status, FileStatus::Unreadable);
  if (::geteuid() != 0) {
    fs::permissions(root / "data" / "city1.txt", fs::perms::none);
    EXPECT_EQ(ReadGameFile(root, "data\\city1.txt").status, FileStatus::Unreadable);
  }
}

TEST_F(FilesTest, AtomicWriteReplacesTheFileWholeAndLeavesNoTemporary) {
  std::string error;
  ASSERT_TRUE(WriteGameFileAtomic(root, "data\\clearstage.txt", "2\n1\n3\n", error)) << error;
  EXPECT_EQ(Slurp(root / "data" / "clearstage.txt"), "2\n1\n3\n");
  ASSERT_TRUE(WriteGameFileAtomic(root, "DATA\\ClearStage.txt", "0\n", error)) << error;
  EXPECT_EQ(Slurp(root / "data" / "clearstage.txt"), "0\n")
      << "the existing file of another case is replaced";
  EXPECT_FALSE(fs::exists(root / "data" / "ClearStage.txt"));
  for (const auto& entry : fs::directory_iterator(root / "data"))
    EXPECT_EQ(entry.path().extension().string().find("tmp"), std::string::npos) << entry.path();
  EXPECT_FALSE(WriteGameFileAtomic(root, "nofolder\\clearstage.txt", "0\n", error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(WriteGameFileAtomic(root, "..\\clearstage.txt", "0\n", error));
  EXPECT_FALSE(fs::exists(temp.Path() / "clearstage.txt"));
}

}  // namespace
}  // namespace tsumiki::testing
