// The drawing component: a software drawing surface presented in the form's client
// area (windowed) or as two flipping pages of a full-screen display mode, and the
// picture list drawn on it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Classes.h"
#include "ColorTable.h"
#include "DisplayModes.h"
#include "Forms.h"
#include "Graphics.h"

class TDXForm;
class TDXImageList;
struct TSurfaceNative;
struct TDXDrawNative;

// A 32-bit drawing surface.
class TDirectDrawSurface {
 public:
  TDirectDrawSurface();
  ~TDirectDrawSurface();
  TDirectDrawSurface(const TDirectDrawSurface&) = delete;
  TDirectDrawSurface& operator=(const TDirectDrawSurface&) = delete;

  int Width() const;
  int Height() const;
  // Fills the whole surface with a device colour value (0 is black).
  void Fill(std::uint32_t DevColor);
  // Fills a rectangle, clipped to the surface.
  void FillRect(const TRect& Rect, std::uint32_t DevColor);
  // The canvas, created on first use and kept with the surface.
  TCanvas& Canvas();
  // The colour at a pixel, as 0x00RRGGBB (for tests and tools); 0 outside the surface.
  std::uint32_t Pixel(int X, int Y) const;
  // Replaces the pixels by a new NewWidth × NewHeight surface cleared to black, in the platform's
  // default 32-bit layout (none when a side is below 1). For tools and tests; TDXDraw makes its own.
  void SetSize(int NewWidth, int NewHeight);

  TSurfaceNative* Native() const { return FNative.get(); }

 private:
  std::unique_ptr<TSurfaceNative> FNative;
  std::unique_ptr<TCanvas> FCanvas;
};

enum TDXDrawOption : std::uint32_t {
  doFullScreen = 1u << 0,
  doNoWindowChange = 1u << 1,
  doAllowReboot = 1u << 2,
  doWaitVBlank = 1u << 3,
  doAllowPalette256 = 1u << 4,
  doSystemMemory = 1u << 5,
  doStretch = 1u << 6,
  doCenter = 1u << 7,
  doFlip = 1u << 8,
  do3D = 1u << 9,
};
using TDXDrawOptions = std::uint32_t;

struct TDXDrawDisplay {
  int Width = 640;
  int Height = 480;
  int BitCount = 8;
  bool FixedBitCount = true;
  bool FixedRatio = true;
  bool FixedSize = false;
};

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;

class TDXDraw : public TObject, public TClientControl {
 public:
  explicit TDXDraw(TDXForm& Owner);
  ~TDXDraw() override;
  TDXDraw(const TDXDraw&) = delete;
  TDXDraw& operator=(const TDXDraw&) = delete;

  TDXDrawOptions Options = doAllowReboot | doWaitVBlank | doCenter | doFlip;
  TDXDrawDisplay Display;
  bool AutoInitialize = true;
  bool AutoSize = true;
  TColor Color = clBtnFace;

  // The two colour tables: the palette of a 256-colour display is built from them.
  TColorTable ColorTable{};
  TColorTable DefColorTable{};

  TObjectEvent OnInitializing;
  TObjectEvent OnInitialize;
  TObjectEvent OnInitializeSurface;
  TObjectEvent OnRestoreSurface;
  TObjectEvent OnFinalize;
  TMouseEvent OnMouseDown;

  // Size of the drawing surface that exists now (0 before the first initialisation).
  int SurfaceWidth() const;
  int SurfaceHeight() const;

  // Finalizes, fires OnInitializing, sets the display mode (full screen), creates the
  // surfaces, fires OnInitialize and OnInitializeSurface, then restores (clear,
  // pictures reloaded, OnRestoreSurface). On failure it finalizes again and throws.
  void Initialize();
  // Releases the surfaces and leaves full screen; nothing when not initialised.
  void Finalize();
  bool Initialized() const;
  // True only while initialised, not (re)initialising, with a drawing surface and usable
  // display surfaces; lost surfaces are restored first (OnRestoreSurface).
  bool CanDraw();
  // Presents the frame: windowed, copies the surface into the client area; full screen,
  // shows the back page and makes the other page the drawing surface.
  void Flip();
  // The drawing surface (nullptr before initialisation).
  TDirectDrawSurface* Surface();

  // The picture lists bound to this component reload their pictures at every restore.
  void AddImageList(TDXImageList* List);
  void RemoveImageList(TDXImageList* List);

  // The form is shown for the first time: initialises once when AutoInitialize is set and
  // nothing initialised the component before.
  void FormShown() override;
  // The system asks for a repaint: presents the current frame again.
  void Paint() override;
  void ClientResized() override;
  void SurfacesLost();
  void MousePressed(TMouseButton Button, TShiftState Shift, int WindowX, int WindowY) override;

  TDXForm& Owner() const { return FOwner; }
  TDXDrawNative* Native() const { return FNative.get(); }

 private:
  TDXForm& FOwner;
  std::unique_ptr<TDXDrawNative> FNative;
};

// One picture: a whole image (pattern 0), drawn scaled and opaque.
class TPictureCollectionItem {
 public:
  TPictureCollectionItem(std::string Name, std::span<const std::uint8_t> BmpFile);
  ~TPictureCollectionItem();
  TPictureCollectionItem(const TPictureCollectionItem&) = delete;
  TPictureCollectionItem& operator=(const TPictureCollectionItem&) = delete;

  std::string Name;
  int PatternWidth = 0;
  int PatternHeight = 0;
  bool SystemMemory = false;
  bool Transparent = false;

  int Width() const;
  int Height() const;
  std::span<const std::uint8_t> BmpFile() const { return FBmpFile; }

  // Scaled draw of the pattern into Dest, clipped to the surface; nothing for an empty rectangle.
  void StretchDraw(TDirectDrawSurface& Dest, const TRect& DestRect, int PatternIndex);
  // Draw rotated by Angle about (CenterX, CenterY) (fractions of the picture) at (X, Y) with
  // Width × Height. With centre (0, 0) and angle 0 this is the scaled copy into
  // (X, Y, X + Width, Y + Height); nothing when Width or Height is 0.
  void DrawRotate(TDirectDrawSurface& Dest, int X, int Y, int Width, int Height, int PatternIndex, double CenterX,
                  double CenterY, int Angle);

  // Converts the picture into a copy in the drawing surface's format (once per set-up or restore).
  void Restore(const TDirectDrawSurface& Format);
  void Unload();
  bool Loaded() const;

 private:
  std::span<const std::uint8_t> FBmpFile;
  struct TNative;
  std::unique_ptr<TNative> FNative;
};

class TPictureCollection {
 public:
  TPictureCollectionItem& Add(std::string Name, std::span<const std::uint8_t> BmpFile);
  TPictureCollectionItem& operator[](int Index) { return *FItems.at(static_cast<std::size_t>(Index)); }
  int Count() const { return static_cast<int>(FItems.size()); }
  // Fills ColorTable from the pictures (see BuildPictureColorTable).
  void MakeColorTable();
  TColorTable ColorTable{};

 private:
  friend class TDXImageList;
  std::vector<std::unique_ptr<TPictureCollectionItem>> FItems;
};

class TDXImageList : public TObject {
 public:
  explicit TDXImageList(TDXDraw& DXDraw);
  ~TDXImageList() override;
  TDXImageList(const TDXImageList&) = delete;
  TDXImageList& operator=(const TDXImageList&) = delete;

  TPictureCollection Items;
  // Reloads every picture into the format of the drawing surface (called by TDXDraw at each restore).
  void Restore();
  void Unload();

 private:
  TDXDraw& FDXDraw;
};
