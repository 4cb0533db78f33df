// The dialog's layout and texts, starting and ending the check thread, the
// report it shows, and the thread's routine at the end of the file.
#include "ui/update/CUpdateDialog.h"

#include "ui/controls/ButtonPlacement.h"
#include "ui/controls/DialogUnits.h"
#include "ui/update/VersionQuery.h"
#include "common/ThreadLib.h"
#include "core/CQuillexApp.h"
#include "core/LangString.h"
#include "core/VersionInfo.h"

#include <QLabel>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <mutex>

// Set to 1 by reject and cleared by OnInitDialog. The check thread reads it through
// Shared::MustEnd.
std::atomic<int> g_updateCancelled{0};

namespace {
// Loads texts from the "QuillexUpdateDialog" section. When there is no application instance, an
// empty language path is passed.
QString Tr(const char* key, const char* englishDefault)
{
    CQuillexApp* app = CQuillexApp::Instance();
    return LoadLangString(QStringLiteral("QuillexUpdateDialog"), QString::fromLatin1(key),
                          QString::fromLatin1(englishDefault), app ? app->GetLanguagePath() : QString());
}

QLabel* MakeLabel(QWidget* parent, const QRect& rect, Qt::Alignment align, bool sunken)
{
    auto* label = new QLabel(parent);
    // Plain text keeps a version string from the server's reply from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(rect);
    label->setAlignment(align | Qt::AlignVCenter);
    if (sunken) {
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
    }
    return label;
}
}  // namespace

// The check thread holds its own shared_ptr to this state, so it stays alive after the dialog is
// destroyed. Only dialog needs the lock.
struct CUpdateDialog::Shared {
    std::mutex lock;
    CUpdateDialog* dialog = nullptr;  // lock; null once the dialog stopped the check
    std::atomic<bool> cancelled{false};

    // The check ends on this dialog's own cancel, on the global Close flag, or when the thread
    // library asks the thread to end (ThreadSafePoint false).
    bool MustEnd() { return cancelled.load() || g_updateCancelled.load() != 0 || !ThreadSafePoint(); }

    // Hands the report to the dialog's thread, unless the dialog is gone.
    void Deliver(const VersionCheckReport& report)
    {
        // StopCheck clears dialog under this same lock. So once StopCheck has returned, no new
        // report can be queued.
        std::lock_guard<std::mutex> guard(lock);
        if (!dialog || cancelled.load())
            return;
        CUpdateDialog* target = dialog;
        // The queued lambda carries a copy of the report and runs ShowReport on the dialog's
        // thread.
        QMetaObject::invokeMethod(
            target, [target, report] { target->ShowReport(report); }, Qt::QueuedConnection);
    }
};

// Widgets are placed at fixed dialog-unit positions here. Their texts, and the check thread, come
// at the first show, in OnInitDialog.
CUpdateDialog::CUpdateDialog(QWidget* parent) : QDialog(parent), m_shared(std::make_shared<Shared>())
{
    setObjectName(QStringLiteral("UpdateDialog"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(DuSize(293, 215));
    setWindowTitle(QStringLiteral("Update Ravix Video Converter..."));

    m_latestCaption = MakeLabel(this, DuRect(4, 6, 95, 10), Qt::AlignRight, false);
    m_latestVersionLabel = MakeLabel(this, DuRect(102, 6, 184, 10), Qt::AlignLeft, true);
    m_installedCaption = MakeLabel(this, DuRect(4, 19, 95, 10), Qt::AlignRight, false);
    m_installedVersionLabel = MakeLabel(this, DuRect(102, 19, 184, 10), Qt::AlignLeft, true);
    m_changeLogEdit = new QPlainTextEdit(this);
    m_changeLogEdit->setGeometry(DuRect(7, 36, 279, 131));
    m_changeLogEdit->setReadOnly(true);
    m_changeLogEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_changeLogEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_operationCaption = MakeLabel(this, DuRect(4, 176, 95, 10), Qt::AlignRight, false);
    m_currentOperationLabel = MakeLabel(this, DuRect(102, 176, 184, 10), Qt::AlignLeft, true);
    // A long state text ("Network error...") wraps onto a second line.
    m_currentOperationLabel->setWordWrap(true);
    // This placeholder is replaced by "Ready." at the first show.
    m_currentOperationLabel->setText(QStringLiteral("Checking..."));
    m_downloadButton = new QPushButton(this);
    m_downloadButton->setGeometry(DuRect(171, 194, 53, 14));
    m_downloadButton->setDefault(true);
    m_closeButton = new QPushButton(this);
    m_closeButton->setGeometry(DuRect(236, 194, 50, 14));
    m_latestCaption->setObjectName(QStringLiteral("UpdateLatestCaption"));
    m_latestVersionLabel->setObjectName(QStringLiteral("UpdateLatestVersion"));
    m_installedVersionLabel->setObjectName(QStringLiteral("UpdateInstalledVersion"));
    m_currentOperationLabel->setObjectName(QStringLiteral("UpdateCurrentOperation"));
    m_changeLogEdit->setObjectName(QStringLiteral("UpdateChangeLog"));
    connect(m_downloadButton, &QPushButton::clicked, this, &CUpdateDialog::accept);
    connect(m_closeButton, &QPushButton::clicked, this, &CUpdateDialog::reject);
}

CUpdateDialog::~CUpdateDialog()
{
    // Stops the check so the thread cannot hand a report to a destroyed dialog. Calling it after
    // reject does no harm, because StopCheck zeroes the id.
    StopCheck();
}

void CUpdateDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs OnInitDialog only on the first show, so hiding and showing again does not start a
    // second check thread.
    if (!m_initialised) {
        m_initialised = true;
        OnInitDialog();
    }
}

bool CUpdateDialog::OnInitDialog()
{
    setWindowTitle(Tr("IDD_TITLE", "Update Ravix Video Converter..."));
    m_installedVersion = QString::fromLatin1(kProgramVersion);
    m_currentOperation = Tr("IDS_READY", "Ready.");
    // Cleared so that a Close in an earlier dialog does not end this dialog's check at once.
    g_updateCancelled.store(0);
    // Stays disabled until ShowReport finds a newer version.
    m_downloadButton->setEnabled(false);
    // m_latestVersion is still empty here (ShowReport sets it), so the field starts blank.
    m_latestVersionLabel->setText(m_latestVersion);
    m_installedVersionLabel->setText(m_installedVersion);
    m_latestCaption->setText(Tr("IDC_STATIC_LATEST_VERSION", "Latest Version Avilable:"));
    m_installedCaption->setText(Tr("IDC_STATIC_INSTALLED_VERSION", "Installed Version:"));
    m_operationCaption->setText(Tr("IDC_STATIC_CURRENT_OPERATION", "Current Operation:"));
    m_downloadButton->setText(Tr("IDOK", "Download"));
    m_closeButton->setText(Tr("IDCANCEL", "Close"));
    // A longer translation widens a button to the left; the gap between the
    // two stays.
    PlaceButtonPairForText(m_downloadButton, DuRect(171, 194, 53, 14), m_closeButton, DuRect(236, 194, 50, 14));
    // Runs after the captions have their translated texts, because their widths follow those
    // texts.
    LayOutCaptions();
    ShowOperation(m_currentOperation);

    {
        std::lock_guard<std::mutex> guard(m_shared->lock);
        // The dialog is published before the thread exists, so Deliver already finds it.
        m_shared->dialog = this;
    }
    // The thread owns its holder and frees it also when it is ended before
    // the check ran.
    m_checkThreadId = ThreadCreateOwning(VersionCheckThread, new std::shared_ptr<Shared>(m_shared),
                                         [](void* holder) { delete static_cast<std::shared_ptr<Shared>*>(holder); });
    // When the thread cannot be created, the dialog stays open showing "Ready." and no report ever
    // arrives.
    if (m_checkThreadId == 0)
        return false;
    ThreadSetName(m_checkThreadId, "VersionChecker in UpdateRavixDialog");
    if (!ThreadStart(m_checkThreadId)) {
        // A thread that was created but did not start is ended here. Its holder is freed by the
        // deleter given above.
        ThreadTerminate(m_checkThreadId);
        m_checkThreadId = 0;
        return false;
    }
    return true;
}

void CUpdateDialog::LayOutCaptions()
{
    // The captions take the width their longest text needs in this language;
    // the value fields fill the rest of the row.
    int captionWidth = 0;
    for (QLabel* caption : {m_latestCaption, m_installedCaption, m_operationCaption})
        captionWidth = std::max(captionWidth, caption->fontMetrics().horizontalAdvance(caption->text()) + 6);
    const int left = DuX(7);
    const int right = DuX(286);
    // The captions never take more than half of the row between the two margins.
    captionWidth = std::min(captionWidth, (right - left) / 2);
    const int valueLeft = left + captionWidth + DuX(3);
    const QPair<QLabel*, QLabel*> rows[] = {{m_latestCaption, m_latestVersionLabel},
                                            {m_installedCaption, m_installedVersionLabel},
                                            {m_operationCaption, m_currentOperationLabel}};
    for (const auto& [caption, value] : rows) {
        caption->setGeometry(left, caption->y(), captionWidth, caption->height());
        value->setGeometry(valueLeft, value->y(), right - valueLeft, value->height());
    }
}

void CUpdateDialog::ShowOperation(const QString& text)
{
    m_currentOperation = text;
    m_currentOperationLabel->setText(text);
    // The state's row keeps its bottom and grows upwards as its text needs;
    // the change log above gives way.
    m_currentOperationLabel->ensurePolished();
    // The state row's bottom stays at 176 + 10 dialog units, whatever its height.
    const int bottom = DuY(176) + DuY(10);
    // The height is at least one line. For wrapped text, heightForWidth gives the height at the
    // current width. For example, two lines of 13 pixels make it 26 pixels, and the top moves up
    // by 26 − DuY(10).
    const int height = std::max(DuY(10), m_currentOperationLabel->heightForWidth(m_currentOperationLabel->width()));
    const int top = bottom - height;
    m_currentOperationLabel->setGeometry(m_currentOperationLabel->x(), top, m_currentOperationLabel->width(), height);
    m_operationCaption->setGeometry(m_operationCaption->x(), top, m_operationCaption->width(), DuY(10));
    const QRect log = m_changeLogEdit->geometry();
    // The log keeps its top and gets shorter by as much as the state row's top has risen above 176
    // dialog units.
    m_changeLogEdit->setGeometry(log.x(), log.y(), log.width(), DuY(131) - (DuY(176) - top));
}

void CUpdateDialog::ShowReport(const VersionCheckReport& report)
{
    // On a network error, the latest version, the change log and the disabled Download button are
    // left as they were.
    if (report.networkError) {
        ShowOperation(Tr("IDS_NETWORK_ERROR", "Network Error.  Try again later!"));
        return;
    }
    ShowOperation(Tr("IDS_DONE", "Done."));
    m_latestVersion = report.latestVersion;
    m_latestVersionLabel->setText(m_latestVersion);
    if (report.newer) {
        QString log = report.changeLog;
        // Reply line ends "\r\n" become "\n" before the log is shown.
        log.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        m_changeLogEdit->setPlainText(log);
        m_downloadButton->setEnabled(true);
    } else {
        // When the version is not newer, the log shows the up-to-date text instead of the reply's
        // change log, and Download stays disabled.
        m_changeLogEdit->setPlainText(Tr("IDC_DATE", "Your software is up to date!"));
    }
}

void CUpdateDialog::StopCheck()
{
    // cancelled is set first, so MustEnd and Deliver see it. Then the dialog pointer is cut under
    // the lock. No wait for the thread follows ThreadTerminate; Shared stays alive through the
    // thread's own holder.
    m_shared->cancelled.store(true);
    {
        std::lock_guard<std::mutex> guard(m_shared->lock);
        m_shared->dialog = nullptr;
    }
    if (m_checkThreadId != 0) {
        ThreadTerminate(m_checkThreadId);
        m_checkThreadId = 0;
    }
}

void CUpdateDialog::SetDesktopOpener(IDesktopOpener* opener)
{
    m_opener = opener ? opener : &m_realOpener;
}

void CUpdateDialog::SetNotOpenedHandler(std::function<void()> notOpened)
{
    m_notOpened = std::move(notOpened);
}

void CUpdateDialog::accept()
{
    // Only the fixed download page is opened. On failure, the handler is called at once while the
    // dialog stays open.
    if (!m_opener->OpenUrl(QUrl(QString::fromLatin1(kDownloadPageUrl)))) {
        // The user is told over this dialog, which stays open: Download can
        // be tried again once a browser is there, or Close leaves.
        if (m_notOpened)
            m_notOpened();
        return;
    }
    QDialog::accept();
}

void CUpdateDialog::reject()
{
    // Sets the global flag before the dialog's own stop, so both flags end the check.
    g_updateCancelled.store(1);
    StopCheck();
    QDialog::reject();
}

unsigned int VersionCheckThread(void* argument)
{
    // The holder is the thread's (see ThreadCreateOwning).
    const std::shared_ptr<CUpdateDialog::Shared> shared =
        *static_cast<std::shared_ptr<CUpdateDialog::Shared>*>(argument);
    const VersionQueryOutcome outcome = RunVersionQuery([&] { return shared->MustEnd(); });
    VersionCheckReport report;
    switch (outcome.result) {
    // An aborted query reports nothing to the dialog.
    case VersionQueryResult::Aborted: return 0;
    case VersionQueryResult::ConnectFailed:
        std::fputs("Initial Connect Failed\n", stderr);
        report.networkError = true;
        break;
    case VersionQueryResult::SendFailed:
        std::fputs("Send of Header Failed\n", stderr);
        report.networkError = true;
        break;
    case VersionQueryResult::NetworkError: report.networkError = true; break;
    case VersionQueryResult::Reply: {
        // Tags found in the lower-cased reply; values in the reply's own case.
        const QString lowered = LowerKeepingPositions(outcome.body);
        report.latestVersion =
            TagValue(lowered, outcome.body, QStringLiteral("<rixoversion>"), QStringLiteral("</rixoversion>"));
        report.changeLog = TagValue(lowered, outcome.body, QStringLiteral("<rixoversionchangelog>"),
                                    QStringLiteral("</rixoversionchangelog>"));
        report.newer = IsNewerVersion(report.latestVersion) != 0;
        break;
    }
    }
    // Checks again after parsing. Deliver then checks cancelled once more under the lock.
    if (shared->MustEnd())
        return 0;
    shared->Deliver(report);
    return 0;
}
