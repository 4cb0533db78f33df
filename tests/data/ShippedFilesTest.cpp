// The shipped data folder: language files, catalogue, pictures, sound.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <pugixml.hpp>

#include "ShippedCatalogue.h"
#include "core/LangString.h"
#include "core/LanguageFile.h"
#include "core/ProfileSettings.h"
#include "engine/NameMaps.h"
#include "support/TempDir.h"

namespace {

// The three languages every language test loads; each name is also the base name of an .ini file
// under Languages.
const char* const kLanguages[] = {"English", "German", "French"};

// The path is built under the test's binary folder, so "German" gives
// "<bin>/Languages/German.ini".
std::string LanguagePath(const char* language)
{
    return qxtest::BinDir() + "/Languages/" + language + ".ini";
}

// One row of the key table; englishDefault is the program's fallback text and carries the
// placeholders every translation must match.
struct LangKey {
    std::string section, key, englishDefault;
};

// tools/lang_keys.tsv: every (section, key, English default) the program looks up.
std::vector<LangKey> ProgramKeys()
{
    std::vector<LangKey> keys;
    // A missing table leaves the stream failed, so the loop never runs and an empty list comes
    // back; the caller's size check turns that into a failure.
    std::ifstream in(datatest::SourceDir() + "/tools/lang_keys.tsv");
    std::string line;
    while (std::getline(in, line)) {
        // Blank lines and lines starting with '#' are notes, not keys.
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        LangKey k;
        // The first two fields end at a tab and the default takes the rest of the line, so a tab
        // inside the default stays in it; a line with fewer tabs leaves the later fields empty.
        std::getline(fields, k.section, '\t');
        std::getline(fields, k.key, '\t');
        std::getline(fields, k.englishDefault);
        keys.push_back(k);
    }
    return keys;
}

// The printf conversions of a text ("%d", "%s", "%%" ...), in order.
std::vector<std::string> Placeholders(const std::string& text)
{
    // Flags, width, precision, length and conversion letter are all matched, so "Done %d of
    // %5.2f%%" gives "%d", "%5.2f" and "%%"; a '%' followed by anything else is not a conversion
    // and is skipped.
    static const std::regex conversion("%[-+ #0]*[0-9]*(\\.[0-9]+)?(hh|h|ll|l|L|z|j|t)?[diouxXeEfgGcsp%]");
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), conversion); it != std::sregex_iterator(); ++it)
        out.push_back(it->str());
    return out;
}

TEST(ShippedLanguages, EveryProgramKeyHasATextInEveryLanguage)
{
    const std::vector<LangKey> keys = ProgramKeys();
    // The floor catches a missing or truncated table, with which the loop would pass having
    // checked nothing.
    ASSERT_GT(keys.size(), 150u) << "tools/lang_keys.tsv missing or short";

    // English is loaded once, outside the loop, because every language's placeholders are compared
    // with the English file's and not only with the table.
    LanguageFile english;
    ASSERT_TRUE(english.Load(QString::fromStdString(LanguagePath("English"))));
    for (const char* language : kLanguages) {
        LanguageFile file;
        ASSERT_TRUE(file.Load(QString::fromStdString(LanguagePath(language)))) << language;
        for (const LangKey& k : keys) {
            SCOPED_TRACE(std::string(language) + " [" + k.section + "] " + k.key);
            const auto section = QString::fromStdString(k.section);
            const auto key = QString::fromStdString(k.key);  // may end in a blank, as the program asks
            std::optional<QString> value = file.Value(section, key);
            ASSERT_TRUE(value.has_value()) << "missing";
            EXPECT_FALSE(value->isEmpty());
            // A text longer than kLangTextMax fails even when it is present.
            EXPECT_LE(value->size(), kLangTextMax);
            // Placeholders: the program formats the text with the English default's arguments.
            std::string en = english.Value(section, key).value_or(QString()).toStdString();
            // The lists compare in order, so "%s ... %d" against "%d ... %s" fails, just as a
            // missing or extra conversion does.
            EXPECT_EQ(Placeholders(k.englishDefault), Placeholders(en));
            EXPECT_EQ(Placeholders(en), Placeholders(value->toStdString()));
        }
    }
}

TEST(ShippedLanguages, LanguageNamesAndPaddedTexts)
{
    const QString english = QString::fromStdString(LanguagePath("English"));
    // The "?" default comes back only when the LANGUAGE entry is missing, so each check proves the
    // entry exists with the expected spelling; English names itself in lower case.
    EXPECT_EQ(LoadLangString("LANGUAGE", "LANGUAGE", "?", english), "english");
    EXPECT_EQ(LoadLangString("LANGUAGE", "LANGUAGE", "?", QString::fromStdString(LanguagePath("German"))), "Deutsch");
    EXPECT_EQ(LoadLangString("LANGUAGE", "LANGUAGE", "?", QString::fromStdString(LanguagePath("French"))),
              QString::fromUtf8("Français"));
    // The guide's step 2 is built as begin + button text + end: the blanks
    // inside the quotes must survive.
    const QString french = QString::fromStdString(LanguagePath("French"));
    // The French quotes have a blank inside them, so the begin text must end in "« " and the end
    // text must start with " »".
    EXPECT_TRUE(LoadLangString("StartedGuideDlg", "IDS_ONE_BEGIN", "", french).endsWith(QString::fromUtf8("« ")));
    EXPECT_TRUE(LoadLangString("StartedGuideDlg", "IDS_ONE_END", "", french).startsWith(QString::fromUtf8(" »")));
    EXPECT_EQ(LoadLangString("StartedGuideDlg", "IDS_ONE_BEGIN", "", english), "Click the \"");
}

TEST(ShippedLanguages, EveryCatalogueEntryHasANameInEveryLanguage)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(datatest::CataloguePath().c_str()));
    // Each catalogue level paired with the language section its LangID is looked up in.
    struct Kind {
        const char* xpath;
        const char* section;
    } kinds[] = {{"//ProfileLib/Category", "Device"},
                 {"//ProfileLib/Category/SubCategory", "Brand"},
                 {"//ProfileLib/Category/SubCategory/ProfileID", "Model"}};
    for (const char* language : kLanguages) {
        LanguageFile file;
        ASSERT_TRUE(file.Load(QString::fromStdString(LanguagePath(language))));
        for (const Kind& kind : kinds) {
            int seen = 0;
            for (const pugi::xpath_node& n : doc.select_nodes(kind.xpath)) {
                // A node without a LangID gives "", whose lookup then fails the name check.
                std::string id = n.node().attribute("LangID").value();
                std::optional<QString> name = file.Value(kind.section, QString::fromStdString(id));
                EXPECT_TRUE(name && !name->isEmpty()) << language << " [" << kind.section << "] " << id;
                // The main window shows a model's name up to its last "-" as the
                // device: "Device - Variant", with no other "-" in the variant.
                if (name && std::string(kind.section) == "Model") {
                    // Example: "Phone - Video" has " - " at 5 and its only '-' at 6, so both
                    // checks hold; "Phone - Wi-Fi" has its last '-' at 10 and fails. A '-' before
                    // the separator is allowed.
                    EXPECT_GT(name->indexOf(" - "), 0) << language << " " << id;
                    EXPECT_EQ(name->lastIndexOf(u'-'), name->indexOf(" - ") + 1) << language << " " << id;
                }
                ++seen;
            }
            // A count of zero means the XPath matched nothing, which would let the loop pass
            // without checking anything.
            EXPECT_GT(seen, 0) << kind.xpath;
        }
    }
}

TEST(ShippedCatalogue, HoldsTheCategoriesTheProgramLooksFor)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(datatest::CataloguePath().c_str()));
    auto categories = doc.select_nodes("//ProfileLib/Category");
    std::set<std::string> ids;
    for (const auto& c : categories)
        ids.insert(c.node().attribute("LangID").value());
    EXPECT_TRUE(ids.count("IDS_GENERAL_AUDIO"));
    EXPECT_TRUE(ids.count("IDS_USER_DEFINE"));
    // The user-defined brand carries what saving a user profile needs.
    pugi::xml_node user = doc.select_node("//SubCategory[@LangID='IDS_USER_DEFINE_BRAND']").node();
    ASSERT_TRUE(user);
    EXPECT_STREQ(user.attribute("DefID").value(), "UserDefined.xml");
    // pugixml gives an empty string for a missing attribute, so testing the first character checks
    // that the attribute is present and not empty.
    EXPECT_TRUE(*user.attribute("Appearance").value());
    EXPECT_TRUE(*user.attribute("Icon").value());
    EXPECT_STREQ(user.parent().attribute("LangID").value(), "IDS_USER_DEFINE");

    // At least one shipped model must carry each of the marks that switch on the high-definition
    // and keep-source handling.
    bool hdBrand = false, original = false;
    for (const datatest::CatalogueModel& m : datatest::ShippedModels()) {
        hdBrand |= m.brand.find("IDS_HD") != std::string::npos;
        original |= m.model.find("ORIGINAL") != std::string::npos;
    }
    EXPECT_TRUE(hdBrand);
    EXPECT_TRUE(original);
}

TEST(ShippedCatalogue, EveryNamedFileExistsAndEveryModelIsDefined)
{
    const std::string bin = qxtest::BinDir() + "/";
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(datatest::CataloguePath().c_str()));
    // Any element under ProfileLib that has any of the three attributes; Icon and Appearance are
    // relative to the binary folder, DefID to Profiles/.
    for (const pugi::xpath_node& n : doc.select_nodes("//ProfileLib//*[@Icon or @Appearance or @DefID]")) {
        for (const char* attr : {"Icon", "Appearance"}) {
            pugi::xml_attribute a = n.node().attribute(attr);
            if (a) {
                EXPECT_TRUE(qxtest::FileExists(bin + a.value())) << attr << " " << a.value();
            }
        }
        if (pugi::xml_attribute def = n.node().attribute("DefID")) {
            EXPECT_TRUE(qxtest::FileExists(bin + "Profiles/" + def.value())) << def.value();
        }
    }
    // Files the program opens by a fixed name rather than through the catalogue.
    for (const char* fixed :
         {"Profiles/Devices/default.png", "Profiles/Devices/Logo.png", "Profiles/Devices/StartedGuide1.png",
          "Sounds/tovoCompleted.wav", "Styles/NormalBlue.qss", "Profiles/UserDefined.xml"})
        EXPECT_TRUE(qxtest::FileExists(bin + fixed)) << fixed;

    std::set<std::string> profIds;
    for (const datatest::CatalogueModel& m : datatest::ShippedModels()) {
        // insert's second member is false on a repeat, so a duplicate ProfID is reported once for
        // each further use.
        EXPECT_TRUE(profIds.insert(m.profId).second) << "ProfID used twice: " << m.profId;
        pugi::xml_document def;
        ASSERT_TRUE(def.load_file((bin + "Profiles/" + m.defId).c_str())) << m.defId;
        // The ProfID serves as an element name in the XPath, so each model must have its own
        // element under Content in its brand's file.
        pugi::xml_node entry = def.select_node(("//Content/" + m.profId).c_str()).node();
        ASSERT_TRUE(entry) << m.profId << " not in " << m.defId;
        EXPECT_EQ(std::string(entry.attribute("LangID").value()), m.model);
        // Every shipped model must default to the FFmpeg transcoder.
        EXPECT_STREQ(entry.child("Parameter").attribute("DefTranscoder").value(), "FFmpeg") << m.profId;
    }
}

// Every value a shipped profile offers must reach a real encoder and muxer,
// and fit the job record's 9-character key fields.
TEST(ShippedCatalogue, EveryCodecAndContainerKeyIsKnownToFFmpeg)
{
    const std::string bin = qxtest::BinDir() + "/";
    std::set<std::string> checked;
    for (const datatest::CatalogueModel& m : datatest::ShippedModels()) {
        pugi::xml_document def;
        ASSERT_TRUE(def.load_file((bin + "Profiles/" + m.defId).c_str()));
        pugi::xml_node param = def.select_node(("//Content/" + m.profId + "/Parameter").c_str()).node();
        ASSERT_TRUE(param);
        std::string ext = param.attribute("FileExt").value();
        // Extensions are compared in lower case, as the jobs carry them.
        for (char& c : ext)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_LE(ext.size(), 9u) << m.profId;
        // MapKey turns the extension into a muxer name through the program's format table.
        std::string muxer = MapKey(FormatNameMap(), ext);
        // For these extensions the muxer is found from a file name "x.<ext>" instead of from the
        // mapped name, so FFmpeg's own extension matching decides.
        static const std::set<std::string> guessed = {"m4v", "mkv", "mpg", "mka", "m4b", "ts"};
        const AVOutputFormat* fmt = guessed.count(ext) ? av_guess_format(nullptr, ("x." + ext).c_str(), nullptr)
                                                       : av_guess_format(muxer.c_str(), nullptr, nullptr);
        EXPECT_NE(fmt, nullptr) << m.profId << ": no muxer for " << ext;

        for (const char* tag : {"Videoparam/VideoCodec", "AudioParam/AudioCodec"}) {
            // Value holds a comma-separated list of codec choices; a missing node gives an empty
            // string and therefore no values.
            std::string values = param.select_node(tag).node().attribute("Value").value();
            std::istringstream list(values);
            std::string v;
            while (std::getline(list, v, ',')) {
                for (char& c : v)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                EXPECT_LE(v.size(), 9u) << m.profId << " " << v;
                // "n/a" marks a profile without that stream; checked ensures each codec value is
                // looked up once across the whole catalogue, while the length check still runs for
                // every occurrence.
                if (v == "n/a" || !checked.insert(v).second)
                    continue;
                std::string encoder = MapKey(CodecNameMap(), v);
                EXPECT_NE(avcodec_find_encoder_by_name(encoder.c_str()), nullptr)
                    << m.profId << ": no encoder " << encoder << " for " << v;
            }
        }
    }
}

TEST(ShippedPictures, EveryPictureIsAPngWithAlpha)
{
    namespace fs = std::filesystem;
    int count = 0;
    // Walks every subfolder, and each regular file found must be a PNG.
    for (const auto& entry : fs::recursive_directory_iterator(qxtest::BinDir() + "/Profiles/Devices")) {
        if (!entry.is_regular_file())
            continue;
        const std::string path = entry.path().string();
        SCOPED_TRACE(path);
        EXPECT_EQ(entry.path().extension(), ".png");
        std::ifstream in(path, std::ios::binary);
        char sig[8] = {};
        in.read(sig, 8);
        // The first eight bytes must be the PNG signature, whatever the extension says.
        EXPECT_EQ(std::string(sig, 8), std::string("\x89PNG\r\n\x1a\n", 8));
        QImage image;
        ASSERT_TRUE(image.load(QString::fromStdString(path)));
        EXPECT_TRUE(image.hasAlphaChannel());
        // Each picture may be at most 64 KiB.
        EXPECT_LE(entry.file_size(), 64u * 1024u);
        // Only pictures directly inside a folder named Icons must be 16 by 16.
        if (entry.path().parent_path().filename() == "Icons") {
            EXPECT_EQ(image.size(), QSize(16, 16));
        }
        ++count;
    }
    // Guards against an empty or wrong folder, where the loop would pass without checking
    // anything.
    EXPECT_GT(count, 10);
}

TEST(ShippedSound, ChimeIsShort16BitPcm)
{
    std::ifstream in(qxtest::BinDir() + "/Sounds/tovoCompleted.wav", std::ios::binary);
    ASSERT_TRUE(in);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The offsets below assume the canonical 44-byte WAV header: the RIFF and WAVE tags, then the
    // fmt chunk at 12.
    ASSERT_GE(bytes.size(), 44u);
    // Little-endian reads: u16 combines two bytes, and u32 combines two u16 values.
    auto u16 = [&](size_t at) { return uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8); };
    auto u32 = [&](size_t at) { return uint32_t(u16(at) | uint32_t(u16(at + 2)) << 16); };
    EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
    EXPECT_EQ(std::string(bytes.data() + 8, 4), "WAVE");
    EXPECT_EQ(std::string(bytes.data() + 12, 4), "fmt ");
    EXPECT_EQ(u16(20), 1);   // PCM
    EXPECT_EQ(u16(34), 16);  // bits per sample
    const uint32_t byteRate = u32(28);
    ASSERT_GT(byteRate, 0u);
    // Everything after the header is taken as sample data; at 88200 bytes a second (44.1 kHz mono
    // 16-bit), 88244 bytes give 1.0 s.
    const double seconds = double(bytes.size() - 44) / byteRate;
    EXPECT_GT(seconds, 0.2);
    EXPECT_LT(seconds, 3.0);
}

}  // namespace
