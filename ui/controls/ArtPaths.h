#pragma once
#include <QIcon>
#include <QPixmap>
#include <QString>

// The program's own artwork, compiled into the window library as Qt resources
// (ui/quillex.qrc, drawn by tools/make_ui_art.py). Use these names, never the
// strings. Every picture is a PNG with alpha; none holds any text.
//
// Call InitQuillexResources() once after QApplication exists (the program and
// every window test do): the resources live in a static library, whose
// initialiser the linker would otherwise drop.
void InitQuillexResources();

namespace art {

// Application icon (icon 128) in several sizes. AppIcon(), the windows' big
// and small icon, holds 16 to 64, what title bars and task lists show, at
// double scale too; 128 and 256 are the same drawing for larger places.
inline constexpr char kAppIcon16[] = ":/art/icons/app_16.png";
inline constexpr char kAppIcon24[] = ":/art/icons/app_24.png";
inline constexpr char kAppIcon32[] = ":/art/icons/app_32.png";
inline constexpr char kAppIcon48[] = ":/art/icons/app_48.png";
inline constexpr char kAppIcon64[] = ":/art/icons/app_64.png";
inline constexpr char kAppIcon128[] = ":/art/icons/app_128.png";
inline constexpr char kAppIcon256[] = ":/art/icons/app_256.png";

// Main window background (bitmap 206): 710 x 481, opaque. The top 70 rows are
// the band behind the image buttons and the logo; rows 298 to 404 (behind the
// profile, split and folder controls) are the flat colour RGB(228, 237, 248)
// on which the lower half's labels are painted; below, it darkens gently
// behind the Pause all, Start and Stop all buttons.
inline constexpr char kBackground[] = ":/art/background.png";

// About box header (bitmap 167): 460 x 60.
inline constexpr char kAboutHeader[] = ":/art/about_header.png";

// Image buttons, each as its normal picture; CGdipButton finds the hover,
// pressed and disabled pictures beside it ("<stem>_hover.png" and so on).
// Sizes match the main window's layout: Start 59x60 (round), Pause all 66x31,
// Stop all 68x31, Add 65x36 (its rightmost 16 pixels show the drop-down
// arrow), Remove 44x36, Move Up and Move Down 44x36 (round).
inline constexpr char kStartButton[] = ":/art/buttons/start.png";         // PNG 242
inline constexpr char kStopAllButton[] = ":/art/buttons/stop_all.png";    // PNG 243
inline constexpr char kPauseAllButton[] = ":/art/buttons/pause_all.png";  // PNG 245
inline constexpr char kAddButton[] = ":/art/buttons/add.png";             // PNG 246
inline constexpr char kMoveDownButton[] = ":/art/buttons/move_down.png";  // PNG 247
inline constexpr char kRemoveButton[] = ":/art/buttons/remove.png";       // PNG 248
inline constexpr char kMoveUpButton[] = ":/art/buttons/move_up.png";      // PNG 249

// Queue state strip (bitmap 136): 240 x 16, fifteen 16x16 icons, transparent
// where empty. Index = the row's status: 0 blank, 1 converting, 2 completed,
// 3 failed, 14 paused; 4 to 13 are spare glyphs (plus, cross, up, down, bin,
// folder with magnifier, play buttons).
inline constexpr char kStateStrip[] = ":/art/states.png";
inline constexpr int kStateIconSize = 16;
inline constexpr int kStateIconCount = 15;

// Queue pop-up menu icons, 16x16, each with a "_disabled" look.
inline constexpr char kMenuPlay[] = ":/art/menu/play.png";                                    // 143
inline constexpr char kMenuPlayDisabled[] = ":/art/menu/play_disabled.png";                   // 156
inline constexpr char kMenuOpenLocation[] = ":/art/menu/open_location.png";                   // 1023
inline constexpr char kMenuOpenLocationDisabled[] = ":/art/menu/open_location_disabled.png";  // 157
inline constexpr char kMenuAdd[] = ":/art/menu/add.png";                                      // 1000
inline constexpr char kMenuAddDisabled[] = ":/art/menu/add_disabled.png";                     // 151
inline constexpr char kMenuRemove[] = ":/art/menu/remove.png";                                // 1001
inline constexpr char kMenuRemoveDisabled[] = ":/art/menu/remove_disabled.png";               // 154
inline constexpr char kMenuRemoveAll[] = ":/art/menu/remove_all.png";                         // 1002
inline constexpr char kMenuRemoveAllDisabled[] = ":/art/menu/remove_all_disabled.png";        // 153
inline constexpr char kMenuConvert[] = ":/art/menu/convert.png";                              // 240
inline constexpr char kMenuConvertDisabled[] = ":/art/menu/convert_disabled.png";             // 241
inline constexpr char kMenuPause[] = ":/art/menu/pause.png";                                  // 238
inline constexpr char kMenuPauseDisabled[] = ":/art/menu/pause_disabled.png";                 // 239
inline constexpr char kMenuStop[] = ":/art/menu/stop.png";                                    // 242
inline constexpr char kMenuStopDisabled[] = ":/art/menu/stop_disabled.png";                   // 243
inline constexpr char kMenuProperties[] = ":/art/menu/properties.png";                        // 144
inline constexpr char kMenuPropertiesDisabled[] = ":/art/menu/properties_disabled.png";       // 158

// Drop-down arrow of the combo boxes (10 x 6), named by the style sheet.
inline constexpr char kComboArrow[] = ":/art/combo_arrow.png";
inline constexpr char kComboArrowDisabled[] = ":/art/combo_arrow_disabled.png";
// Up and down arrows of the spin boxes (8 x 5), named by the style sheet.
inline constexpr char kSpinUp[] = ":/art/spin_up.png";
inline constexpr char kSpinUpDisabled[] = ":/art/spin_up_disabled.png";
inline constexpr char kSpinDown[] = ":/art/spin_down.png";
inline constexpr char kSpinDownDisabled[] = ":/art/spin_down_disabled.png";

// The resource path of a numbered picture: type "PNG" (the image buttons) or
// "BITMAP" (background 206, About header 167, state strip 136 and the menu
// icons). Empty for an unknown number.
QString ArtPathForId(int id, const QString& type = QStringLiteral("PNG"));

// The path of an image button's other look ("hover", "pressed", "disabled")
// beside its normal picture: "<stem>_<look>.png". Empty for a path without
// an extension.
QString ButtonLookPath(const QString& normal, const char* look);

// The windows' icon: the application icon from 16 to 64 pixels.
QIcon AppIcon();

// One icon of the state strip; a null pixmap for an index outside the strip
// (statuses 15 and 16 have no icon). Index 0 is a transparent icon.
QPixmap StateIcon(int index);

}  // namespace art
