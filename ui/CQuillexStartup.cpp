#include "ui/CQuillexStartup.h"

#include "ui/CStartupWarmup.h"
#include "ui/desktop/CEndSignalWatcher.h"
#include "ui/mainwindow/CQuillexDlg.h"
#include "core/CQuillexApp.h"
#include "platform/ObjectName.h"
#include "platform/SharedObjectSegment.h"

#include <QApplication>

CQuillexStartup::CQuillexStartup(CQuillexApp& app, CStartupWarmup* warmup)
    : m_app(app), m_warmup(warmup), m_log(app.m_appDataDir), m_instance(app.m_appDataDir)
{
}

bool CQuillexStartup::InitInstance()
{
    // The profile catalogue; a catalogue that cannot be read leaves the
    // library empty and the program starts with no profile chosen.
    m_app.m_profileManager.InitProfiles();
    CProfileManager::ResetProfileSettings(m_app.m_currentProfile);

    m_log.Open();

    if (!m_instance.TryLock() && m_instance.AlreadyRunning()) {
        m_log.Append(QStringLiteral("Init Instance-----Instance already exists"));
        if (m_instance.FindRunningInstance()) {
            m_handedOver = true;
            return false;
        }
        m_log.Append(QStringLiteral("find maindlg failed"));
    }

    // This run's shared objects get names of their own, which its workers
    // inherit, so that no other user can have made them first; what earlier
    // runs left behind and nobody holds any more goes.
    ChooseNamedObjectRun();
    SharedObjectSegment::RemoveLeftovers();

    m_app.LoadSettings();
    // Case-sensitive, anywhere in the stored category.
    m_app.m_audioOnly = m_app.m_deviceType.contains(QStringLiteral("IDS_GENERAL_AUDIO")) ? 1 : 0;
    m_initialised = true;
    return true;
}

int CQuillexStartup::ExitInstance()
{
    if (m_handedOver || !m_initialised)
        return 0;
    m_app.SaveSettings();
    m_app.SaveOptionSettings();
    return 0;
}

int CQuillexStartup::Run()
{
    // From here a logout, a shut-down, kill or Ctrl+C closes the program as
    // Exit answered Yes does; one that comes before the window runs closes
    // it as soon as it does.
    CEndSignalWatcher endSignals;
    if (InitInstance()) {
        if (m_warmup)
            m_warmup->WindowComing(m_app.GetLanguagePath(), m_app.LanguageFolder());
        CQuillexDlg dialog(&m_app, &m_instance);
        // For the windows Qt opens itself (message boxes, file dialogs).
        qApp->setWindowIcon(dialog.windowIcon());
        QObject::connect(&endSignals, &CEndSignalWatcher::EndRequested, &dialog, &CQuillexDlg::OnEndRequest);
        endSignals.Enable();
        dialog.exec();
    }
    return ExitInstance();
}
