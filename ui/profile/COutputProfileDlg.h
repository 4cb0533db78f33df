#pragma once
#include "core/ProfileSettings.h"

#include <QDialog>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>

class CQuillexApp;
class CMyGroupBox;
class CRixoComboBox;
class QLabel;
class QPushButton;

// Chooses the output profile in three steps: the output type (a category of
// the profile catalogue), the brand and the model. Shows the model's picture
// and a summary of its profile, opens the detailed settings of the profile,
// and deletes user-defined profiles. OK makes the chosen profile the
// application's current one.
class COutputProfileDlg : public QDialog {
    Q_OBJECT
public:
    COutputProfileDlg(CQuillexApp* app, QWidget* parent = nullptr);

    // Set by the caller before the dialog is shown.
    int m_audioOnly = 0;
    // The profile of the chosen model.
    ProfileSettings m_profile;

    int m_typeIndex = -1;
    int m_brandIndex = -1;
    int m_modelIndex = -1;
    int m_original = 0;
    int m_profileLoaded = 0;

    QStringList m_categoryIds, m_categoryIcons;
    QStringList m_brandIds, m_brandIcons;
    QStringList m_modelIds, m_modelProfIds, m_modelIcons;

    // The chosen entries as LangIDs (the stored settings when the dialog opens).
    QString m_typeText, m_brandText, m_modelText;

    QString m_imagePath;
    QRectF m_imageRect;
    QRect m_previewRect;

signals:
    // The user accepted a profile: the application's current profile and its
    // settings have changed; the main window shows the new summary.
    void ProfileChosen();

public slots:
    void accept() override;  // OnOK

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private slots:
    void OnTypeSelChange(int item);
    void OnBrandSelChange(int item);
    void OnModelSelChange(int item);
    void OnDetailedSettings();
    void OnDelete();

private:
    void BuildControls();
    void InitDialog();
    void SetTexts();
    void FillTypeList();
    void FillBrandList();
    void FillModelList();
    void LoadChosenProfile();
    void UpdateSummary();
    void UpdatePreview();
    void UpdateGroupCaption();
    void SetListIcons(CRixoComboBox* list, const QStringList& icons);
    void ApplyOriginalRule(const QString& langId);
    QString SelectedCategory() const;
    QString SelectedBrand() const;
    QString SelectedModel() const;

    CQuillexApp* m_app;
    bool m_initialised = false;
    CRixoComboBox* m_typeList = nullptr;
    CRixoComboBox* m_brandList = nullptr;
    CRixoComboBox* m_modelList = nullptr;
    CMyGroupBox* m_summaryGroup = nullptr;
    QLabel* m_typeLabel = nullptr;
    QLabel* m_brandLabel = nullptr;
    QLabel* m_frameSizeLabel = nullptr;
    QLabel* m_videoBitrateLabel = nullptr;
    QLabel* m_videoCodecLabel = nullptr;
    QLabel* m_audioCodecLabel = nullptr;
    QLabel* m_fileFormatLabel = nullptr;
    QLabel* m_frameSizeValue = nullptr;
    QLabel* m_videoBitrateValue = nullptr;
    QLabel* m_videoCodecValue = nullptr;
    QLabel* m_audioCodecValue = nullptr;
    QLabel* m_fileFormatValue = nullptr;
    QPushButton* m_detailed = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QString m_groupCaption;
};
