#pragma once
#include "ui/desktop/CDesktopOpener.h"
#include "ui/notices/CSlideInNotice.h"

#include <functional>

// The product's home page, opened from the new-version notice and from the
// main window's Help menu.
inline constexpr const char* kHomePageUrl = "https://www.ravix-software.example/quillex/?src=quillex_en";
// The address the notice's link shows.
inline constexpr const char* kHomePageText = "www.ravix-software.example";

// The notice "New update is available." that the main window shows when the
// start-up check has found a newer version. It slides in, closes itself
// after 10 seconds and deletes itself; its link opens the home page. The
// main window creates it as a window of its own (the main window runs
// modally: a window outside it would get no clicks).
class CNewUpdateDlg : public CSlideInNotice {
    Q_OBJECT
public:
    static constexpr int kCloseAfterMs = 10000;

    explicit CNewUpdateDlg(QWidget* parent = nullptr);
    // What opens the home page (not owned); null: the desktop itself.
    void SetDesktopOpener(IDesktopOpener* opener);
    // Called when no program took the home page.
    void SetNotOpenedHandler(std::function<void()> notOpened);
    // Slides the notice in (its time starts once it is in).
    void ShowNotification();

protected:
    void OnLinkClicked() override;

private:
    // The link's handler: opens the home page; the notice stays.
    void OpenHomePage();

    CDesktopOpener m_realOpener;
    IDesktopOpener* m_opener = &m_realOpener;
    std::function<void()> m_notOpened;
};
