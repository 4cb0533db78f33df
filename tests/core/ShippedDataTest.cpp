// The shipped data through the core's own readers: every profile loads whole,
// user profiles work with the shipped template, every language names the
// catalogue.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "CoreTestEnv.h"
#include "core/CProfileManager.h"
#include "core/LangString.h"

namespace {

// Every path the tests check is this directory plus a relative path from the catalogue, so icons,
// pictures and language files are looked up beside the test program.
QString BinDir()
{
    return QString::fromStdString(qxtest::BinDir());
}

struct Model {
    QString category, brand, name, profId;
};

// Walks categories, then the brands of each category, then the profiles of each brand, giving one
// Model per profile; the getters' return codes are not checked, so an empty catalogue gives an
// empty vector.
std::vector<Model> AllModels(const CProfileManager& lib)
{
    std::vector<Model> models;
    QStringList categories, catIcons;
    lib.GetCategories(categories, catIcons);
    for (const QString& category : categories) {
        QStringList brands, brandIcons;
        lib.GetSubCategories(category, brands, brandIcons);
        for (const QString& brand : brands) {
            QStringList names, profIds, icons;
            lib.GetProfiles(brand, names, profIds, icons);
            // Names and profIds are read at the same index, which pairs each display name with its
            // profile id.
            for (int i = 0; i < names.size(); ++i)
                models.push_back({category, brand, names[i], profIds[i]});
        }
    }
    return models;
}

}  // namespace

TEST(ShippedData, EveryShippedProfileLoadsCompletely)
{
    coretest::IsolatedUser user;
    CProfileManager lib;
    // Each test sets the program directory before InitProfiles and asserts InitProfiles returns 1
    // before asking for any list.
    lib.SetProgramDir(BinDir());
    ASSERT_EQ(lib.InitProfiles(), 1);
    QStringList categories, icons;
    ASSERT_EQ(lib.GetCategories(categories, icons), 1);
    // Category icons are relative paths and must exist under the program directory.
    for (const QString& icon : icons)
        EXPECT_TRUE(QFileInfo::exists(BinDir() + "/" + icon)) << icon.toStdString();

    const std::vector<Model> models = AllModels(lib);
    ASSERT_FALSE(models.empty());
    for (const Model& m : models) {
        const std::string where = (m.brand + "/" + m.name).toStdString();
        // The definition file is looked up by brand, not by model: the models of one brand share a
        // file, and LoadProfile picks the model inside it by profId.
        const QString defFile = lib.GetDefinitionFile(m.brand);
        ASSERT_FALSE(defFile.isEmpty()) << where;
        ProfileSettings p;
        ASSERT_EQ(lib.LoadProfile(p, defFile, m.profId), 1) << where;
        EXPECT_EQ(p.useFFmpeg, 1) << where;
        EXPECT_FALSE(p.fileExt.isEmpty()) << where;
        // For each of the kGroupCount groups, a fresh load must select the default, and the
        // default must index a real value; for example, three values with defaultIndex 1 must give
        // selected 1.
        for (int g = 0; g < ProfileSettings::kGroupCount; ++g) {
            const ProfileParam& param = p.Group(g);
            // This is an ASSERT because the index checks below mean nothing against an empty list.
            ASSERT_FALSE(param.values.isEmpty()) << where << " group " << g;
            EXPECT_GE(param.defaultIndex, 0) << where << " group " << g;
            EXPECT_LT(param.defaultIndex, param.values.size()) << where << " group " << g;
            EXPECT_EQ(param.selected, param.defaultIndex) << where << " group " << g;
        }
        const QString picture = lib.GetAppearance(m.brand, m.name);
        EXPECT_FALSE(picture.isEmpty()) << where;
        EXPECT_TRUE(QFileInfo::exists(BinDir() + "/" + picture)) << where << " " << picture.toStdString();
    }
}

TEST(ShippedData, UserProfilesWorkWithTheShippedTemplate)
{
    coretest::IsolatedUser user;
    // The shipped index.xml is read before the test so that the last check can show saving and
    // deleting a user profile leaves it byte for byte unchanged.
    const QByteArray shipped = coretest::ReadFile(BinDir() + "/Profiles/index.xml");
    CProfileManager lib;
    lib.SetProgramDir(BinDir());
    ASSERT_EQ(lib.InitProfiles(), 1);
    // An arbitrary model name "x" under the user brand must still resolve to an existing picture,
    // the one shared by all user profiles.
    const QString appearance = lib.GetAppearance(CProfileManager::kUserDefineBrand, "x");
    EXPECT_TRUE(QFileInfo::exists(BinDir() + "/" + appearance)) << appearance.toStdString();

    const std::vector<Model> models = AllModels(lib);
    ASSERT_FALSE(models.empty());
    ProfileSettings p;
    ASSERT_EQ(lib.LoadProfile(p, lib.GetDefinitionFile(models[0].brand), models[0].profId), 1);
    p.name = "My own";
    ASSERT_EQ(lib.SaveUserProfile(p, 1), 1);

    // A second manager reads the state back from disk, so the checks below prove the profile was
    // stored and not only kept in lib's memory.
    CProfileManager again;
    again.SetProgramDir(BinDir());
    ASSERT_EQ(again.InitProfiles(), 1);
    QStringList names, profIds, icons;
    ASSERT_EQ(again.GetProfiles(CProfileManager::kUserDefineBrand, names, profIds, icons), 1);
    ASSERT_EQ(names, QStringList({"My own"}));
    ProfileSettings back;
    // User profiles are found under kUserDefineBrand and load from "UserDefined.xml" rather than
    // from a brand's definition file.
    ASSERT_EQ(again.LoadProfile(back, "UserDefined.xml", profIds[0]), 1);
    EXPECT_EQ(back.fileExt, p.fileExt);
    EXPECT_EQ(back.videoCodec.values, p.videoCodec.values);
    EXPECT_EQ(again.DeleteUserProfile("My own"), 1);
    EXPECT_EQ(coretest::ReadFile(BinDir() + "/Profiles/index.xml"), shipped);
}

TEST(ShippedData, EveryLanguageNamesTheCatalogue)
{
    coretest::IsolatedUser user;
    CProfileManager lib;
    lib.SetProgramDir(BinDir());
    ASSERT_EQ(lib.InitProfiles(), 1);
    const std::vector<Model> models = AllModels(lib);
    const QStringList files = QDir(BinDir() + "/Languages").entryList({"*.ini"}, QDir::Files);
    ASSERT_GE(files.size(), 3);
    // The fallback starts with a control character that no translation holds, so getting it back
    // means the key is absent.
    const QString missing = QStringLiteral("\x01missing");
    for (const QString& file : files) {
        const QString path = BinDir() + "/Languages/" + file;
        EXPECT_NE(LoadLangString("LANGUAGE", "LANGUAGE", missing, path), missing) << file.toStdString();
        for (const Model& m : models) {
            // Keys are the catalogue's LangIDs, looked up in the sections Device, Brand and Model.
            EXPECT_NE(LoadLangString("Device", m.category, missing, path), missing)
                << file.toStdString() << " " << m.category.toStdString();
            EXPECT_NE(LoadLangString("Brand", m.brand, missing, path), missing)
                << file.toStdString() << " " << m.brand.toStdString();
            EXPECT_NE(LoadLangString("Model", m.name, missing, path), missing)
                << file.toStdString() << " " << m.name.toStdString();
        }
    }
    // English.ini must name itself in lower case.
    EXPECT_EQ(LoadLangString("LANGUAGE", "LANGUAGE", "x", BinDir() + "/Languages/English.ini"), "english");
}
