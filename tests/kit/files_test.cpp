// Game file names resolved inside the game folder, and the file layer's reads and writes.
#include "kit/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <atomic>
#include <fstream>
#include <thread>
#include <vector>

#include "support/test_game.h"

namespace tsumiki::testing {
namespace {

namespace fs = std::filesystem;

// A file at a path given as raw bytes (a Shift-JIS name may hold 0x5C, which is no separator here).
void Put(const fs::path& file, const std::string& bytes) {
  // The parent folders are made first, since an output stream creates the file but no folder.
  fs::create_directories(file.parent_path());
  // Binary mode writes the bytes unchanged. The temporary stream closes at the end of the
  // statement, so the file is complete when Put returns.
  std::ofstream(file, std::ios::binary) << bytes;
}

std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A file that cannot be opened gives an empty string.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The game folder lies one level below the temporary folder, so outside.txt is a real file that a
// name climbing out would reach. A refusal therefore cannot pass merely because nothing was there.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = temp.Path() / "game";
    Put(root / "data" / "city1.txt", "city1");
    Put(root / "data" / "battledata" / "戦闘3.txt", "utf8 name");
    // The literal is split before the 4, because a hex escape takes in every hex digit that
    // follows and would swallow it.
    Put(root / "data" / "battledata" /
            "\x90\xED\x93\xAC"
            "4.txt",
        "sjis name");
    // The second byte of this character is the backslash's code. Splitting the name on raw bytes
    // would break it in two.
    Put(root / "data" / "\x83\x5C.txt", "so");
    Put(root / "\x83\x66\x81\x5B\x83\x5E" / "a.txt", "sjis folder");  // データ
    // This is the bait for the case of the other kana: ア is 0x83 0x41 and this name is 0x83 0x61.
    // Folding letter case byte by byte would turn one into the other and find the wrong file.
    Put(root / "data" / "\x83\x61.txt", "other kana");
    Put(root / "Pict" / "Tile.JPG", "upper case on disk");
    Put(temp.Path() / "outside.txt", "outside");
  }
  TempGameFolder temp;
  fs::path root;
};

// Names come in as UTF-8 with either separator, while the entry on the disk may be UTF-8 or
// Shift-JIS and in another letter case. A dot-dot component is refused wherever it stands, even in
// data\..\data, which would end inside the folder.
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
      // The path is printed only if the check fails, and then it holds a value.
      EXPECT_FALSE(path.has_value()) << *path;
      continue;
    }
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(Slurp(*path), c.contents);
  }
}

// Faults caught: opening as written a name that the resolution finds elsewhere or refuses
// (climbing out, absolute), and a path other than the resolution's for the same file (the picture
// cache would hold one file under two keys).
TEST_F(FilesTest, OpeningAsWrittenAgreesWithTheResolution) {
  // This absolute name points at an existing file inside the folder, so it is refused for its form
  // and not because the file is missing.
  const std::string absolute = (root / "data" / "city1.txt").string();
  struct Case {
    const char* what;
    const char* name;
    const char* relative;  // nullptr: not opened as written, left to the resolution
  } const cases[] = {
      {"as written", "data\\city1.txt", "data/city1.txt"},
      {"forward slashes", "data/city1.txt", "data/city1.txt"},
      {"doubled separators", "data\\\\city1.txt", "data/city1.txt"},
      {"a dot component", ".\\data\\.\\city1.txt", "data/city1.txt"},
      {"a UTF-8 name on the disk", "data\\battledata\\戦闘3.txt", "data/battledata/戦闘3.txt"},
      {"another letter case", "DATA\\City1.TXT", nullptr},
      {"upper case on the disk", "pict\\tile.jpg", nullptr},
      {"a Shift-JIS name on the disk", "data\\battledata\\戦闘4.txt", nullptr},
      {"missing", "data\\city9.txt", nullptr},
      {"climbing out and back in", "data\\..\\data\\city1.txt", nullptr},
      {"absolute", absolute.c_str(), nullptr},
      {"empty", "", nullptr},
  };
  GameRoot opened(root);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The marker text shows that a failed open leaves the output argument untouched.
    std::string relative = "unchanged";
    int fd = OpenAsWritten(opened, c.name, O_RDONLY, relative);
    if (!c.relative) {
      EXPECT_LT(fd, 0);
      EXPECT_EQ(relative, "unchanged");
      continue;
    }
    ASSERT_GE(fd, 0);
    EXPECT_EQ(relative, c.relative);
    ResolvedName resolved = ResolveGameName(opened, c.name);
    EXPECT_EQ(resolved.status, FileStatus::Ok);
    // Both ways must give the same relative path, letter for letter, and not just reach the same
    // file.
    EXPECT_EQ(resolved.relative, relative);
    struct stat byName {};
    struct stat byFd {};
    ASSERT_EQ(::stat((root / relative).c_str(), &byName), 0);
    ASSERT_EQ(::fstat(fd, &byFd), 0);
    // Equal inode numbers show that the descriptor belongs to the very file the relative path
    // names.
    EXPECT_EQ(byName.st_ino, byFd.st_ino);
    ::close(fd);
  }
}

TEST_F(FilesTest, AbsoluteNameIsRefusedEvenInsideTheFolder) {
  EXPECT_FALSE(ResolveGamePath(root, (root / "data" / "city1.txt").string()).has_value());
  // The status is Refused and not Missing: the name is turned down before the question whether the
  // file exists matters.
  EXPECT_EQ(ReadGameFile(root, (root / "data" / "city1.txt").string()).status, FileStatus::Refused);
}

// This needs a file system that tells letter case apart, or the three folders would be one. In
// byte order a capital S (0x53) comes before a small s (0x73), so the order is Save, sAVE, save,
// and SAVE finds Save.
TEST_F(FilesTest, NamesDifferingOnlyInCaseResolveTheSameWayEveryTime) {
  Put(root / "Save" / "x.txt", "upper");
  Put(root / "save" / "x.txt", "lower");
  Put(root / "sAVE" / "x.txt", "mixed");
  EXPECT_EQ(Slurp(ResolveGamePath(root, "save\\x.txt").value()), "lower") << "the exact name first";
  // No exact match: the first in byte order, whatever order the directory lists them in.
  EXPECT_EQ(Slurp(ResolveGamePath(root, "SAVE\\x.txt").value()), "upper");
}

// Each kind of failure has a status of its own and leaves the bytes empty. A pipe, a link to
// itself and a file without read permission all count as Unreadable, not Missing.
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
  // The link names itself, so following it never reaches a file.
  fs::create_symlink("loop.txt", root / "data" / "loop.txt");
  EXPECT_EQ(ReadGameFile(root, "data\\loop.txt").status, FileStatus::Unreadable);
  // Root may read a file whatever its permission bits say, so the check would fail when the tests
  // run as root.
  if (::geteuid() != 0) {
    fs::permissions(root / "data" / "city1.txt", fs::perms::none);
    EXPECT_EQ(ReadGameFile(root, "data\\city1.txt").status, FileStatus::Unreadable);
  }
}

TEST_F(FilesTest, AtomicWriteReplacesTheFileWholeAndLeavesNoTemporary) {
  std::string error;
  ASSERT_TRUE(WriteGameFileAtomic(root, "data\\clearstage.txt", "2\n1\n3\n", error)) << error;
  EXPECT_EQ(Slurp(root / "data" / "clearstage.txt"), "2\n1\n3\n");
  // The name is resolved without regard to case and finds the existing clearstage.txt, so that
  // file is replaced and no second one appears beside it.
  ASSERT_TRUE(WriteGameFileAtomic(root, "DATA\\ClearStage.txt", "0\n", error)) << error;
  EXPECT_EQ(Slurp(root / "data" / "clearstage.txt"), "0\n")
      << "the existing file of another case is replaced";
  EXPECT_FALSE(fs::exists(root / "data" / "ClearStage.txt"));
  for (const auto& entry : fs::directory_iterator(root / "data"))
    EXPECT_EQ(entry.path().extension().string().find("tmp"), std::string::npos) << entry.path();
  // A missing folder is reported through the error text and the return value; it is not created
  // for the save.
  EXPECT_FALSE(WriteGameFileAtomic(root, "nofolder\\clearstage.txt", "0\n", error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(WriteGameFileAtomic(root, "..\\clearstage.txt", "0\n", error));
  EXPECT_FALSE(fs::exists(temp.Path() / "clearstage.txt"));
}

// Links planted in a game folder: the kernel's walk and the walk by components must agree on each,
// and a link out of the folder (or an absolute one) must count as missing, never be read.
TEST_F(FilesTest, LinksAreFollowedOnlyWhileTheyStayInsideTheFolder) {
  // The links start in data/, so "../shared" is still inside the folder while "../../outside.txt"
  // is one level above it.
  Put(root / "shared" / "city.txt", "shared city");
  Put(root / "real" / "city2.txt", "through a linked folder");
  fs::create_symlink("../shared/city.txt", root / "data" / "inside.txt");
  fs::create_symlink("../../outside.txt", root / "data" / "outside.txt");
  fs::create_symlink(root / "data" / "city1.txt", root / "data" / "absolute.txt");
  fs::create_symlink("../real", root / "data" / "linked");
  fs::create_symlink("..", root / "data" / "up");
  // up leads to the game folder itself, and the dot-dot after it then leaves it. Neither part
  // climbs out of data/ by more than one level, so the check has to follow the links and not just
  // count dots in the name.
  fs::create_symlink("up/..", root / "data" / "upup");
  fs::create_symlink(temp.Path(), root / "escape");
  struct Case {
    const char* what;
    const char* name;
    FileStatus status;
    const char* bytes;
    // It is empty for names that stay inside. For the others it is the path of the link that leads
    // out, which may be a folder in the middle of the name.
    const char* link;  // the entry named in the warning
  } const cases[] = {
      {"a relative link to another file inside", "data\\inside.txt", FileStatus::Ok, "shared city", ""},
      {"a linked folder inside", "data\\linked\\city2.txt", FileStatus::Ok, "through a linked folder", ""},
      {"a link to the folder above, still inside", "data\\up\\data\\city1.txt", FileStatus::Ok, "city1", ""},
      {"a relative link that climbs out", "data\\outside.txt", FileStatus::OutsideFolder, "",
       "data/outside.txt"},
      {"an absolute link, though it points inside", "data\\absolute.txt", FileStatus::OutsideFolder, "",
       "data/absolute.txt"},
      {"links that climb out one step at a time", "data\\upup\\outside.txt", FileStatus::OutsideFolder, "",
       "data/upup"},
      {"a folder linked outside", "escape\\outside.txt", FileStatus::OutsideFolder, "", "escape"},
  };
  GameRoot opened(root);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FileRead read = ReadGameFile(opened, c.name);
    EXPECT_EQ(read.status, c.status) << FileProblem(read);
    EXPECT_EQ(read.bytes, c.bytes);
    EXPECT_EQ(read.link, c.link);
    if (c.status == FileStatus::OutsideFolder) {
      EXPECT_NE(FileProblem(read).find(c.link), std::string::npos) << "the warning names the link";
      EXPECT_FALSE(ResolveGamePath(root, c.name).has_value());
    }
    // Where the kernel has no openat2 the walk by components decides, and must decide the same.
    ResolvedName resolved = ResolveGameName(opened, c.name);
    if (resolved.status != FileStatus::Ok) continue;
    // Both walks get the same resolved path. They must agree on whether it opens, and on the same
    // negative error if it does not.
    int byKernel = OpenBeneath(opened, resolved.relative, O_RDONLY);
    int byComponents = OpenBeneathByComponents(opened.Handle(), resolved.relative, O_RDONLY);
    EXPECT_EQ(byKernel >= 0, byComponents >= 0) << byKernel << " " << byComponents;
    if (byKernel < 0) {
      EXPECT_EQ(byKernel, byComponents);
    }
    for (int fd : {byKernel, byComponents})
      if (fd >= 0) ::close(fd);
  }
}

// The result is a descriptor or a negated errno: -EXDEV for leaving the folder, -ELOOP for links
// without end, -ENOENT for a missing entry. Unlike the resolution of game names, this walk accepts
// dot-dot as long as it stays below the root.
TEST_F(FilesTest, TheWalkByComponentsRefusesEveryWayOut) {
  fs::create_symlink("../../outside.txt", root / "data" / "out.txt");
  fs::create_symlink("/etc/passwd", root / "data" / "passwd");
  // The target is relative to data/, so this link points at itself.
  fs::create_symlink("self", root / "data" / "self");
  GameRoot opened(root);
  struct Case {
    const char* what;
    const char* relative;
    int result;  // 0: opens
  } const cases[] = {
      {"a plain file", "data/city1.txt", 0},
      {"dot and dot-dot that stay inside", "data/./../data/city1.txt", 0},
      {"dot-dot at the root", "../outside.txt", -EXDEV},
      {"a link that climbs out", "data/out.txt", -EXDEV},
      {"an absolute link", "data/passwd", -EXDEV},
      {"a link to itself", "data/self", -ELOOP},
      {"a missing file", "data/nothing.txt", -ENOENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int fd = OpenBeneathByComponents(opened.Handle(), c.relative, O_RDONLY);
    if (fd >= 0) ::close(fd);
    // Descriptor numbers vary, so every successful open is turned into 0 before the comparison.
    EXPECT_EQ(fd >= 0 ? 0 : fd, c.result);
  }
}

// The limit itself is still allowed: 4096 bytes are read and 4097 are refused. A file that is too
// large gives no bytes at all, not the first part of it.
TEST_F(FilesTest, AFileOverTheLimitIsRefusedAsTooLarge) {
  Put(root / "data" / "big.txt", std::string(4097, 'x'));
  Put(root / "data" / "fits.txt", std::string(4096, 'x'));
  EXPECT_EQ(ReadGameFile(root, "data\\big.txt", 4096).status, FileStatus::TooLarge);
  EXPECT_TRUE(ReadGameFile(root, "data\\big.txt", 4096).bytes.empty());
  EXPECT_EQ(ReadGameFile(root, "data\\fits.txt", 4096).bytes.size(), 4096u);
  // 16 << 20 is 16,777,216 bytes.
  EXPECT_EQ(kMaxDataFileBytes, 16u << 20);
}

// A link planted where the save goes, or where its temporary file used to go, must not redirect
// the write: the file outside stays as it was, and the save lands in the game folder.
TEST_F(FilesTest, TheSaveFollowsNoPlantedLink) {
  struct Case {
    const char* what;
    const char* planted;  // a link to outside.txt at this entry of data/
  } const cases[] = {
      {"the old fixed temporary name", "clearstage.txt.tmp"},
      {"the progress file itself", "clearstage.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removing a link deletes the link and not its target, so outside.txt survives. An entry that
    // does not exist is no error here. Both names are cleared because the previous case left its
    // save behind.
    fs::remove(root / "data" / c.planted);
    fs::remove(root / "data" / "clearstage.txt");
    fs::create_symlink(temp.Path() / "outside.txt", root / "data" / c.planted);
    std::string error;
    ASSERT_TRUE(WriteGameFileAtomic(root, "data\\clearstage.txt", "1\n7\n", error)) << error;
    EXPECT_EQ(Slurp(temp.Path() / "outside.txt"), "outside");
    // The save must take the link's place as a regular file; writing through the link would have
    // changed outside.txt.
    EXPECT_FALSE(fs::is_symlink(root / "data" / "clearstage.txt"));
    EXPECT_EQ(Slurp(root / "data" / "clearstage.txt"), "1\n7\n");
  }
  // A data folder that is a link out of the game folder is not written into at all.
  fs::remove_all(root / "data");
  // Now the folder itself is the link, so the file name alone looks harmless. The write must fail
  // with a message that gives the reason, and nothing may appear at the link's target.
  fs::create_symlink(temp.Path(), root / "data");
  std::string error;
  EXPECT_FALSE(WriteGameFileAtomic(root, "data\\clearstage.txt", "0\n", error));
  EXPECT_NE(error.find("leads outside"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(temp.Path() / "clearstage.txt"));
}

TEST_F(FilesTest, TemporaryNamesDoNotCollide) {
  // Two games saving into one folder at once each write a temporary file of their own.
  std::vector<std::thread> savers;
  // The savers count failures in an atomic, since all eight threads may add to it at the same
  // time.
  std::atomic<int> failures{0};
  for (int t = 0; t < 8; ++t) {
    // t is copied because the loop changes it while the thread runs. The rest is captured by
    // reference, which holds because every thread is joined before the test ends.
    savers.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) {
        std::string error;
        std::string bytes = "1\n" + std::to_string(t) + "\n";
        if (!WriteGameFileAtomic(root, "data\\clearstage.txt", bytes, error)) ++failures;
      }
    });
  }
  for (std::thread& saver : savers)
    saver.join();
  EXPECT_EQ(failures.load(), 0);
  // Which of the 400 saves came last is not fixed, so only the form is checked. With t from 0 to 7
  // each save is "1", a line break, one digit and a line break, which makes 4 bytes.
  std::string last = Slurp(root / "data" / "clearstage.txt");
  EXPECT_EQ(last.substr(0, 2), "1\n") << "the file is one whole save: " << last;
  EXPECT_EQ(last.size(), 4u) << last;
  for (const auto& entry : fs::directory_iterator(root / "data"))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace tsumiki::testing
