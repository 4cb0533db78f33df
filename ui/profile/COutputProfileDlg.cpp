// The three lists and their filling from the catalogue, the model's picture
// and summary, the "original" models that take no detailed settings, and the
// Delete, Detailed and OK commands.
#include "ui/profile/COutputProfileDlg.h"

#include "ui/profile/CDetailedSettingDlg.h"
#include "ui/controls/ButtonPlacement.h"
#include "ui/controls/CMyGroupBox.h"
#include "ui/controls/CRixoComboBox.h"
#include "ui/controls/DlgUnitRect.h"
#include "ui/profile/ProfilePrompt.h"
#include "core/CQuillexApp.h"
#include "core/ImageFit.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace {

const char* const kSection = "RavixOutPutProfile";
const QString kUserDefine = QStringLiteral("IDS_USER_DEFINE");
const QString kUserDefineBrand = QStringLiteral("IDS_USER_DEFINE_BRAND");

QLabel* MakeLabel(QWidget* parent, const char* name, int x, int y, int w)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(DlgUnitRect(x, y, w, 10));
    return label;
}

QString Entry(const QStringList& list, int index)
{
    return index >= 0 && index < list.size() ? list[index] : QString();
}

QString Text(const char* section, const QString& key)
{
    return AppText(section, key, key);
}

// The entry whose LangID equals the held text, or the first one.
int IndexOfHeld(const QStringList& ids, const QString& held)
{
    if (ids.isEmpty())
        return -1;
    const qsizetype found = held.isEmpty() ? 0 : ids.indexOf(held);
    return found < 0 ? 0 : int(found);
}

}  // namespace

// The starting choices come from the application's last accepted type, brand, model and original
// flag, and the working profile is cleared with ResetProfileSettings. The lists themselves are
// filled only when the dialog is first shown.
COutputProfileDlg::COutputProfileDlg(CQuillexApp* app, QWidget* parent) : QDialog(parent), m_app(app)
{
    setObjectName(QStringLiteral("OutputProfileDlg"));
    setFixedSize(DlgUnitSize(346, 188));
    setWindowIcon(QApplication::windowIcon());
    m_typeText = app->m_deviceType;
    m_brandText = app->m_brand;
    m_modelText = app->m_model;
    m_original = app->m_original;
    ResetProfileSettings(m_profile);
    BuildControls();
}

void COutputProfileDlg::BuildControls()
{
    // The outer frame is plain. The summary group overlaps its lower part and lets mouse events
    // through, so clicks reach the Detailed and Delete buttons that lie inside it.
    auto* outer = new QGroupBox(this);
    outer->setGeometry(DlgUnitRect(7, 7, 331, 153));
    m_summaryGroup = new CMyGroupBox(this);
    m_summaryGroup->setObjectName(QStringLiteral("SummaryGroup"));
    m_summaryGroup->setGeometry(DlgUnitRect(7, 56, 331, 104));
    m_summaryGroup->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_typeLabel = MakeLabel(this, "TypeLabel", 16, 18, 66);
    m_brandLabel = MakeLabel(this, "BrandLabel", 16, 39, 66);
    m_typeList = new CRixoComboBox(this);
    m_typeList->setObjectName(QStringLiteral("TypeList"));
    m_typeList->setGeometry(DlgUnitRect(84, 16, 247, 14));
    m_brandList = new CRixoComboBox(this);
    m_brandList->setObjectName(QStringLiteral("BrandList"));
    m_brandList->setGeometry(DlgUnitRect(84, 36, 82, 14));
    m_modelList = new CRixoComboBox(this);
    m_modelList->setObjectName(QStringLiteral("ModelList"));
    m_modelList->setGeometry(DlgUnitRect(170, 36, 161, 14));
    // All three lists share one icon size, row height and popup length, so the catalogue icons
    // line up from list to list.
    for (CRixoComboBox* list : {m_typeList, m_brandList, m_modelList}) {
        list->setIconSize(QSize(16, 16));
        list->SetItemHeight(20);
        list->setMaxVisibleItems(14);
    }

    m_detailed = new QPushButton(this);
    m_detailed->setObjectName(QStringLiteral("DetailedButton"));
    m_detailed->setGeometry(DlgUnitRect(244, 68, 87, 14));
    m_delete = new QPushButton(this);
    m_delete->setObjectName(QStringLiteral("DeleteButton"));
    m_delete->setGeometry(DlgUnitRect(244, 87, 87, 14));

    m_frameSizeLabel = MakeLabel(this, "FrameSizeLabel", 104, 72, 64);
    m_frameSizeValue = MakeLabel(this, "FrameSizeValue", 170, 72, 72);
    m_videoBitrateLabel = MakeLabel(this, "VideoBitrateLabel", 104, 90, 64);
    m_videoBitrateValue = MakeLabel(this, "VideoBitrateValue", 170, 90, 72);
    m_videoCodecLabel = MakeLabel(this, "VideoCodecLabel", 104, 108, 64);
    m_videoCodecValue = MakeLabel(this, "VideoCodecValue", 169, 108, 160);
    m_audioCodecLabel = MakeLabel(this, "AudioCodecLabel", 104, 126, 64);
    m_audioCodecValue = MakeLabel(this, "AudioCodecValue", 169, 126, 160);
    m_fileFormatLabel = MakeLabel(this, "FileFormatLabel", 104, 145, 64);
    m_fileFormatValue = MakeLabel(this, "FileFormatValue", 169, 145, 160);

    // The preview is not a widget. It is an area of the dialog that paintEvent draws the model's
    // picture into.
    m_previewRect = DlgUnitRect(10, 67, 92, 88);

    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("OkButton"));
    m_ok->setGeometry(DlgUnitRect(230, 167, 50, 14));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("CancelButton"));
    m_cancel->setGeometry(DlgUnitRect(288, 167, 50, 14));

    // The lists connect on activated, which fires only on a user's choice. The setCurrentIndex
    // calls inside the Fill methods therefore never re-enter the change handlers.
    connect(m_ok, &QPushButton::clicked, this, &COutputProfileDlg::accept);
    connect(m_cancel, &QPushButton::clicked, this, &COutputProfileDlg::reject);
    connect(m_detailed, &QPushButton::clicked, this, &COutputProfileDlg::OnDetailedSettings);
    connect(m_delete, &QPushButton::clicked, this, &COutputProfileDlg::OnDelete);
    connect(m_typeList, &QComboBox::activated, this, &COutputProfileDlg::OnTypeSelChange);
    connect(m_brandList, &QComboBox::activated, this, &COutputProfileDlg::OnBrandSelChange);
    connect(m_modelList, &QComboBox::activated, this, &COutputProfileDlg::OnModelSelChange);
}

// InitDialog runs on the first show only, and later shows keep whatever the user last chose.
void COutputProfileDlg::showEvent(QShowEvent* event)
{
    if (!m_initialised) {
        m_initialised = true;
        InitDialog();
    }
    QDialog::showEvent(event);
}

void COutputProfileDlg::SetTexts()
{
    setWindowTitle(AppText(kSection, "IDD_TITLE", QStringLiteral("Choose Profile")));
    m_typeLabel->setText(AppText(kSection, "IDS_OUTPUT_FORMAT", QStringLiteral("Output Type:")));
    m_brandLabel->setText(AppText(kSection, "IDS_BRAND_MODEL", QStringLiteral("Output Profile:")));
    m_detailed->setText(AppText(kSection, "IDB_DETAILED_SETTING", QStringLiteral("Detailed Settings")));
    m_delete->setText(AppText(kSection, "IDB_DELETE", QStringLiteral("Delete")));
    m_frameSizeLabel->setText(AppText(kSection, "IDS_FRAME_SIZE", QStringLiteral("Video Frame Size:")));
    m_videoBitrateLabel->setText(AppText(kSection, "IDS_VIDEO_BITRATE", QStringLiteral("Video Bitrate:")));
    m_videoCodecLabel->setText(AppText(kSection, "IDS_VIDEO_CODEC", QStringLiteral("Video Codec:")));
    m_audioCodecLabel->setText(AppText(kSection, "IDS_AUDIO_CODEC", QStringLiteral(" Audio Codec:")));
    m_fileFormatLabel->setText(AppText(kSection, "IDS_FILE_FORMAT", QStringLiteral("File Format:")));
    m_ok->setText(AppText(kSection, "IDS_OK ", QStringLiteral("OK")));
    m_cancel->setText(AppText(kSection, "IDS_CANCEL", QStringLiteral("Cancel")));
    // A longer translation widens a button to the left.
    PlaceButtonForText(m_detailed, DlgUnitRect(244, 68, 87, 14));
    PlaceButtonForText(m_delete, DlgUnitRect(244, 87, 87, 14));
    PlaceButtonPairForText(m_ok, DlgUnitRect(230, 167, 50, 14), m_cancel, DlgUnitRect(288, 167, 50, 14));
    // The values start after the widest label of the current language.
    QLabel* labels[5] = {m_frameSizeLabel, m_videoBitrateLabel, m_videoCodecLabel, m_audioCodecLabel,
                         m_fileFormatLabel};
    QLabel* values[5] = {m_frameSizeValue, m_videoBitrateValue, m_videoCodecValue, m_audioCodecValue,
                         m_fileFormatValue};
    // The value column starts after the widest label of the current language. For example, with
    // labels 150 px from the left and a widest label of 110 px, it starts at 266 px, unless 169
    // dialog units lies further right.
    int widest = 0;
    for (QLabel* label : labels)
        widest = qMax(widest, label->sizeHint().width());
    const int left = labels[0]->x();
    const int valueX = qMax(DlgUnitRect(169, 0, 0, 0).x(), left + widest + 6);
    for (int i = 0; i < 5; ++i) {
        // Each label is cut to end 2 px before the value column, so a long label cannot overlap
        // its value.
        labels[i]->resize(valueX - left - 2, labels[i]->height());
        QRect r = values[i]->geometry();
        // Frame size and video bitrate sit beside the Detailed and Delete buttons, so they stop 4
        // px short of them. The other values run to the frame's right edge at 331 dialog units.
        const int right = i < 2 ? m_detailed->x() - 4 : DlgUnitRect(331, 0, 0, 0).x();
        values[i]->setGeometry(valueX, r.y(), right - valueX, r.height());
    }
    update();
}

// The order matters: each list is filled from the choice in the list before it. The profile is
// then loaded from the chosen model before the summary and picture read it.
void COutputProfileDlg::InitDialog()
{
    SetTexts();
    FillTypeList();
    FillBrandList();
    FillModelList();
    LoadChosenProfile();
    UpdateSummary();
    UpdatePreview();
}

QString COutputProfileDlg::SelectedCategory() const
{
    return Entry(m_categoryIds, m_typeIndex);
}

QString COutputProfileDlg::SelectedBrand() const
{
    return Entry(m_brandIds, m_brandIndex);
}

QString COutputProfileDlg::SelectedModel() const
{
    return Entry(m_modelIds, m_modelIndex);
}

void COutputProfileDlg::SetListIcons(CRixoComboBox* list, const QStringList& icons)
{
    // Icon paths are relative to the program folder and pair with list items by position. Extra
    // items or extra icons are left out.
    const QString folder = m_app->ProgramFolder();
    for (int i = 0; i < list->count() && i < icons.size(); ++i) {
        const QPixmap picture(folder + u'/' + icons[i]);
        // A picture that cannot be read leaves its item without an icon.
        if (!picture.isNull())
            list->SetItemIcon(i, QIcon(picture));
    }
}

void COutputProfileDlg::FillTypeList()
{
    m_app->m_profileManager.GetCategories(m_categoryIds, m_categoryIcons);
    m_typeList->clear();
    for (const QString& id : m_categoryIds)
        m_typeList->addItem(Text("Device", id));
    SetListIcons(m_typeList, m_categoryIcons);
    // The held type is kept if it is still listed, otherwise the first type is taken. m_typeText
    // is then rewritten to the actual choice, so a type that has vanished is replaced.
    m_typeIndex = IndexOfHeld(m_categoryIds, m_typeText);
    m_typeList->setCurrentIndex(m_typeIndex);
    m_typeText = SelectedCategory();
    m_delete->setVisible(SelectedCategory() == kUserDefine);
}

void COutputProfileDlg::FillBrandList()
{
    // The ids are cleared first, so with no type chosen the brand list stays empty and
    // m_brandIndex becomes -1.
    m_brandIds.clear();
    m_brandIcons.clear();
    if (m_typeIndex >= 0)
        m_app->m_profileManager.GetSubCategories(SelectedCategory(), m_brandIds, m_brandIcons);
    m_brandList->clear();
    for (const QString& id : m_brandIds)
        m_brandList->addItem(Text("Brand", id));
    SetListIcons(m_brandList, m_brandIcons);
    m_brandIndex = IndexOfHeld(m_brandIds, m_brandText);
    m_brandList->setCurrentIndex(m_brandIndex);
    m_brandText = SelectedBrand();
}

void COutputProfileDlg::ApplyOriginalRule(const QString& langId)
{
    // Any LangID containing "ORIGINAL" marks the profile as original and disables Detailed. Model
    // ids arrive from FillModelList and OnModelSelChange, brand ids from OnBrandSelChange.
    m_original = langId.contains(QLatin1String("ORIGINAL")) ? 1 : 0;
    m_detailed->setEnabled(m_original == 0);
}

void COutputProfileDlg::FillModelList()
{
    m_modelIds.clear();
    m_modelProfIds.clear();
    m_modelIcons.clear();
    m_modelList->clear();
    if (m_brandIndex >= 0)
        m_app->m_profileManager.GetProfiles(SelectedBrand(), m_modelIds, m_modelProfIds, m_modelIcons);
    for (const QString& id : m_modelIds)
        m_modelList->addItem(Text("Model", id));
    SetListIcons(m_modelList, m_modelIcons);
    if (m_modelIds.isEmpty()) {
        // Nothing to choose: only Cancel closes.
        m_modelIndex = -1;
        m_delete->setEnabled(false);
        m_ok->setEnabled(false);
        // With no model chosen, m_modelText takes the brand's text. UpdateGroupCaption then names
        // the brand.
        m_modelText = m_brandText;
    } else {
        m_delete->setEnabled(true);
        m_ok->setEnabled(true);
        // The held model is looked for only when a brand is held. With no brand, or a held model
        // that is not listed, the first model is chosen.
        m_modelIndex = IndexOfHeld(m_modelIds, m_brandText.isEmpty() ? QString() : m_modelText);
        m_modelList->setCurrentIndex(m_modelIndex);
        ApplyOriginalRule(SelectedModel());
        m_modelText = SelectedModel();
    }
    UpdateGroupCaption();
}

void COutputProfileDlg::UpdateGroupCaption()
{
    // Without a model the frame names the brand.
    const QString caption = m_modelIndex >= 0   ? Text("Model", m_modelText)
                            : m_brandIndex >= 0 ? Text("Brand", m_brandText)
                                                : QString();
    m_summaryGroup->SetCaption(caption);
    m_groupCaption = caption;
}

void COutputProfileDlg::LoadChosenProfile()
{
    // m_modelProfIds runs parallel to m_modelIds and holds the profile id of each model. The id is
    // empty when no model is chosen.
    const QString profId = Entry(m_modelProfIds, m_modelIndex);
    if (!profId.isEmpty()) {
        // Each brand has its own definition file. LoadProfile's result says whether m_profile now
        // holds the model's settings, and UpdateSummary reads that result.
        const QString definition = m_app->m_profileManager.GetDefinitionFile(SelectedBrand());
        m_profileLoaded = m_app->m_profileManager.LoadProfile(m_profile, definition, profId);
    } else {
        // Without a model, only the name, extension and FFmpeg flag are cleared here. Because the
        // profile is marked not loaded, UpdateSummary resets the remaining settings.
        m_profile.name.clear();
        m_profile.fileExt.clear();
        m_profile.useFFmpeg = 0;
        m_profileLoaded = 0;
    }
}

void COutputProfileDlg::UpdateSummary()
{
    // QList::value returns an empty string for an index out of range, such as a selected value of
    // -1, so an unset group shows blank.
    const auto value = [](const ProfileParam& g) { return g.values.value(g.selected); };
    if (!m_profileLoaded) {
        m_detailed->setEnabled(false);
        ResetProfileSettings(m_profile);
    }
    QString videoBitrate = value(m_profile.videoBitrate);
    // For an original model, Detailed stays disabled by ApplyOriginalRule, and m_audioOnly keeps
    // the value it had.
    if (!m_original) {
        if (m_modelIds.isEmpty()) {
            m_detailed->setEnabled(false);
        } else {
            m_detailed->setEnabled(m_profileLoaded != 0);
            // A video bitrate of "N/A" marks an audio-only profile. Any other value gets its unit,
            // so "1500" is shown as "1500 kbps".
            if (videoBitrate == QLatin1String("N/A")) {
                m_audioOnly = 1;
            } else {
                m_audioOnly = 0;
                videoBitrate += QStringLiteral(" kbps");
            }
        }
    }
    const QString brandShown = m_brandList->currentText();
    const QString modelShown = m_modelIndex >= 0 ? m_modelList->currentText() : brandShown;
    QString frameSize, videoCodec, audioCodec;
    // This test uses the shown, translated texts, not the LangIDs. When it matches, generic texts
    // replace the profile's own values in the summary.
    if (brandShown.contains(QLatin1String("HD")) && modelShown.contains(QLatin1String("Based"))) {
        frameSize = QStringLiteral("Input Video Frame Size");
        videoBitrate = videoCodec = audioCodec = QStringLiteral("Automatic Selection");
    } else {
        frameSize = value(m_profile.videoSize);
        videoCodec = value(m_profile.videoCodec);
        audioCodec = value(m_profile.audioCodec);
    }
    // The extension is upper-cased in m_profile itself, so the record handed to the application on
    // OK carries it upper-cased.
    m_profile.fileExt = m_profile.fileExt.toUpper();
    m_frameSizeValue->setText(frameSize);
    m_videoBitrateValue->setText(videoBitrate);
    m_videoCodecValue->setText(videoCodec);
    m_audioCodecValue->setText(audioCodec);
    m_fileFormatValue->setText(m_profile.fileExt);
}

void COutputProfileDlg::UpdatePreview()
{
    const QString folder = m_app->ProgramFolder();
    QString path;
    // The default picture is used whenever any of the three lists has no choice.
    if (m_typeIndex < 0 || m_brandIndex < 0 || m_modelIndex < 0)
        path = folder + QStringLiteral("/Profiles/Devices/default.png");
    else
        path = folder + u'/' + m_app->m_profileManager.GetAppearance(SelectedBrand(), SelectedModel());
    // When the path is unchanged, the picture is neither refitted nor repainted.
    if (path == m_imagePath)
        return;
    m_imagePath = path;
    // FitRect takes its right and bottom edges as left plus width and top plus height.
    // GetImageFitRect writes the picture's fitted place inside the preview area into m_imageRect.
    const FitRect bounds{m_previewRect.left(), m_previewRect.top(), m_previewRect.left() + m_previewRect.width(),
                         m_previewRect.top() + m_previewRect.height()};
    GetImageFitRect(path, bounds, m_imageRect);
    update(m_previewRect);
}

void COutputProfileDlg::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    // The picture is read from disk on every paint. An unreadable file or an empty fitted
    // rectangle draws nothing over the dialog.
    const QImage picture(m_imagePath);
    if (picture.isNull() || m_imageRect.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(m_imageRect, picture);
}

void COutputProfileDlg::mousePressEvent(QMouseEvent* event)
{
    // A click anywhere on the dialog closes the brand list's popup before normal handling.
    m_brandList->hidePopup();
    QDialog::mousePressEvent(event);
}

void COutputProfileDlg::OnTypeSelChange(int item)
{
    // Choosing the current entry again does nothing, so the lists are not refilled and the profile
    // is not reloaded.
    if (item == m_typeIndex)
        return;
    m_typeIndex = item;
    m_typeText = SelectedCategory();
    m_delete->setVisible(m_typeText == kUserDefine);
    // Audio-only is first taken from the category's LangID. UpdateSummary overwrites it from the
    // video bitrate when a non-original model is listed.
    m_audioOnly = m_typeText.contains(QLatin1String("IDS_GENERAL_AUDIO")) ? 1 : 0;
    FillBrandList();
    FillModelList();
    LoadChosenProfile();
    UpdateSummary();
    UpdatePreview();
}

void COutputProfileDlg::OnBrandSelChange(int item)
{
    if (item == m_brandIndex)
        return;
    m_brandIndex = item;
    m_brandText = SelectedBrand();
    // Here Delete follows the brand LangID, while FillTypeList and OnTypeSelChange decide it from
    // the category LangID.
    m_delete->setVisible(m_brandText == kUserDefineBrand);
    ApplyOriginalRule(m_brandText);
    FillModelList();
    LoadChosenProfile();
    UpdateSummary();
    UpdatePreview();
}

void COutputProfileDlg::OnModelSelChange(int item)
{
    if (item == m_modelIndex)
        return;
    m_modelIndex = item;
    ApplyOriginalRule(SelectedModel());
    m_modelText = SelectedModel();
    UpdateGroupCaption();
    LoadChosenProfile();
    UpdateSummary();
    UpdatePreview();
}

void COutputProfileDlg::OnDetailedSettings()
{
    // The application's saved flag is cleared before the dialog runs, so reading it afterwards
    // shows whether a profile was saved while the dialog was open.
    CDetailedSettingDlg dlg(m_app, this);
    m_app->m_userProfileSaved = 0;
    if (SelectedCategory() == kUserDefine)
        dlg.m_userDefined = 1;
    dlg.m_audioOnly = m_audioOnly;
    dlg.m_profile = m_profile;
    if (dlg.exec() != QDialog::Accepted)
        return;
    // The edited record is taken whenever the dialog is accepted, whether or not it was saved as a
    // new profile.
    m_profile = dlg.m_profile;
    if (m_app->m_userProfileSaved) {
        // The new profile is listed and chosen at once.
        m_typeText = dlg.GetSavedCategory();
        m_brandText = dlg.GetSavedBrand();
        m_modelText = dlg.GetSavedName();
        // With the held texts set to the saved category, brand and name, IndexOfHeld selects the
        // new profile in each list. No reload follows, so m_profile stays the edited record.
        FillTypeList();
        FillBrandList();
        FillModelList();
    }
    UpdateSummary();
    UpdatePreview();
}

void COutputProfileDlg::OnDelete()
{
    // The profile's stored name, not the text the list shows for it.
    const QString name = SelectedModel();
    if (ProfilePrompt(
            this, AppText(kSection, "IDS_MSG_DELETE", QStringLiteral("Are you sure you want to delete this profile?")),
            QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // On success, if the deleted profile was the application's current model, its held type and
    // brand are cleared.
    if (!m_app->m_profileManager.DeleteUserProfile(name)) {
        ProfilePrompt(this, AppText(kSection, "IDS_MSG_DELETE_FAIL", QStringLiteral("Delete failed.")));
    } else if (m_app->m_model == name) {
        m_app->m_deviceType.clear();
        m_app->m_brand.clear();
    }
    // The held model text still names the deleted profile, so IndexOfHeld falls back to the first
    // model left. With none left, OK and Delete are disabled.
    FillModelList();
    LoadChosenProfile();
    UpdateSummary();
    UpdatePreview();
}

void COutputProfileDlg::accept()
{
    // OK does nothing without a model. FillModelList also disables the button in that case.
    if (m_modelIndex < 0)
        return;
    m_app->m_deviceType = SelectedCategory();
    m_app->m_brand = SelectedBrand();
    m_app->m_model = SelectedModel();
    m_app->m_original = m_original;
    m_app->m_audioOnly = m_audioOnly;
    // The high-definition flag follows the brand accepted, never one only looked at.
    m_app->m_hdOriginalFlag = SelectedBrand().contains(QLatin1String("IDS_HD")) ? 1 : 0;
    m_app->m_currentProfile = m_profile;
    // The signal comes after the dialog has closed and the application's state has been written,
    // so receivers read the new choice from the application.
    QDialog::accept();
    emit ProfileChosen();
}
