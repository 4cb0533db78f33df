// The main window's queue rectangle: the getting-started guide or the list.
#include "ui/mainwindow/CGuidePlace.h"

#include "ui/mainwindow/CQuillexDlg.h"
#include "ui/mainwindow/CStartedGuideDlg.h"
#include "ui/queue/CRixoListCtrl.h"
#include "core/CQuillexApp.h"

#include <QPushButton>
#include <QRect>

// The setting is copied once, so turning it on later does not bring the guide back for this
// window.
CGuidePlace::CGuidePlace(CQuillexApp* app, CQuillexDlg* window)
    : QObject(window), m_app(app), m_window(window), m_showGuide(app->m_showStartedGuide)
{
}

void CGuidePlace::CreateGuide(QWidget* client, const QRect& listRect, QPushButton* chooseProfileButton)
{
    m_guide = new CStartedGuideDlg(m_app, client);
    m_guide->setGeometry(listRect);
    m_guide->SetChooseProfileButton(chooseProfileButton);
    connect(m_guide, &CStartedGuideDlg::FilesDropped, this, &CGuidePlace::OnGuideFilesDropped);
}

void CGuidePlace::ShowGuideOrList()
{
    QWidget* list = m_window->QueueList();
    // Without a guide, because CreateGuide was not called, the list shows whatever m_showGuide
    // says; raise puts the guide above its siblings.
    if (m_showGuide && m_guide) {
        list->hide();
        m_guide->show();
        m_guide->raise();
    } else {
        if (m_guide)
            m_guide->hide();
        list->show();
    }
}

void CGuidePlace::ShowQueueList()
{
    m_showGuide = 0;
    ShowGuideOrList();
}

void CGuidePlace::OnGuideFilesDropped(const QStringList& paths)
{
    // As if dropped on the list; the guide has hidden itself.
    if (auto* list = qobject_cast<CRixoListCtrl*>(m_window->QueueList()))
        list->OnDropFiles(paths);
    ShowQueueList();
}
