#pragma once
#include <QRect>
#include <QRectF>
#include <QString>

class CQuillexApp;
class QLabel;
class QPainter;
class QWidget;

// What the main window shows of the chosen profile, and what it paints on
// its client area: the profile summary ("name[format,video codec,bitrate,
// size,frame rate,audio codec]") in its label, the device picture, the logo
// and the window's background picture. The pictures are read from their
// files at every paint.
class CProfileView {
public:
    // `client` is painted; `summaryLabel` shows the summary. The device
    // picture and the logo are fitted into their rectangles of the client.
    CProfileView(CQuillexApp* app, const QString& exeDir, QWidget* client, QLabel* summaryLabel,
                 const QRect& deviceImageRect, const QRect& logoRect);

    // Rebuilds the summary from the application's current profile and shows
    // it, cut with an ellipsis where it does not fit.
    void UpdateProfileSummary();
    // The same summary with its names in the current language: the profile's
    // pieces stay as they were read from the profile chosen. Preparing a
    // conversion lower-cases the codec values in the profile record itself,
    // and the summary shows them as the profile library writes them.
    void RelabelProfileSummary();
    // The chosen device's picture (the default picture without a device).
    void UpdateDeviceImage();
    void DrawLogoImage();
    // The client area's background, then the pictures over it.
    void OnEraseBkgnd(QPainter& painter);
    void OnPaint(QPainter& painter);

    const QString& ProfileSummary() const { return m_profileSummary; }
    const QString& DeviceImagePath() const { return m_deviceImagePath; }
    const QString& LogoPath() const { return m_logoPath; }
    QRectF DeviceImageFit() const { return m_deviceImageFit; }
    QRectF LogoFit() const { return m_logoFit; }
    // Bounds and click area of the logo (client coordinates).
    QRect LogoRect() const { return m_logoRect; }

private:
    void ReadSummaryPieces();
    void BuildProfileSummary();
    void SetSummaryLabel();

    CQuillexApp* m_app;
    QString m_exeDir;
    QWidget* m_client;
    QLabel* m_summaryLabel;
    QRect m_deviceImageRect;  // bounds of the device picture (client coordinates)
    QRect m_logoRect;         // bounds and click area of the logo
    QRectF m_deviceImageFit, m_logoFit;
    QString m_deviceImagePath, m_logoPath;
    QString m_summaryFormat, m_summaryVideoCodec, m_summaryVideoBitrate, m_summaryAudioCodec, m_summaryFrameRate,
        m_summarySize;
    bool m_piecesRead = false;  // the pieces above were read from a profile
    QString m_profileSummary;
};
