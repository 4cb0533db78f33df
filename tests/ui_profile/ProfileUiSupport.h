#pragma once
// Helpers for the profile and option window tests: an application object on
// the built program folder, choosing list items and answering boxes the way
// a user does, and turning a profile into a conversion job.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>

#include "common/ConvertJob.h"
#include "core/ProfileSettings.h"

class CQuillexApp;
class QComboBox;
class QWidget;

namespace uiprof {

// An application object on the built program folder with its catalogue
// loaded and the given language ("English", "German").
std::unique_ptr<CQuillexApp> MakeApp(const QString& language = QStringLiteral("English"));

// Opens the list and clicks its item `item`, as a user picks an entry.
void ChooseItem(QComboBox* list, int item);
// The same by the item's text; false when no item shows it.
bool ChooseText(QComboBox* list, const QString& text);
QStringList Items(const QComboBox* list);

// Answers the next modal window that opens: `act` is called with it once it
// is the active modal window (from the event loop). Time-limited.
void OnNextModal(const std::function<void(QWidget*)>& act, int timeoutMs = 20000);
// The same for the modal window of that object name, when it is active.
void OnModal(const QString& objectName, const std::function<void(QWidget*)>& act, int timeoutMs = 20000);
// Drops the answers still waiting (each test starts with none).
void ForgetPendingAnswers();
// Answers the next message box by the button with that standard button code
// (QMessageBox::Yes, ...), keeping its text in `text` when given.
void AnswerBox(int standardButton, QString* text = nullptr);

// Answers the next message boxes in turn, one button each, keeping their
// texts in `texts` when given.
void AnswerBoxes(const QList<int>& buttons, QStringList* texts = nullptr);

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

}  // namespace uiprof
