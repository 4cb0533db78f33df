#include "ui/queue/CShowLogDlg.h"

#include "ui/controls/DialogUnits.h"
#include "common/ThreadLib.h"
#include "core/CQuillexApp.h"
#include "core/LangString.h"

#include <QFile>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr size_t kReadBytes = 64 * 1024;

QString Tr(const char* key, const char* englishDefault)
{
    CQuillexApp* app = CQuillexApp::Instance();
    return LoadLangString(QStringLiteral("RavixShowLog"), QString::fromLatin1(key), QString::fromLatin1(englishDefault),
                          app ? app->GetLanguagePath() : QString());
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

struct CShowLogDlg::Shared {
    std::mutex lock;
    CShowLogDlg* dialog = nullptr;  // lock; null once the dialog stopped the loader
    std::atomic<bool> cancelled{false};
    QString path;  // set before the thread starts

    bool MustEnd() { return cancelled.load() || !ThreadSafePoint(); }

    void Deliver(const QString& text, bool available)
    {
        std::lock_guard<std::mutex> guard(lock);
        if (!dialog || cancelled.load())
            return;
        CShowLogDlg* target = dialog;
        QMetaObject::invokeMethod(
            target, [target, text, available] { target->ShowLogText(text, available); }, Qt::QueuedConnection);
    }
};

CShowLogDlg::CShowLogDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ShowLogDialog"));
    // A modal frame with a caption and no system menu.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(DuSize(357, 181));
    setWindowTitle(QStringLiteral("Conversion Log"));
    m_logEdit = new QPlainTextEdit(this);
    m_logEdit->setObjectName(QStringLiteral("ShowLogText"));
    m_logEdit->setGeometry(DuRect(7, 7, 343, 143));
    m_logEdit->setReadOnly(true);
    m_logEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_textFont = m_logEdit->font();
    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_okButton->setGeometry(DuRect(300, 157, 50, 14));
    m_okButton->setDefault(true);
    connect(m_okButton, &QPushButton::clicked, this, &CShowLogDlg::accept);

    m_italicFont = QFont(QStringLiteral("Arial"));
    m_italicFont.setPixelSize(15);
    m_italicFont.setWeight(QFont::Normal);
    m_italicFont.setItalic(true);
}

CShowLogDlg::~CShowLogDlg()
{
    StopLoader();
}

void CShowLogDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        OnInitDialog();
}

bool CShowLogDlg::OnInitDialog()
{
    StopLoader();  // a loader of an earlier showing
    setWindowTitle(Tr("IDD_TITLE", "Conversion Log"));
    m_okButton->setText(Tr("IDS_OK", "OK"));
    m_logEdit->clear();
    m_logEdit->setFont(m_textFont);
    m_loaded = false;
    PlaceOnMainWindow();

    m_shared = std::make_shared<Shared>();
    m_shared->path = m_logPath;
    m_shared->dialog = this;
    // The thread owns its holder and frees it also when it is ended before
    // the loader ran (the dialog closed at once).
    m_loaderThread = ThreadCreateOwning(LoadLogFileThread, new std::shared_ptr<Shared>(m_shared),
                                        [](void* holder) { delete static_cast<std::shared_ptr<Shared>*>(holder); });
    if (m_loaderThread == 0)
        return false;
    ThreadSetName(m_loaderThread, "LoadLogFile in ShowLogDialog");
    if (!ThreadStart(m_loaderThread)) {
        ThreadTerminate(m_loaderThread);
        m_loaderThread = 0;
        return false;
    }
    return true;
}

void CShowLogDlg::PlaceOnMainWindow()
{
    QWidget* main = parentWidget() ? parentWidget()->window() : nullptr;
    if (!main)
        return;
    // Left edges together, centred vertically on the main window.
    const QRect m = main->frameGeometry();
    const QRect d = frameGeometry();
    const int top = m.y() + m.height() - static_cast<int>(0.5 * m.height()) + static_cast<int>(-0.5 * d.height());
    move(m.x(), top);
}

void CShowLogDlg::ShowLogText(const QString& text, bool available)
{
    if (available) {
        m_logEdit->setFont(m_textFont);
        m_logEdit->setPlainText(text);
    } else {
        m_logEdit->setFont(m_italicFont);
        m_logEdit->setPlainText(Tr("IDS_NOT_AVAILABLE", "<Not Available>"));
    }
    // The end of the log in view.
    m_logEdit->moveCursor(QTextCursor::End);
    m_logEdit->verticalScrollBar()->setValue(m_logEdit->verticalScrollBar()->maximum());
    m_loaded = true;
}

void CShowLogDlg::StopLoader()
{
    if (m_shared) {
        m_shared->cancelled.store(true);
        std::lock_guard<std::mutex> guard(m_shared->lock);
        m_shared->dialog = nullptr;
    }
    if (m_loaderThread != 0) {
        // Asks the loader to end and waits for it (it passes a safe point
        // after every piece it reads).
        ThreadTerminate(m_loaderThread);
        m_loaderThread = 0;
    }
}

void CShowLogDlg::accept()
{
    StopLoader();
    QDialog::accept();
}

void CShowLogDlg::reject()
{
    StopLoader();
    QDialog::reject();
}

unsigned int LoadLogFileThread(void* argument)
{
    // The holder is the thread's (see ThreadCreateOwning).
    const std::shared_ptr<CShowLogDlg::Shared> shared = *static_cast<std::shared_ptr<CShowLogDlg::Shared>*>(argument);
    // Read as the worker writes it: the file may still grow.
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(QFile::encodeName(shared->path).constData(), "rb"));
    if (!file || shared->path.isEmpty()) {
        shared->Deliver(QString(), false);
        return 0;
    }
    // Lines of any length, split at "\n"; a "\r" before it is part of the
    // line end, not of the text.
    QString text;
    std::string line;
    std::vector<char> buffer(kReadBytes);
    bool first = true;
    const auto addLine = [&](std::string& bytes) {
        if (!bytes.empty() && bytes.back() == '\r')
            bytes.pop_back();
        if (!first)
            text += u'\n';
        first = false;
        text += QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
        bytes.clear();
    };
    for (;;) {
        if (shared->MustEnd())
            return 0;
        const size_t got = std::fread(buffer.data(), 1, buffer.size(), file.get());
        size_t start = 0;
        for (size_t i = 0; i < got; ++i) {
            if (buffer[i] == '\n') {
                line.append(buffer.data() + start, i - start);
                addLine(line);
                start = i + 1;
            }
        }
        line.append(buffer.data() + start, got - start);
        if (got < buffer.size())
            break;  // the end of what is written so far, or a read error
    }
    if (!line.empty())
        addLine(line);
    file.reset();
    if (shared->MustEnd())
        return 0;
    shared->Deliver(text, true);
    return 0;
}
