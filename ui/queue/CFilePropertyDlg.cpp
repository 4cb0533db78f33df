/*
 * Builds the Details dialog as two grids of captions and value labels, each known by a control
 * number, and fills them once, on the first show. The constructor lays out empty labels: captions
 * are found again by the object name "Caption<n>", and values through the m_values list.
 * OnInitDialog runs from the first show the program itself starts. It sets the language texts,
 * reads the source's media information through the registry's transcoder and, only for job status
 * 2, the output's. The source path, output path, status and convert time must therefore be set
 * before the dialog is shown.
 */
#include "ui/queue/CFilePropertyDlg.h"

#include "core/TranscoderRegistry.h"
#include "core/CQuillexApp.h"
#include "ui/controls/WholeTextTip.h"
#include "core/LangString.h"

#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Looks up a key in the "PropertiesDlg" section of the current language file, using the given
// English text as the default.
QString Tr(const char* key, const char* englishDefault)
{
    CQuillexApp* app = CQuillexApp::Instance();
    return LoadLangString(QStringLiteral("PropertiesDlg"), QString::fromLatin1(key),
                          QString::fromLatin1(englishDefault), app ? app->GetLanguagePath() : QString());
}

QString NaText()
{
    return QStringLiteral("N/A");
}

// Leading blanks skipped, digits up to the first other character, 0 when none.
int PlainNumber(const QString& text)
{
    // trimmed() drops blanks at both ends, and toInt then needs the whole rest to be an integer. "
    // 12 " gives 12, while "7x" or an empty part gives 0.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// One row of a side: label key, English default, value control number.
struct SideRow {
    const char* key;
    const char* englishDefault;
    // Control numbers of this row's caption and value label in the input grid.
    int inputLabel;
    int inputValue;
    // The English caption used on the output side; for some rows its spacing differs from the
    // input side's.
    const char* outputDefault;
    int outputLabel;
    int outputValue;
};

// Eight rows, in display order, occupying rows 1 to 8 of both grids under the duration and
// convert-time row.
const SideRow kRows[] = {
    {"IDS_VideoCode", "Video Codec:", 1009, 1017, "Video Codec:", 1120, 1128},
    {"IDS_FrameSize", " Frame Size:", 1033, 1034, " Frame Size:", 1121, 1129},
    {"IDS_VIDEO_BITRATE", "Video Bitrate:", 1011, 1018, "Video Bitrate:", 1122, 1130},
    {"IDS_FRAME_RATE", "Frame Rate:", 1013, 1020, "Frame Rate:", 1123, 1131},
    {"IDS_AudioCode", "Audio Codec :", 1012, 1019, "Audio Codec:", 1124, 1132},
    {"IDS_SAMPLE_RATE", "Sample Rate:", 1052, 1067, "Sample Rate :", 1125, 1133},
    {"IDS_AUDIO_BITRATE", "Audio Bitrate:", 1016, 1068, "Audio Bitrate:", 1126, 1134},
    {"IDS_CHANNEL", "Audio Channel:", 1069, 1070, "Audio Channel:", 1127, 1135},
};

QString KiloText(double perSecond, const char* unit)
{
    // Divides by 1000 and prints two decimals: 44100 with "kHz" gives "44.10 kHz", and 0 gives
    // "0.00 kHz".
    return QString::asprintf("%.2f %s", perSecond / 1000.0, unit);
}

}  // namespace

CFilePropertyDlg::CFilePropertyDlg(TranscoderRegistry* transcoders, QWidget* parent)
    : QDialog(parent), m_transcoders(transcoders)
{
    setObjectName(QStringLiteral("FilePropertyDialog"));
    setWindowTitle(QStringLiteral("Details"));
    // -1 marks an output field as unknown. After the output file has been read, fields still at -1
    // show "N/A" or 0.
    m_outputInfo.channels = -1;
    m_outputInfo.sampleRate = -1;
    m_outputInfo.videoBitrate = -1;
    m_outputInfo.width = -1;
    m_outputInfo.height = -1;
    m_outputInfo.audioBitrate = -1.0f;
    BuildLayout();
}

QLabel* CFilePropertyDlg::ValueLabel(int id)
{
    // A sunken, plain-text value label named "Value<id>". It is recorded under its number so that
    // set() and ValueText() can find it.
    auto* label = new QLabel(this);
    label->setTextFormat(Qt::PlainText);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setMinimumWidth(150);
    label->setObjectName(QStringLiteral("Value%1").arg(id));
    m_values.append({id, label});
    return label;
}

void CFilePropertyDlg::BuildLayout()
{
    auto* top = new QVBoxLayout(this);
    auto* paths = new QGridLayout;
    auto* sourceCaption = new QLabel(this);
    sourceCaption->setObjectName(QStringLiteral("Caption1059"));
    auto* outputCaption = new QLabel(this);
    outputCaption->setObjectName(QStringLiteral("Caption1061"));
    m_sourceEdit = new QLineEdit(this);
    m_outputEdit = new QLineEdit(this);
    for (QLineEdit* edit : {m_sourceEdit, m_outputEdit}) {
        // Both path fields are read-only; the dialog only shows information and changes nothing.
        edit->setReadOnly(true);
        edit->setMinimumWidth(480);
        // The field keeps the whole path; its tip shows it.
        connect(edit, &QLineEdit::textChanged, edit,
                [edit](const QString& text) { edit->setToolTip(WholeTextTip(text)); });
    }
    paths->addWidget(sourceCaption, 0, 0);
    paths->addWidget(m_sourceEdit, 0, 1);
    paths->addWidget(outputCaption, 1, 0);
    paths->addWidget(m_outputEdit, 1, 1);
    top->addLayout(paths);

    auto* sides = new QHBoxLayout;
    m_inputGroup = new QGroupBox(this);
    m_outputGroup = new QGroupBox(this);
    auto* inputGrid = new QGridLayout(m_inputGroup);
    auto* outputGrid = new QGridLayout(m_outputGroup);
    auto* durationCaption = new QLabel(this);
    durationCaption->setObjectName(QStringLiteral("Caption1063"));
    auto* convertCaption = new QLabel(this);
    convertCaption->setObjectName(QStringLiteral("Caption1065"));
    inputGrid->addWidget(durationCaption, 0, 0);
    inputGrid->addWidget(ValueLabel(1064), 0, 1);
    outputGrid->addWidget(convertCaption, 0, 0);
    outputGrid->addWidget(ValueLabel(1066), 0, 1);
    // Row 0 of each grid holds the duration or convert time, so the table rows start at 1.
    int row = 1;
    for (const SideRow& r : kRows) {
        auto* inCaption = new QLabel(this);
        inCaption->setObjectName(QStringLiteral("Caption%1").arg(r.inputLabel));
        auto* outCaption = new QLabel(this);
        outCaption->setObjectName(QStringLiteral("Caption%1").arg(r.outputLabel));
        inputGrid->addWidget(inCaption, row, 0);
        inputGrid->addWidget(ValueLabel(r.inputValue), row, 1);
        outputGrid->addWidget(outCaption, row, 0);
        outputGrid->addWidget(ValueLabel(r.outputValue), row, 1);
        ++row;
    }
    // Only the value column takes extra width, so the captions keep their natural size.
    for (QGridLayout* grid : {inputGrid, outputGrid})
        grid->setColumnStretch(1, 1);
    sides->addWidget(m_inputGroup);
    sides->addWidget(m_outputGroup);
    top->addLayout(sides);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_okButton->setDefault(true);
    m_okButton->setMinimumWidth(90);
    buttons->addWidget(m_okButton);
    top->addLayout(buttons);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
}

void CFilePropertyDlg::SetConvertTime(const QString& hhmmss)
{
    // Status 2 is the completed status; for any other status "N/A" is stored, whatever text is
    // given. The value is copied into its label only once, in OnInitDialog, so this must be called
    // before the dialog is shown.
    m_convertTime = m_jobStatus == 2 ? LocalizeDuration(hhmmss) : NaText();
}

QString CFilePropertyDlg::LocalizeDuration(const QString& hhmmss)
{
    if (hhmmss == NaText())
        return hhmmss;
    QStringList parts = hhmmss.split(u':');
    // Missing parts become empty strings, which differ from "00". For example, "5" gives "5 h0 m0
    // s".
    while (parts.size() < 3)
        parts.append(QString());
    const QString zero = QStringLiteral("00");
    QString out;
    // Leading "00" units are dropped, but once a unit has been written every later one follows,
    // with "00" kept as it is. "00:00:07" gives "7 s", "00:03:00" gives "3 m00 s", and "00:00:00"
    // gives an empty string.
    if (parts[0] != zero)
        out += QString::number(PlainNumber(parts[0])) + u' ' + Tr("IDS_HOUR", "h");
    if (parts[1] != zero || !out.isEmpty())
        out += (parts[1] == zero ? zero : QString::number(PlainNumber(parts[1]))) + u' ' + Tr("IDS_MINUTE", "m");
    if (parts[2] != zero || !out.isEmpty())
        out += (parts[2] == zero ? zero : QString::number(PlainNumber(parts[2]))) + u' ' + Tr("IDS_SECOND", "s");
    return out;
}

QString CFilePropertyDlg::ValueText(int controlId) const
{
    // 1060 and 1062 are the two path fields, which are not in m_values. An unknown number gives an
    // empty string.
    if (controlId == 1060)
        return m_sourceEdit->text();
    if (controlId == 1062)
        return m_outputEdit->text();
    for (const auto& [id, label] : m_values)
        if (id == controlId)
            return label->text();
    return {};
}

void CFilePropertyDlg::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, such as a restore after minimising.
    // Setup runs once, on the first show the program starts.
    if (!m_initialised && !event->spontaneous()) {
        m_initialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void CFilePropertyDlg::OnInitDialog()
{
    setWindowTitle(Tr("IDD_TITLE", "Details"));
    const auto caption = [this](int id, const QString& text) {
        // Captions are found by object name; a number with no such label is skipped silently.
        if (auto* label = findChild<QLabel*>(QStringLiteral("Caption%1").arg(id)))
            label->setText(text);
    };
    caption(1059, Tr("IDS_SrcFile", "Source     File"));
    caption(1061, Tr("IDS_DesFile", "Destination File"));
    caption(1063, Tr("IDS_Duration", "Duration:"));
    caption(1065, Tr("IDS_ConvertTime", "Convert Time"));
    for (const SideRow& r : kRows) {
        caption(r.inputLabel, Tr(r.key, r.englishDefault));
        caption(r.outputLabel, Tr(r.key, r.outputDefault));
    }
    m_inputGroup->setTitle(Tr("IDS_INPUT_VIDEO", "Input Video"));
    m_outputGroup->setTitle(Tr("IDS_OUTPUT_VIDEO", "Output Video"));
    m_okButton->setText(Tr("IDC_OK", "OK"));

    // Without a registry or a transcoder, both MediaInfo objects stay as they were constructed,
    // and the labels show those values formatted.
    CTranscoder* engine = m_transcoders ? m_transcoders->Transcoder() : nullptr;
    if (engine) {
        // The transcoder's RegisterAll is called before each media query.
        engine->RegisterAll();
        // The path goes to the engine as a std::string in the local 8-bit file-name encoding given
        // by QFile::encodeName.
        engine->GetMediaInfo(QFile::encodeName(m_sourcePath).toStdString(), m_sourceInfo);
    }
    const auto set = [this](int id, const QString& text) {
        for (const auto& [valueId, label] : m_values)
            if (valueId == id)
                label->setText(text);
    };
    const MediaInfo& in = m_sourceInfo;
    m_sourceEdit->setText(m_sourcePath);
    set(1064, LocalizeDuration(QString::fromStdString(in.duration)));
    set(1017, QString::fromStdString(in.videoCodec));
    set(1019, in.audioCodec.empty() ? NaText() : QString::fromStdString(in.audioCodec));
    set(1034, QString::asprintf("%d X %d", in.width, in.height));
    set(1067, KiloText(in.sampleRate, "kHz"));
    set(1018, KiloText(in.videoBitrate, "kbps"));
    set(1068, KiloText(in.audioBitrate, "kbps"));
    set(1020, QString::fromStdString(in.frameRate) + QStringLiteral(" fps"));
    set(1070, QString::number(in.channels));

    set(1066, m_convertTime);
    // The output file is read only for completed jobs; every other status shows "N/A" on the whole
    // output side.
    if (m_jobStatus == 2) {
        if (engine) {
            engine->RegisterAll();
            engine->GetMediaInfo(QFile::encodeName(m_outputPath).toStdString(), m_outputInfo);
        }
        const MediaInfo& out = m_outputInfo;
        m_outputEdit->setText(m_outputPath);
        set(1128, out.videoCodec.empty() ? NaText() : QString::fromStdString(out.videoCodec));
        set(1132, out.audioCodec.empty() ? NaText() : QString::fromStdString(out.audioCodec));
        set(1129, out.width == -1 && out.height == -1 ? NaText() : QString::asprintf("%d X %d", out.width, out.height));
        set(1130, out.videoBitrate == -1 ? NaText() : KiloText(out.videoBitrate, "kbps"));
        set(1131, out.frameRate.empty() ? NaText() : QString::fromStdString(out.frameRate) + QStringLiteral(" fps"));
        set(1133, KiloText(out.sampleRate == -1 ? 0 : out.sampleRate, "kHz"));
        set(1134, KiloText(out.audioBitrate == -1.0f ? 0.0 : out.audioBitrate, "kbps"));
        set(1135, QString::number(out.channels == -1 ? 0 : out.channels));
    } else {
        m_outputEdit->setText(NaText());
        for (int id : {1128, 1132, 1129, 1130, 1131, 1133, 1134, 1135})
            set(id, NaText());
    }
    // The texts of this language decide the size.
    layout()->invalidate();
    // The layout is recomputed after the language texts are set. The dialog is then fixed at that
    // size, so it fits its longest caption and cannot be resized.
    layout()->activate();
    setFixedSize(layout()->totalSizeHint());
}
