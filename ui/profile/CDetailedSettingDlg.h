#pragma once
#include "core/ProfileSettings.h"

#include <QDialog>
#include <QString>
#include <functional>

class CQuillexApp;
class QComboBox;
class QLabel;
class QPushButton;

// Fine-tunes one output profile: one choice per parameter group, taken only
// from the values the profile allows. The four audio lists constrain each
// other so that a combination the encoders refuse cannot be chosen. A changed
// profile is saved over the user-defined profile being edited, or as a new
// user-defined profile under a name asked for; the edited record goes back to
// the caller either way.
class CDetailedSettingDlg : public QDialog {
    Q_OBJECT
public:
    CDetailedSettingDlg(CQuillexApp* app, QWidget* parent = nullptr);

    const QString& GetSavedCategory() const { return m_savedCategory; }
    const QString& GetSavedBrand() const { return m_savedBrand; }
    const QString& GetSavedName() const { return m_savedName; }

    // Set by the caller before the dialog is shown.
    int m_userDefined = 0;  // the profile is a user-defined one
    int m_audioOnly = 0;    // the profile makes audio only: no video lists
    ProfileSettings m_profile;

    // The current choices: indexes into the values of m_profile's groups
    // (-1 none).
    int m_formatIndex = -1;
    int m_videoCodecIndex = -1;
    int m_videoBitrateIndex = -1;
    int m_videoSizeIndex = -1;
    int m_frameRateIndex = -1;
    int m_audioCodecIndex = -1;
    int m_channelsIndex = -1;
    int m_sampleRateIndex = -1;
    int m_audioBitrateIndex = -1;

    int m_monoOr320 = 0;  // the channel value "1" or the audio bitrate "320" is current
    int m_mp3Or51 = 0;    // the audio codec "MP3" or the channel value "5.1" is current
    int m_isAac = 0;
    int m_isAc3 = 0;
    int m_isVorbis = 0;
    int m_is51 = 0;
    QString m_lastAudioValue;  // number of the last sample rate or audio bitrate chosen
    int m_changed = 0;

protected:
    void showEvent(QShowEvent* event) override;

public slots:
    void accept() override;  // OnOK

private slots:
    void OnReset();
    void OnSaveAs();
    void OnFormatSelChange(int item);
    void OnVideoCodecSelChange(int item);
    void OnVideoBitrateSelChange(int item);
    void OnVideoSizeSelChange(int item);
    void OnFrameRateSelChange(int item);
    void OnAudioCodecSelChange(int item);
    void OnChannelSelChange(int item);
    void OnSampleRateSelChange(int item);
    void OnAudioBitrateSelChange(int item);

private:
    void BuildControls();
    void SetTexts();
    void InitLists();
    void FillValueList(QComboBox* list, ProfileParam& group, int current, const QString& unit);
    void FillAudioCodecList();
    void FillChannelList();
    void FillSampleRateList();
    void FillAudioBitrateList();
    // Fills an audio list with the values `keep` lets through, selects the
    // current one (or makes the last offered one current) and returns
    // whether the list has items.
    bool FillAudioList(QComboBox* list, const ProfileParam& group, int& current, const QString& unit,
                       const std::function<bool(const QString&)>& keep);
    void SetCodecFlags();
    void DecideChanged();
    void AdjustMonoBitrate();
    void ApplyChoices(ProfileSettings& profile);
    bool AudioChoicesComplete();
    // The name dialog; true when it saved the profile.
    bool RunNameDialog(bool fromModel);
    QString Value(const ProfileParam& group, int index) const;

    CQuillexApp* m_app;
    bool m_initialised = false;
    QComboBox* m_formatList = nullptr;
    QComboBox* m_videoCodecList = nullptr;
    QComboBox* m_videoBitrateList = nullptr;
    QComboBox* m_videoSizeList = nullptr;
    QComboBox* m_frameRateList = nullptr;
    QComboBox* m_audioCodecList = nullptr;
    QComboBox* m_channelList = nullptr;
    QComboBox* m_sampleRateList = nullptr;
    QComboBox* m_audioBitrateList = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_reset = nullptr;
    QPushButton* m_saveAs = nullptr;
    QLabel* m_formatLabel = nullptr;
    QLabel* m_videoHeading = nullptr;
    QLabel* m_audioHeading = nullptr;
    QLabel* m_videoCodecLabel = nullptr;
    QLabel* m_videoBitrateLabel = nullptr;
    QLabel* m_videoSizeLabel = nullptr;
    QLabel* m_frameRateLabel = nullptr;
    QLabel* m_audioCodecLabel = nullptr;
    QLabel* m_channelLabel = nullptr;
    QLabel* m_sampleRateLabel = nullptr;
    QLabel* m_audioBitrateLabel = nullptr;
    QString m_savedCategory;
    QString m_savedBrand;
    QString m_savedName;
};
