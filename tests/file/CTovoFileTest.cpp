// The path helper and one-file writer: splitting paths, names taken
// literally, unique names, folder trees, open modes, appending, deleting.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "support/TempDir.h"
#include "common/CTovoFile.h"

namespace {

// Creates the file or empties an existing one and writes the content as raw bytes. The temporary
// stream closes at the end of the statement, so the bytes are on disk before the next line runs.
void Touch(const std::string& path, const std::string& content = "")
{
    std::ofstream(path, std::ios::binary) << content;
}

// Returns the whole file as raw bytes. A file that cannot be opened gives an empty string.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// True only when stat succeeds and reports a directory. Because stat follows symbolic links, a
// link to a folder also counts.
bool IsFolder(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

TEST(CTovoFile, SplitPath)
{
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
    };
    // The folder part keeps its trailing slash, and surrounding blanks are trimmed. A path with no
    // slash, with nothing after the last slash, or an empty path leaves both outputs as they were.
    const Case cases[] = {
        {"/videos/clip.avi", "/videos/", "clip.avi"},
        {" \t/videos/clip.avi  ", "/videos/", "clip.avi"},
        {"/clip.avi", "/", "clip.avi"},
        {"/my videos/c*l?i[p].avi", "/my videos/", "c*l?i[p].avi"},
        {"/videos/", "unchanged", "unchanged"},
        {"clip.avi", "unchanged", "unchanged"},
        {"", "unchanged", "unchanged"},
    };
    for (const Case& c : cases) {
        // Seeding both outputs shows which inputs leave them unassigned.
        std::string folder = "unchanged", name = "unchanged";
        CTovoFile::SplitPath(c.path, folder, name);
        EXPECT_EQ(folder, c.folder) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
    }
}

TEST(CTovoFile, FileExistsTakesNamesLiterally)
{
    qxtest::TempDir dir;
    Touch(dir.File("a[1].mp4"));
    Touch(dir.File("clip.mp4"));
    CTovoFile file;
    // A reserved name counts as existing although nothing is on disk. It is compared by exact full
    // path.
    file.ReservedNames() = {dir.File("planned.mp4")};

    struct Case {
        std::string path;
        int exists;
    };
    // Expected results are 1 or 0. Brackets, "?" and "*" must match only a name written with those
    // very characters, and case matters.
    const Case cases[] = {
        {dir.File("a[1].mp4"), 1},    {dir.File("a1.mp4"), 0},  // "[1]" is no character class
        {dir.File("a?1].mp4"), 0},                              // "?" is no wildcard
        {dir.File("*.mp4"), 0},                                 // "*" is no wildcard
        {dir.File("c*"), 0},          {dir.Path(), 1},          // a folder counts
        {dir.File("planned.mp4"), 1},                           // reserved
        {dir.File("Planned.mp4"), 0},                           // reserved names compare exactly
        {dir.File("CLIP.mp4"), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(file.FileExists(c.path), c.exists) << c.path;
}

TEST(CTovoFile, MakeUniqueName)
{
    struct Case {
        std::vector<std::string> onDisk;
        std::vector<std::string> reserved;
        std::string wanted;
        std::string expected;
    };
    // Each case lists the files to create, the names to reserve, the wanted name and the expected
    // result. A number in parentheses goes before the extension, and the lowest free number is
    // taken. A file such as clip(1)--1.mp4 also uses up 1, so with clip.mp4 and that file on disk
    // the result is clip(2).mp4. Names with "--" but no number in parentheses, another extension,
    // or no extension block nothing.
    const std::vector<Case> cases = {
        {{}, {}, "clip.mp4", "clip.mp4"},
        {{"clip.mp4"}, {}, "clip.mp4", "clip(1).mp4"},
        {{"clip.mp4", "clip(1).mp4"}, {}, "clip.mp4", "clip(2).mp4"},
        {{"clip.mp4", "clip(1)--1.mp4"}, {}, "clip.mp4", "clip(2).mp4"},
        {{"clip(1)--1.mp4"}, {}, "clip.mp4", "clip(2).mp4"},  // its pattern clip*--*.mp4
        {{"clip--1.mp4", "clip--2.mp4"}, {}, "clip.mp4", "clip(1).mp4"},
        {{"clip--1.avi"}, {}, "clip.mp4", "clip.mp4"},  // another extension
        {{}, {"clip.mp4"}, "clip.mp4", "clip(1).mp4"},  // reserved only
        {{"clip.mp4"}, {"clip(1).mp4", "clip(2).mp4"}, "clip.mp4", "clip(3).mp4"},
        {{"clip.mp4", "clip(1)"}, {}, "clip.mp4", "clip(1).mp4"},
        // Characters of the name itself are no patterns.
        {{"clip.mp4"}, {}, "c*p.mp4", "c*p.mp4"},
        {{"c*p.mp4"}, {}, "c*p.mp4", "c*p(1).mp4"},
        {{"ab--1.mp4"}, {}, "a?.mp4", "a?.mp4"},
        {{"x--1.mp4"}, {}, "[x].mp4", "[x].mp4"},
        {{"[x].mp4", "[x](1)--1.mp4"}, {}, "[x].mp4", "[x](2).mp4"},
        // A name without an extension gets its number at the end.
        {{"clip"}, {}, "clip", "clip(1)"},
    };
    for (const Case& c : cases) {
        // A fresh folder per case keeps files from earlier cases from taking numbers.
        qxtest::TempDir dir;
        for (const std::string& name : c.onDisk)
            Touch(dir.File(name));
        CTovoFile file;
        for (const std::string& name : c.reserved)
            file.ReservedNames().push_back(dir.File(name));
        // Every expected value is a full path, so this seed must always be replaced, even when the
        // wanted name is free.
        std::string result = "untouched";
        file.MakeUniqueName(dir.File(c.wanted), result);
        EXPECT_EQ(result, dir.File(c.expected)) << c.wanted << " with " << c.onDisk.size() << " files on disk";
    }
}

TEST(CTovoFile, MakeUniqueNameStaysInItsFolder)
{
    // The dot of a folder name is no extension.
    qxtest::TempDir dir;
    // mkdir returns 0 on success. Otherwise the test stops here, since the rest needs the folder.
    ASSERT_EQ(::mkdir(dir.File("my.videos").c_str(), 0700), 0);
    Touch(dir.File("my.videos/clip"));
    CTovoFile file;
    std::string result;
    file.MakeUniqueName(dir.File("my.videos/clip"), result);
    // Had the dot in my.videos been read as the start of an extension, the number would land
    // inside the folder name.
    EXPECT_EQ(result, dir.File("my.videos/clip(1)"));
}

TEST(CTovoFile, CreateFolderTree)
{
    qxtest::TempDir dir;
    // The trailing slash is accepted, and each missing level is made in turn.
    CTovoFile::CreateFolderTree(dir.File("A/B/C/"));
    EXPECT_TRUE(IsFolder(dir.File("A")));
    EXPECT_TRUE(IsFolder(dir.File("A/B")));
    EXPECT_TRUE(IsFolder(dir.File("A/B/C")));
    CTovoFile::CreateFolderTree(dir.File("A/B/C"));  // exists: nothing happens
    CTovoFile::CreateFolderTree(dir.File("A/X Y*"));
    EXPECT_TRUE(IsFolder(dir.File("A/X Y*")));
    CTovoFile::CreateFolderTree("");
    // Under a file nothing can be made, and nothing is reported.
    Touch(dir.File("plain"));
    // The call returns nothing, so only the absence of the folder can be checked.
    CTovoFile::CreateFolderTree(dir.File("plain/sub"));
    EXPECT_FALSE(IsFolder(dir.File("plain/sub")));
}

TEST(CTovoFile, OpenModes)
{
    struct Case {
        int32_t mode;
        bool existsBefore;
        bool opens;
        std::string after;  // content after writing "xy" ("-" when not opened)
    };
    // Each case gives the mode, whether f.txt holds "old" beforehand, whether Open succeeds, and
    // the file content afterwards. ReadWrite overwrites from the start, so "old" written with "xy"
    // becomes "xyd". The value 7 is expected to behave like ModeTruncate.
    const Case cases[] = {
        {CTovoFile::ModeRead, true, true, "old"},  // not writable
        {CTovoFile::ModeRead, false, false, "-"},      {CTovoFile::ModeCreateNew, true, false, "old"},
        {CTovoFile::ModeCreateNew, false, true, ""},  // created, not writable
        {CTovoFile::ModeTruncate, true, true, "xy"},   {CTovoFile::ModeTruncate, false, true, "xy"},
        {CTovoFile::ModeAppend, true, true, "oldxy"},  {CTovoFile::ModeAppend, false, true, "xy"},
        {CTovoFile::ModeReadWrite, true, true, "xyd"},  // from the start, keeps the rest
        {CTovoFile::ModeReadWrite, false, true, "xy"}, {7, true, true, "xy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + (c.existsBefore ? " existing" : " new"));
        qxtest::TempDir dir;
        const std::string path = dir.File("f.txt");
        if (c.existsBefore)
            Touch(path, "old");
        CTovoFile file;
        // Open reports success as 1 and failure as 0.
        EXPECT_EQ(file.Open(path, c.mode, 0, 0), c.opens ? 1 : 0);
        EXPECT_EQ(file.IsOpen(), c.opens);
        if (c.opens) {
            EXPECT_EQ(file.Path(), path);
            EXPECT_EQ(file.OpenMode(), c.mode);
            // Writes to a file opened with ModeRead or ModeCreateNew are expected to return 0
            // bytes.
            const bool writable = c.mode != CTovoFile::ModeRead && c.mode != CTovoFile::ModeCreateNew;
            EXPECT_EQ(file.Write("xy", 1), writable ? 2u : 0u);
        } else {
            EXPECT_EQ(file.Path(), "");  // a failed open leaves the helper closed
            EXPECT_EQ(file.Write("xy", 1), 0u);
        }
        // Close returns 1 whether or not the open succeeded.
        EXPECT_EQ(file.Close(), 1);
        EXPECT_FALSE(file.IsOpen());
        // "-" marks a case where the file must not exist afterwards, because opening a missing
        // file for reading creates nothing.
        if (c.after == "-")
            EXPECT_FALSE(qxtest::FileExists(path));
        else
            EXPECT_EQ(Slurp(path), c.after);
    }
}

TEST(CTovoFile, AppendWritesExactlyTheTextWhole)
{
    qxtest::TempDir dir;
    // The brackets and the blank in the name must be taken literally by Open.
    const std::string path = dir.File("log [1].txt");
    Touch(path, "start");
    CTovoFile file;
    ASSERT_EQ(file.Open(path, CTovoFile::ModeAppend, 0, 1), 1);
    EXPECT_EQ(file.Write("abc", 1), 3u);
    EXPECT_EQ(file.LastWriteSucceeded(), 1);
    EXPECT_EQ(file.BytesWritten(), 3u);
    // A second argument of 0 writes nothing, and so does empty text; both return 0.
    EXPECT_EQ(file.Write("ignored", 0), 0u);
    EXPECT_EQ(file.Write("", 1), 0u);
    // Far beyond 259 bytes, with multi-byte characters: written whole.
    std::string longText;
    // Each pass adds two bytes for "ä" and three for "€", so the text ends up 1000 bytes long.
    for (int i = 0; i < 200; ++i)
        longText += "ä€";
    // Write returns the count of bytes written, here all 1000.
    EXPECT_EQ(file.Write(longText, 1), longText.size());
    file.Close();
    EXPECT_EQ(Slurp(path), "startabc" + longText);

    // A second open appends after what is there.
    ASSERT_EQ(file.Open(path, CTovoFile::ModeAppend, 1, 0), 1);
    // Eighteen "=" signs, "Converting", a blank, "Finished!" and a blank make 39 bytes.
    EXPECT_EQ(file.Write("==================Converting Finished! ", 1), 39u);
    file.Close();
    EXPECT_EQ(Slurp(path), "startabc" + longText + "==================Converting Finished! ");
}

TEST(CTovoFile, DeleteAndPathExists)
{
    qxtest::TempDir dir;
    // "*" and "?" are ordinary characters in this name, not patterns.
    const std::string path = dir.File("x*?.txt");
    EXPECT_EQ(CTovoFile::PathExists(path), 0);
    EXPECT_EQ(CTovoFile::DeleteFile(path), 0);
    Touch(path);
    EXPECT_EQ(CTovoFile::PathExists(path), 1);
    EXPECT_EQ(CTovoFile::DeleteFile(path), 1);
    EXPECT_EQ(CTovoFile::PathExists(path), 0);
    // DeleteFile refuses a directory even though it exists, returning 0.
    EXPECT_EQ(CTovoFile::DeleteFile(dir.Path()), 0);  // never a folder
}

}  // namespace
