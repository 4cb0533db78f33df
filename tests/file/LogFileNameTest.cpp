// Log file names (slashes and colons replaced, long names shortened alike
// and kept apart) and the data home that follows XDG_DATA_HOME.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <sys/stat.h>

#include "support/TempDir.h"
#include "common/LogFileName.h"
#include "common/UserDataDir.h"

namespace {

// Sets an environment variable for one scope.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvVar()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

bool IsValidUtf8(const std::string& s)
{
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = s[i];
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size())
            return false;
        for (size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += len;
    }
    return true;
}

TEST(LogFileName, ReplacesSlashesAndColons)
{
    // A source with "-" or ":" gets the hash of its path after "--", so that
    // no other source maps to its name.
    struct Case {
        const char* source;
        const char* name;
    };
    const Case cases[] = {
        {"/home/u/clip.avi", "-home-u-clip.avi.txt"},
        {"//server/share/a.mp4", "--server-share-a.mp4.txt"},
        {"C:/Videos/clip.avi", "C--Videos-clip.avi--19e593781fedf584.txt"},
        {"/a:b/c d*?.mkv", "-a-b-c d*?.mkv--8f48be4baf578618.txt"},
        {"/x/a-b/c.mp4", "-x-a-b-c.mp4--947f8466ae575dfe.txt"},
        {"/x/a/b-c.mp4", "-x-a-b-c.mp4--6478b267d226931e.txt"},
        {"/x/a/b/c.mp4", "-x-a-b-c.mp4.txt"},
        {"", ".txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LogFileName(c.source), c.name) << c.source;
}

// Sources that differ only in "/", "-" and ":" at the same places each get a
// log of their own, short and long alike; the same source always gets the
// same name, and only a source without "-" and ":" keeps the plain name.
TEST(LogFileName, SourcesThatDifferOnlyInSeparatorsGetNamesOfTheirOwn)
{
    for (const std::string& head : {std::string("/x"), "/" + std::string(300, 'x')}) {
        SCOPED_TRACE(head.size());
        std::set<std::string> names;
        int sources = 0;
        for (char first : {'/', '-', ':'}) {
            for (char second : {'/', '-', ':'}) {
                for (char third : {'/', '-', ':'}) {
                    const std::string source = head + "/a" + first + "b" + second + "c" + third + "d.mp4";
                    const std::string name = LogFileName(source);
                    ++sources;
                    names.insert(name);
                    EXPECT_EQ(LogFileName(source), name);
                    EXPECT_LE(name.size(), 255u);
                    EXPECT_EQ(name.find('/'), std::string::npos) << name;
                    const bool plain = first == '/' && second == '/' && third == '/';
                    EXPECT_EQ(name.find("--") == std::string::npos, plain) << name;
                }
            }
        }
        EXPECT_EQ(names.size(), static_cast<size_t>(sources));
    }
}

TEST(LogFileName, LongNamesAreShortenedAlikeAndStayApart)
{
    // 251 bytes of source give exactly 255: kept whole.
    const std::string fits = "/" + std::string(250, 'a');
    EXPECT_EQ(LogFileName(fits), "-" + std::string(250, 'a') + ".txt");
    EXPECT_EQ(LogFileName(fits).size(), 255u);

    // One byte more: shortened to a prefix, "~", the hash of the whole name, ".txt".
    const std::string longer = "/" + std::string(299, 'a');
    const std::string name = LogFileName(longer);
    EXPECT_EQ(name.size(), 255u);
    EXPECT_EQ(name, "-" + std::string(233, 'a') + "~9fce411414f0a0e3.txt");
    EXPECT_EQ(LogFileName(longer), name);  // the same every time

    // Sources that differ only after the kept prefix get different names.
    const std::string other = "/" + std::string(298, 'a') + "b";
    EXPECT_NE(LogFileName(other), name);
    EXPECT_EQ(LogFileName(other).size(), 255u);

    // The cut never splits a character.
    std::string wide = "/";
    for (int i = 0; i < 120; ++i)
        wide += "\xC3\xA4";  // "ä"
    const std::string wideName = LogFileName(wide + "x");
    EXPECT_LE(wideName.size(), 255u);
    EXPECT_TRUE(IsValidUtf8(wideName));

    // Such a name can really be created.
    qxtest::TempDir dir;
    const std::string path = dir.File(LogFileName("/very/" + std::string(1000, 'v') + "/clip.mp4"));
    std::ofstream(path) << "log";
    EXPECT_TRUE(qxtest::FileExists(path));
}

TEST(UserDataDir, FollowsTheXdgDataHome)
{
    qxtest::TempDir dir;
    {
        EnvVar xdg("XDG_DATA_HOME", (dir.Path() + "/data/").c_str());
        EXPECT_EQ(UserDataDir(), dir.Path() + "/data");
        struct stat st;
        EXPECT_EQ(::stat((dir.Path() + "/data").c_str(), &st), 0);  // created
        EXPECT_EQ(LogFolder(), dir.Path() + "/data/Ravix Video Converter/Log");
        EXPECT_EQ(LogFilePath("/v/a.mp4"), dir.Path() + "/data/Ravix Video Converter/Log/-v-a.mp4.txt");
    }
    {
        EnvVar home("HOME", dir.Path().c_str());
        EnvVar xdg("XDG_DATA_HOME", nullptr);
        EXPECT_EQ(UserDataDir(), dir.Path() + "/.local/share");
    }
    {
        EnvVar home("HOME", (dir.Path() + "/").c_str());
        EnvVar xdg("XDG_DATA_HOME", "relative/path");  // not absolute: ignored
        EXPECT_EQ(UserDataDir(), dir.Path() + "/.local/share");
    }
    {
        EnvVar home("HOME", dir.Path().c_str());
        EnvVar xdg("XDG_DATA_HOME", "");
        EXPECT_EQ(UserDataDir(), dir.Path() + "/.local/share");
    }
}

}  // namespace
