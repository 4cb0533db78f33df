/*
 * Adds the helpers that act like a user: picking combo-box items with the mouse, and answering
 * modal windows and message boxes from 20 ms timers owned by the application. A shared generation
 * counter ties each pending answer to the test that queued it. Each waiter captures the counter
 * when it is made and ends once ForgetPendingAnswers raises it, so an unused answer cannot click
 * in a later test. The remaining helpers swap a folder for a file for a scope and build a
 * conversion job from a profile's selected values.
 */
#include "ProfileUiSupport.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <memory>

#include "core/CQuillexApp.h"
#include "core/DecimalText.h"
#include "uisupport/UiTestEnv.h"

namespace uiprof {

std::unique_ptr<CQuillexApp> MakeApp(const QString& language)
{
    auto app = std::make_unique<CQuillexApp>(uitest::BinDir());
    app->m_profileManager.InitProfiles();
    app->SetLanguageFile(language);
    return app;
}

void ChooseItem(QComboBox* list, int item)
{
    // The popup has to be visible before the item's rectangle can be found. Scrolling first keeps
    // the click inside the viewport, and waiting for the popup to close confirms that the click
    // took.
    list->showPopup();
    QAbstractItemView* view = list->view();
    QTRY_VERIFY(view->isVisible());
    // The index uses the list's model column under the view's root, so it is the cell the list
    // actually shows.
    const QModelIndex index = view->model()->index(item, list->modelColumn(), view->rootIndex());
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    QTest::mouseMove(view->viewport(), at);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTRY_VERIFY(!view->isVisible());
}

bool ChooseText(QComboBox* list, const QString& text)
{
    // The default match is exact and case-sensitive, and the first matching item wins.
    const int item = list->findText(text);
    if (item < 0)
        return false;
    ChooseItem(list, item);
    return true;
}

QStringList Items(const QComboBox* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

namespace {
int g_generation = 0;
}

void ForgetPendingAnswers()
{
    ++g_generation;
}

void OnNextModal(const std::function<void(QWidget*)>& act, int timeoutMs)
{
    OnModal({}, act, timeoutMs);
}

void OnModal(const QString& objectName, const std::function<void(QWidget*)>& act, int timeoutMs)
{
    // Without a name, the modal window that is already active is remembered and skipped, so only a
    // newly opened one is answered. With a name, any active window of that name qualifies, even
    // one that was already open.
    QWidget* before = objectName.isEmpty() ? QApplication::activeModalWidget() : nullptr;
    // The timer owns the closure and goes with it (or with the application).
    auto* timer = new QTimer(qApp);
    QElapsedTimer clock;
    clock.start();
    const int generation = g_generation;
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        if (generation != g_generation) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != before && modal->isVisible() &&
            (objectName.isEmpty() || modal->objectName() == objectName)) {
            // Stopping before `act` keeps the timer from firing again while `act` runs, for
            // example inside a box's own event loop.
            timer->stop();
            timer->deleteLater();
            act(modal);
            return;
        }
        // On timeout the waiter just ends without calling `act`; the test notices this through its
        // own checks.
        if (clock.elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(20);
}

void AnswerBox(int standardButton, QString* text)
{
    // If the next modal window is not a message box, nothing is answered and there is no retry.
    OnNextModal([=](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box)
            return;
        if (text)
            *text = box->text();
        // When the box has no such button, it is rejected instead.
        QAbstractButton* button = box->button(QMessageBox::StandardButton(standardButton));
        if (button)
            QTest::mouseClick(button, Qt::LeftButton);
        else
            box->reject();
    });
}

void AnswerBoxes(const QList<int>& buttons, QStringList* texts)
{
    struct State {
        QList<int> left;
        // As a QPointer this reads as null once the box is deleted, so a new box created at the
        // same address is not mistaken for the old one.
        QPointer<QWidget> last;
        QElapsedTimer clock;
    };
    auto state = std::make_shared<State>();
    state->left = buttons;
    state->clock.start();
    auto* timer = new QTimer(qApp);
    const int generation = g_generation;
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        // The 20 s limit covers the whole sequence, not each box.
        if (generation != g_generation || state->left.isEmpty() || state->clock.elapsed() > 20000) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A box that is still showing is skipped, so each box uses up exactly one answer.
        if (!box || box == state->last || !box->isVisible())
            return;
        state->last = box;
        if (texts)
            *texts << box->text();
        // With {Yes, Ok}, the first box gets Yes and the next gets Ok.
        const int code = state->left.takeFirst();
        if (QAbstractButton* button = box->button(QMessageBox::StandardButton(code)))
            QTest::mouseClick(button, Qt::LeftButton);
        else
            box->reject();
    });
    timer->start(20);
}

BlockedFolder::BlockedFolder(const QString& folder) : path(folder)
{
    // The contents are kept under "<folder>.aside" while a plain file takes the folder's path.
    QDir().rename(folder, folder + QStringLiteral(".aside"));
    QFile file(folder);
    file.open(QIODevice::WriteOnly);
}

BlockedFolder::~BlockedFolder()
{
    // The file has to go first, because the folder cannot be renamed back onto a path that is
    // taken.
    QFile::remove(path);
    QDir().rename(path + QStringLiteral(".aside"), path);
}

QString Value(const ProfileParam& group)
{
    // An out-of-range `selected` gives an empty string, since QList::value returns a default
    // value.
    return group.values.value(group.selected);
}

ConvertJob PrepareJob(ProfileSettings profile, const std::string& source, const std::string& output)
{
    ConvertJob job;
    job.sourcePath = source;
    job.outputPath = output;
    job.keepSource = 0;
    job.reconcileVariant = 0;
    job.audio.codecKey = Value(profile.audioCodec).toLower().toStdString();
    job.audio.bitrateKbps = float(ParseDecimalInt(Value(profile.audioBitrate)));
    job.audio.sampleRateHz = ParseDecimalInt(Value(profile.audioSampleRate));
    job.audio.channels = ParseDecimalInt(Value(profile.audioChannels));
    const QString vb = Value(profile.videoBitrate);
    // A bitrate of "N/A" becomes -1, while a frame rate of "N/A" becomes the text "-1".
    job.video.bitrateKbps = vb == QLatin1String("N/A") ? -1 : ParseDecimalInt(vb);
    const QString size = Value(profile.videoSize);
    // For "640x480", 'x' sits at index 3, so "640" and "480" are parsed; a size with no 'x' gives
    // -1 for both sides.
    const qsizetype x = size.lastIndexOf(u'x');
    job.video.width = x < 0 ? -1 : ParseDecimalInt(size.left(x));
    job.video.height = x < 0 ? -1 : ParseDecimalInt(size.mid(x + 1));
    const QString fr = Value(profile.frameRate);
    job.video.frameRateText = fr == QLatin1String("N/A") ? std::string("-1") : fr.toStdString();
    job.video.codecKey = Value(profile.videoCodec).toLower().toStdString();
    job.spareInt1 = 0;
    job.spareInt2 = 2147483647;
    job.useFFmpeg = profile.useFFmpeg;
    // Extension and container both take the profile's lower-cased file extension.
    job.extensionKey = job.containerKey = profile.fileExt.toLower().toStdString();
    job.splitDuration = -1;
    job.splitSize = 0;
    job.aspectMode = 2;
    return job;
}

}  // namespace uiprof
