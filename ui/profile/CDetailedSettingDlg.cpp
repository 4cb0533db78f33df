// The lists and their filling, the rules that keep audio pairs the encoders
// accept (AAC, Vorbis, mono bit rates), deciding whether anything changed,
// and saving over the profile or as a new one through the name dialog.
#include "ui/profile/CDetailedSettingDlg.h"

#include "ui/profile/CInPutDefineNameDlg.h"
#include "ui/controls/DlgUnitRect.h"
#include "ui/profile/ProfilePrompt.h"
#include "core/CProfileManager.h"
#include "core/CQuillexApp.h"
#include "core/DecimalText.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <vector>

namespace {

// Section for every AppText lookup of this dialog.
const char* const kSection = "RavixDetailSetting";

// Places a label by dialog units through DlgUnitRect; SetTexts later changes its width to fit the
// text.
QLabel* MakeLabel(QWidget* parent, int x, int y, int w, int h)
{
    auto* label = new QLabel(parent);
    label->setGeometry(DlgUnitRect(x, y, w, h));
    return label;
}

// Every list starts 76 by 14 dialog units at x, y and shows up to 12 items when open; SetTexts may
// move it right and narrow it.
QComboBox* MakeList(QWidget* parent, const char* name, int x, int y)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    list->setGeometry(DlgUnitRect(x, y, 76, 14));
    list->setMaxVisibleItems(12);
    return list;
}

// The item of a list that stands for the value index, or -1.
int ItemOfValue(const QComboBox* list, int valueIndex)
{
    // Items carry their value index as data, so findData turns a value index into a row; it gives
    // -1 when the rules left that value out of the list.
    if (valueIndex < 0)
        return -1;
    return list->findData(valueIndex);
}

// An AAC stream may carry at most six bits per sample: the bitrate in bit/s
// at most six times the sample rate.
bool AacPairAllowed(const QString& bitrate, const QString& sampleRate)
{
    // Worked number: at 44100 Hz the cap is (44100 * 6144 * 2 + 1024) / 2048 = 264600 bit/s, so
    // 256 kbit/s (256000) passes and 320 kbit/s (320000) fails; at 22050 Hz the cap is 132300, so
    // 128 passes and 160 fails.
    const long long b = ParseDecimalInt(bitrate);
    const long long r = ParseDecimalInt(sampleRate);
    return b * 1000 <= (r * 6144 * 2 + 1024) / 2048;
}

// The bitrates (kbit/s) that FFmpeg's Vorbis encoder (libvorbis) takes for
// one or two channels at the sample rates the profiles use; it refuses the
// others. Pairs outside this table are let through.
bool VorbisPairAllowed(const QString& channels, const QString& sampleRate, const QString& bitrate)
{
    struct Range {
        int channels, rate, low, high;
    };
    // Bounds are inclusive, in kbit/s; the first row whose channel count and rate both match
    // decides. Example: 2 channels at 48000 Hz with 32 kbit/s fails, as 32 is under 48.
    static const Range ranges[] = {{1, 22050, 16, 88},  {1, 32000, 32, 184}, {1, 44100, 32, 240}, {1, 48000, 32, 240},
                                   {2, 22050, 32, 176}, {2, 32000, 40, 376}, {2, 44100, 48, 496}, {2, 48000, 48, 496}};
    const int c = ParseDecimalInt(channels), r = ParseDecimalInt(sampleRate), b = ParseDecimalInt(bitrate);
    for (const Range& range : ranges)
        if (range.channels == c && range.rate == r)
            return b >= range.low && b <= range.high;
    return true;
}

// A default index that names no value counts as the first value.
int ValidIndex(const ProfileParam& group, int index)
{
    // Example: a default of -1, or of 5 in a group of 3 values, gives 0. An empty group also gives
    // 0, which Value turns into an empty string.
    return index >= 0 && index < group.values.size() ? index : 0;
}

}  // namespace

// InitLists reads m_profile, m_userDefined and m_audioOnly at the first show, so they need their
// values before then; until that show the lists stay empty.
CDetailedSettingDlg::CDetailedSettingDlg(CQuillexApp* app, QWidget* parent) : QDialog(parent), m_app(app)
{
    setObjectName(QStringLiteral("DetailedSettingDlg"));
    // Size and every control position are absolute dialog units; no layout manager moves anything
    // when texts change, which is why SetTexts repositions labels and lists itself.
    setFixedSize(DlgUnitSize(285, 214));
    setWindowIcon(QApplication::windowIcon());
    BuildControls();
}

void CDetailedSettingDlg::BuildControls()
{
    // The frame is created first and the lists are its siblings, not its children, so it is drawn
    // behind them.
    auto* frame = new QGroupBox(this);
    frame->setGeometry(DlgUnitRect(7, 7, 271, 172));
    m_formatLabel = MakeLabel(this, 18, 22, 36, 10);
    m_formatList = MakeList(this, "FormatList", 55, 21);

    m_videoHeading = MakeLabel(this, 16, 41, 80, 10);
    // The line is found again by its object name in SetTexts, where it gets its geometry.
    auto* videoLine = new QFrame(this);
    videoLine->setFrameShape(QFrame::HLine);
    videoLine->setFrameShadow(QFrame::Sunken);
    videoLine->setObjectName(QStringLiteral("VideoLine"));
    m_videoCodecLabel = MakeLabel(this, 18, 60, 36, 10);
    m_videoCodecList = MakeList(this, "VideoCodecList", 55, 59);
    m_videoBitrateLabel = MakeLabel(this, 18, 86, 36, 10);
    m_videoBitrateList = MakeList(this, "VideoBitrateList", 55, 85);
    m_videoSizeLabel = MakeLabel(this, 145, 61, 46, 10);
    m_videoSizeList = MakeList(this, "VideoSizeList", 192, 59);
    m_frameRateLabel = MakeLabel(this, 145, 86, 46, 10);
    m_frameRateList = MakeList(this, "FrameRateList", 192, 85);

    m_audioHeading = MakeLabel(this, 16, 109, 80, 10);
    auto* audioLine = new QFrame(this);
    audioLine->setFrameShape(QFrame::HLine);
    audioLine->setFrameShadow(QFrame::Sunken);
    audioLine->setObjectName(QStringLiteral("AudioLine"));
    m_audioCodecLabel = MakeLabel(this, 18, 132, 36, 10);
    m_audioCodecList = MakeList(this, "AudioCodecList", 55, 130);
    m_channelLabel = MakeLabel(this, 18, 157, 36, 10);
    m_channelList = MakeList(this, "ChannelList", 55, 155);
    m_sampleRateLabel = MakeLabel(this, 145, 132, 46, 10);
    m_sampleRateList = MakeList(this, "SampleRateList", 192, 130);
    m_audioBitrateLabel = MakeLabel(this, 145, 157, 46, 10);
    m_audioBitrateList = MakeList(this, "AudioBitrateList", 192, 155);

    m_reset = new QPushButton(this);
    m_reset->setObjectName(QStringLiteral("ResetButton"));
    m_reset->setGeometry(DlgUnitRect(7, 190, 69, 14));
    m_saveAs = new QPushButton(this);
    m_saveAs->setObjectName(QStringLiteral("SaveAsButton"));
    m_saveAs->setGeometry(DlgUnitRect(82, 190, 78, 14));
    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("OkButton"));
    m_ok->setGeometry(DlgUnitRect(167, 190, 50, 14));
    // As the default button, Enter reaches accept(), which runs the same checks as a click.
    m_ok->setDefault(true);
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("CancelButton"));
    m_cancel->setGeometry(DlgUnitRect(228, 190, 50, 14));

    connect(m_ok, &QPushButton::clicked, this, &CDetailedSettingDlg::accept);
    connect(m_cancel, &QPushButton::clicked, this, &CDetailedSettingDlg::reject);
    connect(m_reset, &QPushButton::clicked, this, &CDetailedSettingDlg::OnReset);
    connect(m_saveAs, &QPushButton::clicked, this, &CDetailedSettingDlg::OnSaveAs);
    // Only the user's own choices count as a selection change, as the lists
    // are refilled and reselected by the rules.
    connect(m_formatList, &QComboBox::activated, this, &CDetailedSettingDlg::OnFormatSelChange);
    connect(m_videoCodecList, &QComboBox::activated, this, &CDetailedSettingDlg::OnVideoCodecSelChange);
    connect(m_videoBitrateList, &QComboBox::activated, this, &CDetailedSettingDlg::OnVideoBitrateSelChange);
    connect(m_videoSizeList, &QComboBox::activated, this, &CDetailedSettingDlg::OnVideoSizeSelChange);
    connect(m_frameRateList, &QComboBox::activated, this, &CDetailedSettingDlg::OnFrameRateSelChange);
    connect(m_audioCodecList, &QComboBox::activated, this, &CDetailedSettingDlg::OnAudioCodecSelChange);
    connect(m_channelList, &QComboBox::activated, this, &CDetailedSettingDlg::OnChannelSelChange);
    connect(m_sampleRateList, &QComboBox::activated, this, &CDetailedSettingDlg::OnSampleRateSelChange);
    connect(m_audioBitrateList, &QComboBox::activated, this, &CDetailedSettingDlg::OnAudioBitrateSelChange);
}

void CDetailedSettingDlg::SetTexts()
{
    m_formatLabel->setText(AppText(kSection, "IDS_FORMAT", QStringLiteral("Format:")));
    m_videoHeading->setText(AppText(kSection, "IDG_VIDEO_PARAMETERS", QStringLiteral("Video Parameters")));
    m_videoSizeLabel->setText(AppText(kSection, "IDS_DEFINITION", QStringLiteral("Size:")));
    m_videoCodecLabel->setText(AppText(kSection, "IDS_VIDEO_CODEC", QStringLiteral(" Codec:")));
    m_videoBitrateLabel->setText(AppText(kSection, "IDS_VIDEO_BITRATE", QStringLiteral("Video Bitrate:")));
    m_frameRateLabel->setText(AppText(kSection, "IDS_FRAME_RATE", QStringLiteral("Frame Rate:")));
    m_audioHeading->setText(AppText(kSection, "IDG_AUDIO_PARAMETERS", QStringLiteral("Audio Parameters")));
    m_audioCodecLabel->setText(AppText(kSection, "IDS_AUDIO_CODEC", QStringLiteral("Codec:")));
    m_sampleRateLabel->setText(AppText(kSection, "IDS_SAMPLE_RATE", QStringLiteral("Sample Rate:")));
    m_channelLabel->setText(AppText(kSection, "IDS_CHANNEL", QStringLiteral("Channel:")));
    m_audioBitrateLabel->setText(AppText(kSection, "IDS_AUDIO_BITRATE", QStringLiteral("Bitrate:")));
    m_reset->setText(AppText(kSection, "IDB_RESET", QStringLiteral("Reset")));
    m_ok->setText(AppText(kSection, "IDOK ", QStringLiteral("OK")));
    m_cancel->setText(AppText(kSection, "IDCANCEL ", QStringLiteral("Cancel")));
    m_saveAs->setText(AppText(kSection, "IDC_SAVE_AS ", QStringLiteral("Save As")));
    // Each column of lists starts after its widest label in the current
    // language, and stays within the frame.
    const struct Column {
        std::vector<std::pair<QLabel*, QComboBox*>> rows;
        int labelX, listX;
    } columns[] = {
        // clang-format off
        {{{m_formatLabel, m_formatList}, {m_videoCodecLabel, m_videoCodecList},
          {m_videoBitrateLabel, m_videoBitrateList}, {m_audioCodecLabel, m_audioCodecList},
          {m_channelLabel, m_channelList}},
         18, 55},
        {{{m_videoSizeLabel, m_videoSizeList}, {m_frameRateLabel, m_frameRateList},
          {m_sampleRateLabel, m_sampleRateList}, {m_audioBitrateLabel, m_audioBitrateList}},
         145, 192},
    };
    // clang-format on
    for (const Column& column : columns) {
        // Example: with label widths 40, 55 and 48 pixels, widest is 55, and the list x is the
        // larger of the column's dialog-unit x and labelX + 55 + 4.
        int widest = 0;
        for (const auto& row : column.rows)
            widest = qMax(widest, row.first->sizeHint().width());
        const int labelX = DlgUnitRect(column.labelX, 0, 0, 0).x();
        const int listX = qMax(DlgUnitRect(column.listX, 0, 0, 0).x(), labelX + widest + 4);
        // The left column ends at x 141 dialog units and the right at 274; each list keeps 76
        // units of width unless that bound is nearer.
        const int listRight = column.labelX == 18 ? DlgUnitRect(141, 0, 0, 0).x() : DlgUnitRect(274, 0, 0, 0).x();
        for (const auto& [label, list] : column.rows) {
            // The width is at least the widest label plus 2, as listX lies at least widest + 4
            // past labelX, so no label text is cut.
            label->resize(listX - labelX - 2, label->height());
            const QRect r = list->geometry();
            list->setGeometry(listX, r.y(), qMin(DlgUnitSize(76, 0).width(), listRight - listX), r.height());
        }
    }
    // The etched lines run from each heading's text to the frame's right edge.
    for (QLabel* heading : {m_videoHeading, m_audioHeading}) {
        // adjustSize makes the right edge follow the translated text, and the line then starts 6
        // pixels after it.
        heading->adjustSize();
        const QRect r = heading->geometry();
        const char* name = heading == m_videoHeading ? "VideoLine" : "AudioLine";
        if (auto* line = findChild<QFrame*>(QLatin1String(name))) {
            const int left = r.right() + 6;
            // The line is 3 pixels high, centred on the text, and ends at dialog-unit x 270.
            line->setGeometry(left, r.center().y() - 1, DlgUnitRect(270, 0, 0, 0).left() - left, 3);
        }
    }
}

void CDetailedSettingDlg::showEvent(QShowEvent* event)
{
    // Only the first show fills the lists; later shows keep the user's current choices.
    if (!m_initialised) {
        m_initialised = true;
        InitLists();
    }
    QDialog::showEvent(event);
}

QString CDetailedSettingDlg::Value(const ProfileParam& group, int index) const
{
    // Any index outside the values, -1 included, gives an empty string, which matches none of the
    // literal values the audio rules compare with.
    return index >= 0 && index < group.values.size() ? group.values[index] : QString();
}

void CDetailedSettingDlg::InitLists()
{
    // Save As is shown only for user-defined profiles.
    m_saveAs->setVisible(m_userDefined != 0);
    // For audio-only profiles the video lists are disabled and never filled.
    const bool video = m_audioOnly == 0;
    for (QComboBox* list : {m_videoCodecList, m_videoSizeList, m_videoBitrateList, m_frameRateList})
        list->setEnabled(video);
    setWindowTitle(AppText(kSection, "IDD_TITLE", QStringLiteral("Detailed Settings")));

    m_videoCodecIndex = ValidIndex(m_profile.videoCodec, m_profile.videoCodec.defaultIndex);
    m_videoBitrateIndex = ValidIndex(m_profile.videoBitrate, m_profile.videoBitrate.defaultIndex);
    m_videoSizeIndex = ValidIndex(m_profile.videoSize, m_profile.videoSize.defaultIndex);
    m_frameRateIndex = ValidIndex(m_profile.frameRate, m_profile.frameRate.defaultIndex);
    m_formatIndex = 0;

    // The upper-cased extension is written back into m_profile, so it is also what a saved profile
    // carries.
    m_profile.fileExt = m_profile.fileExt.toUpper();
    m_formatList->clear();
    m_formatList->addItem(QStringLiteral("File-") + m_profile.fileExt, 0);
    m_formatList->setCurrentIndex(0);
    if (video) {
        // Video codec names are upper-cased in m_profile itself, not only in the list.
        for (QString& v : m_profile.videoCodec.values)
            v = v.toUpper();
        FillValueList(m_videoCodecList, m_profile.videoCodec, m_videoCodecIndex, QString());
        FillValueList(m_videoBitrateList, m_profile.videoBitrate, m_videoBitrateIndex, QStringLiteral(" kbps"));
        FillValueList(m_videoSizeList, m_profile.videoSize, m_videoSizeIndex, QString());
        FillValueList(m_frameRateList, m_profile.frameRate, m_frameRateIndex, QStringLiteral(" fps"));
    }
    // SetTexts runs after filling, then OnReset sets the default choices and builds the audio
    // lists, which are filled nowhere before that.
    SetTexts();
    OnReset();
}

void CDetailedSettingDlg::FillValueList(QComboBox* list, ProfileParam& group, int current, const QString& unit)
{
    // Every value is listed, each with its value index as item data; a current index with no item
    // leaves the list showing none.
    list->clear();
    for (int i = 0; i < group.values.size(); ++i)
        list->addItem(group.values[i] + unit, i);
    list->setCurrentIndex(ItemOfValue(list, current));
}

bool CDetailedSettingDlg::FillAudioList(QComboBox* list, const ProfileParam& group, int& current, const QString& unit,
                                        const std::function<bool(const QString&)>& keep)
{
    // Example: bitrates 32, 64, 128, 256 with 256 current and 256 refused: 128, the last kept
    // item, becomes current and its index is written to current. When nothing is kept, current is
    // left as it was and false tells the caller to mark it unchosen.
    list->clear();
    for (int i = 0; i < group.values.size(); ++i)
        if (keep(group.values[i]))
            list->addItem(group.values[i] + unit, i);
    if (list->count() == 0) {
        list->setCurrentIndex(-1);
        return false;
    }
    int item = ItemOfValue(list, current);
    if (item < 0) {
        item = list->count() - 1;
        current = list->itemData(item).toInt();
    }
    list->setCurrentIndex(item);
    return true;
}

void CDetailedSettingDlg::SetCodecFlags()
{
    const QString codec = Value(m_profile.audioCodec, m_audioCodecIndex);
    // AAC and MPEG4AAC both count as AAC; the match is exact and case-sensitive, with vorbis
    // spelled in lower case.
    m_isAac = codec == QLatin1String("AAC") || codec == QLatin1String("MPEG4AAC");
    m_isAc3 = codec == QLatin1String("AC3");
    m_isVorbis = codec == QLatin1String("vorbis");
}

// The pair flags follow the values current now: a forbidden pair is left out
// of the partner list whichever of the two lists was chosen last.
void CDetailedSettingDlg::FillAudioCodecList()
{
    const bool is51 = Value(m_profile.audioChannels, m_channelsIndex) == QLatin1String("5.1");
    m_audioCodecList->clear();
    for (int i = 0; i < m_profile.audioCodec.values.size(); ++i) {
        const QString& v = m_profile.audioCodec.values[i];
        // MP3 cannot be chosen together with 5.1 channels.
        if (v == QLatin1String("MP3") && is51)
            continue;
        m_audioCodecList->addItem(v, i);
    }
    // If the current codec was left out, the list shows no item and m_audioCodecIndex is not
    // changed here.
    m_audioCodecList->setCurrentIndex(ItemOfValue(m_audioCodecList, m_audioCodecIndex));
    SetCodecFlags();
    // True when either half of the MP3 and 5.1 pair is current.
    m_mp3Or51 = is51 || Value(m_profile.audioCodec, m_audioCodecIndex) == QLatin1String("MP3");
}

void CDetailedSettingDlg::FillChannelList()
{
    const bool mp3 = Value(m_profile.audioCodec, m_audioCodecIndex) == QLatin1String("MP3");
    const bool b320 = Value(m_profile.audioBitrate, m_audioBitrateIndex) == QLatin1String("320");
    // Mono is left out at 320 kbit/s and 5.1 for MP3; if the current channel value is left out,
    // FillAudioList moves it to the last kept item.
    FillAudioList(m_channelList, m_profile.audioChannels, m_channelsIndex, QString(), [&](const QString& v) {
        if (v == QLatin1String("1") && b320)
            return false;
        if (v == QLatin1String("5.1") && mp3)
            return false;
        return true;
    });
    // Flags are read after the fill, so they follow any value FillAudioList fell back to.
    const QString channels = Value(m_profile.audioChannels, m_channelsIndex);
    m_is51 = channels == QLatin1String("5.1");
    m_monoOr320 = b320 || channels == QLatin1String("1");
    m_mp3Or51 = mp3 || m_is51;
}

void CDetailedSettingDlg::FillSampleRateList()
{
    // The flags are refreshed first, as the codec or channels may have changed since they were
    // last set.
    SetCodecFlags();
    m_is51 = Value(m_profile.audioChannels, m_channelsIndex) == QLatin1String("5.1");
    const QString bitrate = Value(m_profile.audioBitrate, m_audioBitrateIndex);
    const QString channels = Value(m_profile.audioChannels, m_channelsIndex);
    // m_lastAudioValue is the sample rate or bitrate the user picked last, so the first two rules
    // depend on that pick and not on the current bitrate. Example: AC3, 5.1 and a last pick of 32
    // kbit/s leave out 44100 and 48000 Hz.
    const QString last = m_lastAudioValue;
    const bool filled = FillAudioList(
        m_sampleRateList, m_profile.audioSampleRate, m_sampleRateIndex, QStringLiteral(" Hz"), [&](const QString& r) {
            // FFmpeg's AC-3 encoder cannot fit 5.1 into 32 kbit/s at
            // 44100 Hz either: both rates stay out.
            if ((r == QLatin1String("48000") || r == QLatin1String("44100")) && m_isAc3 && m_is51 &&
                last == QLatin1String("32"))
                return false;
            if (r == QLatin1String("48000") && m_isVorbis &&
                (last == QLatin1String("16") || last == QLatin1String("32")))
                return false;
            // The AAC and Vorbis tables apply only while a bitrate is chosen. Example: AAC at 256
            // kbit/s leaves out 22050 Hz, whose cap is 132300 bit/s.
            if (m_isAac && m_audioBitrateIndex != -1 && !AacPairAllowed(bitrate, r))
                return false;
            if (m_isVorbis && m_audioBitrateIndex != -1 && !VorbisPairAllowed(channels, r, bitrate))
                return false;
            return true;
        });
    if (!filled) {
        // No rate fits: the rate is left unchosen, so that no forbidden pair
        // stays current; OK refuses until another bitrate is chosen.
        m_sampleRateIndex = -1;
        ProfilePrompt(this, AppText(kSection, "IDS_MSG_SAMPLERATE_MATCH",
                                    QStringLiteral("Can't find suitable Sample rate, please select another "
                                                   "Audio Bitrate!")));
    }
}

// Mirror of FillSampleRateList: the same pairs are refused from the bitrate side, and its
// last-value rules read the sample rate the user picked last.
void CDetailedSettingDlg::FillAudioBitrateList()
{
    SetCodecFlags();
    const QString channels = Value(m_profile.audioChannels, m_channelsIndex);
    m_is51 = channels == QLatin1String("5.1");
    const bool mono = channels == QLatin1String("1");
    const QString rate = Value(m_profile.audioSampleRate, m_sampleRateIndex);
    const QString last = m_lastAudioValue;
    // H263 video with AAC audio, mono, and 22050 Hz as the last pick drops every bitrate above 64
    // kbit/s; only the exact name AAC counts here, not MPEG4AAC.
    const bool h263Aac = Value(m_profile.videoCodec, m_videoCodecIndex).toUpper() == QLatin1String("H263") &&
                         Value(m_profile.audioCodec, m_audioCodecIndex) == QLatin1String("AAC");
    const bool filled = FillAudioList(
        m_audioBitrateList, m_profile.audioBitrate, m_audioBitrateIndex, QStringLiteral(" kbps"),
        [&](const QString& b) {
            if (b == QLatin1String("320") && mono)
                return false;
            if (b == QLatin1String("32") && m_isAc3 && m_is51 &&
                (last == QLatin1String("48000") || last == QLatin1String("44100")))
                return false;
            if (h263Aac && mono && last == QLatin1String("22050") && ParseDecimalInt(b) > 64)
                return false;
            if ((b == QLatin1String("32") || b == QLatin1String("16")) && m_isVorbis && last == QLatin1String("48000"))
                return false;
            if (m_isAac && m_sampleRateIndex != -1 && !AacPairAllowed(b, rate))
                return false;
            if (m_isVorbis && m_sampleRateIndex != -1 && !VorbisPairAllowed(channels, rate, b))
                return false;
            return true;
        });
    if (!filled) {
        // No bitrate fits: it is left unchosen so no refused pair stays current, and OK refuses
        // until another rate is picked.
        m_audioBitrateIndex = -1;
        ProfilePrompt(this, AppText(kSection, "IDS_MSG_AUDIOBITRATE_MATCH",
                                    QStringLiteral("Can't find suitable Audio Bitrate, please select another "
                                                   "Sample rate!")));
    }
    // Computed after the fill, so it follows any bitrate the fill fell back to or the -1 set just
    // above.
    m_monoOr320 = mono || Value(m_profile.audioBitrate, m_audioBitrateIndex) == QLatin1String("320");
}

void CDetailedSettingDlg::OnReset()
{
    m_changed = 0;
    m_monoOr320 = 0;
    m_mp3Or51 = 0;
    // Clearing the last picked value switches off every rule that reads it until the user picks a
    // rate or bitrate again.
    m_lastAudioValue.clear();
    // All eight choices go back to the profile's defaults; out-of-range defaults become 0.
    m_videoCodecIndex = ValidIndex(m_profile.videoCodec, m_profile.videoCodec.defaultIndex);
    m_videoBitrateIndex = ValidIndex(m_profile.videoBitrate, m_profile.videoBitrate.defaultIndex);
    m_videoSizeIndex = ValidIndex(m_profile.videoSize, m_profile.videoSize.defaultIndex);
    m_frameRateIndex = ValidIndex(m_profile.frameRate, m_profile.frameRate.defaultIndex);
    m_audioCodecIndex = ValidIndex(m_profile.audioCodec, m_profile.audioCodec.defaultIndex);
    m_channelsIndex = ValidIndex(m_profile.audioChannels, m_profile.audioChannels.defaultIndex);
    m_sampleRateIndex = ValidIndex(m_profile.audioSampleRate, m_profile.audioSampleRate.defaultIndex);
    m_audioBitrateIndex = ValidIndex(m_profile.audioBitrate, m_profile.audioBitrate.defaultIndex);
    m_formatIndex = 0;
    m_formatList->setCurrentIndex(0);
    m_videoCodecList->setCurrentIndex(ItemOfValue(m_videoCodecList, m_videoCodecIndex));
    m_videoBitrateList->setCurrentIndex(ItemOfValue(m_videoBitrateList, m_videoBitrateIndex));
    m_videoSizeList->setCurrentIndex(ItemOfValue(m_videoSizeList, m_videoSizeIndex));
    m_frameRateList->setCurrentIndex(ItemOfValue(m_frameRateList, m_frameRateIndex));
    // The order matters: each fill reads choices the earlier ones may have moved. Codec reads
    // channels; channels read codec and bitrate; bitrate reads channels and rate; rate reads the
    // final bitrate.
    FillAudioCodecList();
    FillChannelList();
    FillAudioBitrateList();
    FillSampleRateList();
}

void CDetailedSettingDlg::OnFormatSelChange(int)
{
    // The format list holds one item, so the index stays 0.
    m_formatIndex = 0;
}

void CDetailedSettingDlg::OnVideoCodecSelChange(int item)
{
    // Item data turns the picked row into a value index.
    m_videoCodecIndex = m_videoCodecList->itemData(item).toInt();
}

void CDetailedSettingDlg::OnVideoBitrateSelChange(int item)
{
    m_videoBitrateIndex = m_videoBitrateList->itemData(item).toInt();
}

void CDetailedSettingDlg::OnVideoSizeSelChange(int item)
{
    m_videoSizeIndex = m_videoSizeList->itemData(item).toInt();
}

void CDetailedSettingDlg::OnFrameRateSelChange(int item)
{
    m_frameRateIndex = m_frameRateList->itemData(item).toInt();
}

void CDetailedSettingDlg::OnAudioCodecSelChange(int item)
{
    const int previous = m_audioCodecIndex;
    m_audioCodecIndex = m_audioCodecList->itemData(item).toInt();
    // Flags are refreshed before the early return, so they match the codec even when the same one
    // is picked again. AAC refills bitrate then channels; any other codec also refills the sample
    // rates between them.
    SetCodecFlags();
    if (m_audioCodecIndex == previous)
        return;
    if (m_isAac) {
        FillAudioBitrateList();
        FillChannelList();
    } else {
        FillAudioBitrateList();
        FillSampleRateList();
        FillChannelList();
    }
}

void CDetailedSettingDlg::OnChannelSelChange(int item)
{
    const int previous = m_channelsIndex;
    m_channelsIndex = m_channelList->itemData(item).toInt();
    const QString channels = Value(m_profile.audioChannels, m_channelsIndex);
    // Both flags are set from the channel value alone here; the refills below recompute them when
    // the channels changed.
    m_monoOr320 = channels == QLatin1String("1");
    m_mp3Or51 = m_is51 = channels == QLatin1String("5.1");
    if (m_channelsIndex == previous)
        return;
    FillAudioBitrateList();
    FillAudioCodecList();
    FillSampleRateList();
}

void CDetailedSettingDlg::OnSampleRateSelChange(int item)
{
    const int previous = m_sampleRateIndex;
    m_sampleRateIndex = m_sampleRateList->itemData(item).toInt();
    // Recorded before the refill, so the bitrate rules see this rate as the last pick; only the
    // bitrate list is refilled.
    m_lastAudioValue = Value(m_profile.audioSampleRate, m_sampleRateIndex);
    if (m_sampleRateIndex != previous)
        FillAudioBitrateList();
}

void CDetailedSettingDlg::OnAudioBitrateSelChange(int item)
{
    const int previous = m_audioBitrateIndex;
    m_audioBitrateIndex = m_audioBitrateList->itemData(item).toInt();
    const QString bitrate = Value(m_profile.audioBitrate, m_audioBitrateIndex);
    m_monoOr320 = bitrate == QLatin1String("320");
    // Recorded before the refills, so the sample rate rules see this bitrate as the last pick.
    m_lastAudioValue = bitrate;
    if (m_audioBitrateIndex == previous)
        return;
    FillSampleRateList();
    FillChannelList();
}

void CDetailedSettingDlg::DecideChanged()
{
    // Any choice that differs from its stored default counts as a change. A default outside the
    // values counts too, as ValidIndex made the choice 0: a default of -1 differs from the 0
    // chosen on reset.
    const auto differs = [](const ProfileParam& g, int current) { return current != g.defaultIndex; };
    m_changed =
        differs(m_profile.videoCodec, m_videoCodecIndex) || differs(m_profile.videoBitrate, m_videoBitrateIndex) ||
        differs(m_profile.videoSize, m_videoSizeIndex) || differs(m_profile.frameRate, m_frameRateIndex) ||
        differs(m_profile.audioCodec, m_audioCodecIndex) || differs(m_profile.audioChannels, m_channelsIndex) ||
        differs(m_profile.audioSampleRate, m_sampleRateIndex) || differs(m_profile.audioBitrate, m_audioBitrateIndex);
}

// Mono at 256 kbit/s is stored at 128 kbit/s where the list offers it, also
// for a profile saved under a new name.
void CDetailedSettingDlg::AdjustMonoBitrate()
{
    // Only mono with exactly 256 kbit/s is changed; any other pair returns at once.
    if (Value(m_profile.audioChannels, m_channelsIndex) != QLatin1String("1") ||
        Value(m_profile.audioBitrate, m_audioBitrateIndex) != QLatin1String("256"))
        return;
    // The search is by shown text, value plus unit, so 128 is used only while the filtered list
    // offers it.
    const int item = m_audioBitrateList->findText(QStringLiteral("128 kbps"));
    if (item >= 0) {
        m_audioBitrateIndex = m_audioBitrateList->itemData(item).toInt();
        m_audioBitrateList->setCurrentIndex(item);
    }
}

void CDetailedSettingDlg::ApplyChoices(ProfileSettings& profile)
{
    // Each current index becomes both the selected value and the new default of its group, so a
    // later DecideChanged compares against these choices.
    AdjustMonoBitrate();
    const std::pair<ProfileParam*, int> groups[] = {
        {&profile.videoCodec, m_videoCodecIndex},      {&profile.videoBitrate, m_videoBitrateIndex},
        {&profile.videoSize, m_videoSizeIndex},        {&profile.frameRate, m_frameRateIndex},
        {&profile.audioCodec, m_audioCodecIndex},      {&profile.audioChannels, m_channelsIndex},
        {&profile.audioSampleRate, m_sampleRateIndex}, {&profile.audioBitrate, m_audioBitrateIndex}};
    for (const auto& [group, current] : groups)
        group->selected = group->defaultIndex = current;
}

// An audio list that the rules left empty has no current value: OK asks for
// another choice first.
bool CDetailedSettingDlg::AudioChoicesComplete()
{
    // The sample rate is checked first; a missing bitrate, channel or codec gets the bitrate
    // message.
    if (m_sampleRateIndex < 0) {
        ProfilePrompt(this, AppText(kSection, "IDS_MSG_SAMPLERATE_MATCH",
                                    QStringLiteral("Can't find suitable Sample rate, please select another "
                                                   "Audio Bitrate!")));
        return false;
    }
    if (m_audioBitrateIndex < 0 || m_channelsIndex < 0 || m_audioCodecIndex < 0) {
        ProfilePrompt(this, AppText(kSection, "IDS_MSG_AUDIOBITRATE_MATCH",
                                    QStringLiteral("Can't find suitable Audio Bitrate, please select another "
                                                   "Sample rate!")));
        return false;
    }
    return true;
}

bool CDetailedSettingDlg::RunNameDialog(bool fromModel)
{
    // The mono bitrate is adjusted first, so the name dialog receives the adjusted index. The
    // choices go in the order video codec, video bitrate, size, frame rate, audio codec, channels,
    // sample rate, audio bitrate.
    AdjustMonoBitrate();
    CInPutDefineNameDlg dlg(m_app, this);
    dlg.m_profile = m_profile;
    dlg.m_choices = {m_videoCodecIndex, m_videoBitrateIndex, m_videoSizeIndex,  m_frameRateIndex,
                     m_audioCodecIndex, m_channelsIndex,     m_sampleRateIndex, m_audioBitrateIndex};
    // OK passes true and Save As false, which decides how the name dialog suggests a name.
    if (fromModel)
        dlg.SuggestNameFromModel(m_profile.name);
    else
        dlg.SuggestNameFromBrand(m_profile.name);
    // Cancelling leaves m_profile and the choices untouched.
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // On acceptance, app is marked as having a saved user profile, the dialog's category, brand
    // and name are kept, and m_profile becomes the name dialog's own profile.
    ApplyChoices(m_profile);
    m_app->m_userProfileSaved = 1;
    m_savedCategory = dlg.GetCategory();
    m_savedBrand = dlg.GetBrand();
    m_savedName = dlg.GetName();
    m_profile = dlg.m_profile;
    return true;
}

void CDetailedSettingDlg::accept()
{
    // With an audio value unchosen the dialog stays open.
    if (!AudioChoicesComplete())
        return;
    DecideChanged();
    // Unchanged choices are written into m_profile and the dialog closes without asking.
    if (!m_changed) {
        ApplyChoices(m_profile);
        QDialog::accept();
        return;
    }
    const auto buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    if (m_userDefined) {
        // The profile name is shown through the Model section, with the name itself as the third
        // argument, and the saved copy takes that shown name.
        const QString shown = AppText("Model", m_profile.name, m_profile.name);
        const auto answer = ProfilePrompt(
            this,
            AppText(kSection, "IDS_MSG_PARAM_CHANGE_USER",
                    QStringLiteral("Setting has been changed! Do you want to save the changes in Profile <")) +
                shown + QStringLiteral(">?"),
            buttons);
        if (answer == QMessageBox::Cancel)
            return;
        if (answer == QMessageBox::Yes) {
            // Changes go to a copy, so a failed save leaves m_profile as it was.
            ProfileSettings saved = m_profile;
            ApplyChoices(saved);
            saved.name = shown;
            if (m_app->m_profileManager.SaveUserProfile(saved, 0) != CProfileManager::kSaved) {
                // Nothing was written: the dialog stays open with its choices.
                ProfilePrompt(
                    this, AppText(kSection, "IDS_MSG_SAVE_FAIL", QStringLiteral("The profile could not be saved.")));
                return;
            }
            m_profile = saved;
            m_changed = 0;
        } else {
            // No: the choices serve this conversion without being saved.
            ApplyChoices(m_profile);
        }
        QDialog::accept();
        return;
    }
    const auto answer = ProfilePrompt(
        this,
        AppText(kSection, "IDS_MSG_PARAM_CHANGE",
                QStringLiteral("There has been a change to the Profile settings. Do you want to save the new "
                               "settings as a User Defined Profile? ")),
        buttons);
    if (answer == QMessageBox::Cancel)
        return;
    if (answer == QMessageBox::Yes) {
        // The dialog closes only when the name dialog was accepted; otherwise it stays open with
        // its choices.
        if (RunNameDialog(true))
            QDialog::accept();
        return;
    }
    // No: the changed parameters serve this conversion without being saved.
    ApplyChoices(m_profile);
    QDialog::accept();
}

void CDetailedSettingDlg::OnSaveAs()
{
    if (!AudioChoicesComplete())
        return;
    // Save As skips DecideChanged: the name dialog opens even when nothing changed.
    if (RunNameDialog(false))
        QDialog::accept();
}
