#pragma once
#include "ui/notices/CSlideInNotice.h"

// The product's home page, opened from the new-version notice and from the
// main window's Help menu.
inline constexpr const char* kHomePageUrl = "https://www.ravix-software.example/quillex/?src=quillex_en";
// The address the notice's link shows.
inline constexpr const char* kHomePageText = "www.ravix-software.example";

// The notice "New update is available." that the main window shows when the
// start-up check has found a newer version. It slides in, closes itself
// after 10 seconds and deletes itself; its link opens the home page.
class CNewUpdateDlg : public CSlideInNotice {
    Q_OBJECT
public:
    static constexpr int kCloseAfterMs = 10000;

    explicit CNewUpdateDlg(QWidget* parent = nullptr);
    // Slides the notice in (its time starts once it is in).
    void ShowNotification();
    // Opens the home page in the browser; needs no window.
    static void OpenHomePage();

protected:
    void OnLinkClicked() override;
};
