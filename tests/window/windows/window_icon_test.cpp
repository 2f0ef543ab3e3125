// The game window's icon on Windows, on the system's own video driver: the title bar and the
// taskbar get the small icon and Alt+Tab the large one, each the program's own picture of that
// size (MAINICON, which this test program carries as the game does), not the form's one 32 × 32
// picture rescaled.
#include "SystemWindowTest.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BrikkonAssets.h"
#include "Forms.h"
#include "Utf8.h"

namespace {

class WindowIcon : public SystemWindowTest {};

// An icon's colour picture: its size and its pixels, 32-bit, top row first.
struct TIconPicture {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint32_t> Pixels;
};

TIconPicture PictureOf(HICON Icon) {
  TIconPicture Picture;
  ICONINFO Info{};
  if (Icon == nullptr || !GetIconInfo(Icon, &Info)) return Picture;
  BITMAP Bitmap{};
  if (Info.hbmColor != nullptr && GetObjectW(Info.hbmColor, sizeof Bitmap, &Bitmap) != 0) {
    Picture.Width = Bitmap.bmWidth;
    Picture.Height = Bitmap.bmHeight;
    BITMAPINFO Format{};
    Format.bmiHeader.biSize = sizeof Format.bmiHeader;
    Format.bmiHeader.biWidth = Bitmap.bmWidth;
    Format.bmiHeader.biHeight = -Bitmap.bmHeight;
    Format.bmiHeader.biPlanes = 1;
    Format.bmiHeader.biBitCount = 32;
    Format.bmiHeader.biCompression = BI_RGB;
    Picture.Pixels.resize(static_cast<std::size_t>(Bitmap.bmWidth) * static_cast<std::size_t>(Bitmap.bmHeight));
    const HDC Screen = GetDC(nullptr);
    if (GetDIBits(Screen, Info.hbmColor, 0, static_cast<UINT>(Bitmap.bmHeight), Picture.Pixels.data(), &Format,
                  DIB_RGB_COLORS) == 0)
      Picture.Pixels.clear();
    ReleaseDC(nullptr, Screen);
  }
  if (Info.hbmColor != nullptr) DeleteObject(Info.hbmColor);
  if (Info.hbmMask != nullptr) DeleteObject(Info.hbmMask);
  return Picture;
}

// The picture of that size in the icon file the program's resource is made from.
TIconPicture FilePicture(int Side) {
  const std::u16string Path =
      Utf8::ToUtf16(std::string(BRIKKON_SOURCE_DIR) + "/assets/icon/brikkon-windows.ico", Utf8::TBadBytes::Replace);
  const std::wstring WidePath(Path.begin(), Path.end());
  const auto Icon = static_cast<HICON>(LoadImageW(nullptr, WidePath.c_str(), IMAGE_ICON, Side, Side, LR_LOADFROMFILE));
  TIconPicture Picture = PictureOf(Icon);
  if (Icon != nullptr) DestroyIcon(Icon);
  return Picture;
}

TEST_F(WindowIcon, EachPlaceShowsTheProgramsIconOfItsOwnSize) {
  TDXForm Form;
  Form.Caption = "Brikkon";
  Form.ClientWidth = 536;
  Form.ClientHeight = 348;
  // The game's form, as it is given its picture.
  const auto Rgba = BrikkonAssets::IconRgba();
  Form.IconRgba.assign(Rgba.begin(), Rgba.end());
  Form.IconSize = 32;
  Form.Show();
  const HWND Handle = HandleOf(Form);
  ASSERT_NE(Handle, nullptr) << SDL_GetError();

  struct TCase {
    const char* Label;
    WPARAM Which;
    int SizeMetric;
    int SizeAt100Percent;
  };
  const TCase Cases[] = {
      {"the large icon (Alt+Tab)", ICON_BIG, SM_CXICON, 32},
      {"the small icon (title bar, taskbar)", ICON_SMALL, SM_CXSMICON, 16},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Label);
    const auto Icon = reinterpret_cast<HICON>(SendMessageW(Handle, WM_GETICON, Case.Which, 0));
    ASSERT_NE(Icon, nullptr);
    const int Side = GetSystemMetrics(Case.SizeMetric);
    // Wine's desktop is at 96 dpi, where the system's sizes are Windows' own at 100 %.
    EXPECT_EQ(Side, Case.SizeAt100Percent);
    const TIconPicture Shown = PictureOf(Icon);
    EXPECT_EQ(Shown.Width, Side);
    EXPECT_EQ(Shown.Height, Side);
    const TIconPicture Drawn = FilePicture(Side);
    ASSERT_EQ(Drawn.Width, Side);
    ASSERT_FALSE(Drawn.Pixels.empty());
    EXPECT_TRUE(Shown.Pixels == Drawn.Pixels) << "not the icon file's own picture of " << Side << " pixels";
  }
}

}  // namespace
