/*
 * Turns a window's requests into commands on the service's queue, and tells the user in the owner
 * window whenever a Start's conditions fail or the queue refuses. Every message goes through
 * m_prompter, which is the owned CPrompter unless SetPrompter installs another one.
 * CheckStartConditions and CheckRoom only look and report. Submit, SubmitOrTell and SubmitStart
 * hand the command to CConvertQueue. SubmitStart runs the caller's prepare function inside the
 * queue's prepared submission and reports a refusal itself.
 */
#include "ui/queue/CJobSubmission.h"

#include "ui/notices/CPrompter.h"
#include "common/JobCodes.h"
#include "core/CConvertService.h"
#include "core/CQuillexApp.h"
#include "core/LangString.h"

CJobSubmission::CJobSubmission(CQuillexApp* app, CConvertService* service, QWidget* owner, QObject* parent)
    : QObject(parent),
      m_app(app),
      m_service(service),
      m_owner(owner),
      m_realPrompter(std::make_unique<CPrompter>(app)),
      m_prompter(m_realPrompter.get())
{
}

CJobSubmission::~CJobSubmission() = default;

void CJobSubmission::SetPrompter(IPrompter* prompter)
{
    // A null prompter brings back the owned CPrompter, so m_prompter is never left null by this
    // call.
    m_prompter = prompter ? prompter : m_realPrompter.get();
}

void CJobSubmission::ShowMessage(const char* key, const char* englishDefault, const QString& name)
{
    const QString language = m_app->GetLanguagePath();
    QString text = LoadLangString(QStringLiteral("QuillexDialog"), QString::fromLatin1(key),
                                  QString::fromLatin1(englishDefault), language);
    // Only a non-empty name replaces "%s"; a text that has the marker but is shown without a name
    // keeps "%s" as it is.
    if (!name.isEmpty())
        text.replace(QStringLiteral("%s"), name);
    m_prompter->ShowMessage(m_owner,
                            LoadLangString(QStringLiteral("QuillexDialog"), QStringLiteral("IDS_MSG_TITLE"),
                                           QStringLiteral("Ravix Video Converter"), language),
                            text, IPrompter::Exclamation);
}

void CJobSubmission::TellRefused()
{
    // Twenty commands already wait (or the service takes none): the user is
    // told instead of the command being dropped unseen.
    ShowMessage("IDS_MSG_COMMAND_REFUSED", "Too many requests are waiting. Please try again in a moment.");
}

bool CJobSubmission::CheckStartConditions(const QString& outputDir)
{
    if (outputDir.isEmpty()) {
        ShowMessage("IDS_MSG_OUTPUTMSG", "Output directory is empty.");
        return false;
    }
    // A useFFmpeg of zero or an empty device type both count as no chosen profile.
    if (m_app->m_currentProfile.useFFmpeg == 0 || m_app->m_deviceType.isEmpty()) {
        ShowMessage("IDS_MSG_CHOOSE_PROFILE", "Please choose a specific profile!");
        return false;
    }
    // Another user made the converter's shared objects first: every row would
    // fail. Nothing starts; once they are gone, the next Start has its own.
    const std::string foreign = m_service->ForeignProtocolObject();
    if (!foreign.empty()) {
        ShowMessage("IDS_MSG_FOREIGN_OBJECTS",
                    "The converter's shared objects are held by another user (for example %s). No conversion can "
                    "start until they are removed; then press Start again.",
                    QString::fromStdString(foreign));
        return false;
    }
    return true;
}

bool CJobSubmission::CheckRoom()
{
    if (m_service->Queue().CommandQueueHasRoom())
        return true;
    TellRefused();
    return false;
}

bool CJobSubmission::Submit(int32_t code, const std::vector<uint32_t>& keys)
{
    // A refusal only gives false here, with nothing shown; callers that want the message use
    // SubmitOrTell.
    return m_service->Queue().Submit(code, keys);
}

bool CJobSubmission::SubmitOrTell(int32_t code, const std::vector<uint32_t>& keys)
{
    if (Submit(code, keys))
        return true;
    TellRefused();
    return false;
}

bool CJobSubmission::SubmitStart(const std::function<bool(std::vector<uint32_t>* keys)>& prepare)
{
    // What the service writes into the rows' logs is in the user's language.
    m_service->SetLogLanguage(m_app->GetLanguagePath().toStdString());
    const int queued = m_service->Queue().SubmitPrepared(JobCommand_Start, prepare);
    // Only a result of 0 is told as a refusal; any other result besides 1 returns false without a
    // message.
    if (queued == 0)
        TellRefused();
    return queued == 1;
}
