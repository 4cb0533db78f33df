#pragma once
#include "ProfileSettings.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <pugixml.hpp>

// The output profile library: the device catalogue ("index.xml") with its
// categories, brands and models, the definition files that give each model's
// parameters, and the user-defined profiles.
//
// The shipped files lie in "Profiles" in the program folder and are only
// read. User-defined profiles are written to the per-user folder
// "Ravix Video Converter/User Defined Profile": the user definition file and
// a per-user copy of the catalogue, which is read in place of the shipped
// one once it exists.
//
// LangIDs are matched literally and with regard to case. Window thread only.
class CProfileManager {
public:
    // Results of SaveUserProfile.
    enum SaveResult { kSaveFailed = 0, kSaved = 1, kNameExists = 2 };

    CProfileManager();
    virtual ~CProfileManager();
    CProfileManager(const CProfileManager&) = delete;
    CProfileManager& operator=(const CProfileManager&) = delete;

    // Folders used by InitProfiles; by default the running program's folder
    // and the per-user data folder. Set them before InitProfiles.
    void SetProgramDir(const QString& dir) { m_programDir = dir; }
    void SetAppDataDir(const QString& dir) { m_appDataDir = dir; }

    // Loads the catalogue; 1 loaded, 0 failed (no catalogue kept).
    int InitProfiles();

    int GetCategories(QStringList& langIds, QStringList& icons) const;
    int GetSubCategories(const QString& category, QStringList& langIds, QStringList& icons) const;
    // Models of a brand. The icons are appended to, so pass an empty list.
    int GetProfiles(const QString& brand, QStringList& names, QStringList& profIds, QStringList& icons) const;
    QString GetDefinitionFile(const QString& brand) const;
    QString GetAppearance(const QString& brand, const QString& model) const;

    // 1 when the profile was read completely, else 0 (see the .cpp for what a
    // failed load leaves in the record).
    int LoadProfile(ProfileSettings& out, const QString& definitionFile, const QString& profId);

    // 0 failed, 1 saved, 2 a user-defined profile of that name exists and
    // refuseIfExists kept it. The name is matched literally; a name holding
    // control characters is refused (0).
    int SaveUserProfile(const ProfileSettings& profile, int refuseIfExists);
    // 1 removed; 0 not found (nothing written) or failed.
    int DeleteUserProfile(const QString& name);

    static void ResetProfileSettings(ProfileSettings& profile) { ::ResetProfileSettings(profile); }
    static void ResetProfileParam(ProfileParam& param) { ::ResetProfileParam(param); }

    // "<program folder>/Profiles/" and "<per-user folder>/User Defined Profile/".
    const QString& ProfileDir() const { return m_profileDir; }
    const QString& UserProfileDir() const { return m_userProfileDir; }
    // The per-user copy of the catalogue, written by the save and delete.
    QString UserCatalogPath() const;

    static const char* const kUserDefinedFile;  // "UserDefined.xml"
    static const char* const kUserDefineBrand;  // "IDS_USER_DEFINE_BRAND"

private:
    pugi::xml_node FindBrand(const QString& brand) const;
    QString DefinitionPath(const QString& definitionFile) const;

    pugi::xml_document m_definitionDoc;                // the file of LoadProfile
    std::unique_ptr<pugi::xml_document> m_catalogDoc;  // the loaded catalogue, or null
    pugi::xml_node m_profileLib;                       // its "ProfileLib", or null
    pugi::xml_document m_userDoc;                      // the user definition file
    QString m_profileDir;
    QString m_userProfileDir;
    QString m_programDir;
    QString m_appDataDir;
};
