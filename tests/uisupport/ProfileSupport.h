#pragma once
// Helpers for the profile and option window tests: a profile's chosen value,
// the job the main window makes of a profile, and a folder nothing can be
// written into.
#include <QString>
#include <string>

#include "common/ConvertJob.h"
#include "core/ProfileSettings.h"

namespace uitest {

// A folder replaced by a plain file for the life of the object, so that
// nothing can be written into it whoever runs the test; its content is kept
// aside and comes back.
struct BlockedFolder {
    QString path;
    explicit BlockedFolder(const QString& folder);
    ~BlockedFolder();
};

// The value of a group at its selected index.
QString Value(const ProfileParam& group);

// The job the main window makes of a (non-original) profile for one source.
ConvertJob PrepareJob(ProfileSettings profile, const std::string& source, const std::string& output);

}  // namespace uitest
