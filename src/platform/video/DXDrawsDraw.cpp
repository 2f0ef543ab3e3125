// The drawing component: software surfaces presented through the window's own surface.
// Windowed the frame is drawn on the window's own surface, which the system keeps between
// presents, so presenting only sends it (a page of the game's own, copied at every present,
// would be one more frame's worth of memory); full screen there are two pages of the display
// mode's size, and presenting shows the back page, after which the page shown before becomes
// the one drawn on.
//
// Full screen leaves the monitor's mode alone: the display mode is chosen from the modes the
// monitor lists, exactly as a mode switch would choose it, and the pages have its size; the
// window covers the monitor at its own mode, and each page is scaled onto it, centred on black.
// A mode switch makes a monitor go blank for a second or two, shuffles the other windows, and
// stays behind when the game dies; an emulated one has none of that.
#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "Classes.h"
#include "DXDraws.h"
#include "DisplayModes.h"
#include "Forms.h"
#include "SysUtils.h"
#include "FormNative.h"
#include "PresentWatch.h"
#include "detail/PageScaler.h"
#include "SurfaceNative.h"

struct TDXDrawNative {
  bool Initialized = false;
  bool Initializing = false;
  bool EverInitialized = false;
  bool Lost = false;
  // The window was put into full screen by us and must be given back on finalizing.
  bool FullScreen = false;
  // Full screen at another size than the mode: the window shows the page on show, scaled, on
  // this output surface, so a present need only scale what changed since. False whenever the
  // window's pixels may be anything else (a new set-up, a restore, a new window surface).
  bool OutputCurrent = false;
  const SDL_Surface* Output = nullptr;
  // The window's size and place before full screen, to return to.
  bool SavedGeometry = false;
  int SavedWidth = 0, SavedHeight = 0;
  int SavedX = 0, SavedY = 0;
  // Back from full screen: the place is given back once the window has its border again.
  bool PlaceToRestore = false;

  std::array<std::unique_ptr<TDirectDrawSurface>, 2> Pages;
  int PageCount = 0;
  int Drawing = 0;  // index of the page drawn on

  std::vector<TDXImageList*> ImageLists;

  TDirectDrawSurface* DrawingPage() const {
    return PageCount > 0 ? Pages[static_cast<std::size_t>(Drawing)].get() : nullptr;
  }
  // The page the display shows now: full screen the one not drawn on, windowed the only one.
  TDirectDrawSurface* ShownPage() const {
    if (PageCount == 0) return nullptr;
    return Pages[static_cast<std::size_t>(PageCount == 2 ? Drawing ^ 1 : 0)].get();
  }
};

namespace {

SDL_Window* WindowOf(const TDXForm& Form) { return Form.Native() != nullptr ? Form.Native()->Window : nullptr; }

void Fire(const TObjectEvent& Event, TObject* Sender) {
  if (Event) Event(Sender);
}

std::unique_ptr<TDirectDrawSurface> NewPage(int Width, int Height, Uint32 Layout) {
  auto Page = std::make_unique<TDirectDrawSurface>();
  Page->Native()->Reset(CreateDrawingSurface(std::max(Width, 1), std::max(Height, 1), Layout));
  if (Page->Native()->Surface == nullptr) throw Exception(Format("%s cannot be made", "Surface"));
  return Page;
}

// True when the window's own surface can be drawn on as the page: the client area's size, and
// 32 bits a pixel in a layout the pages would have anyway.
bool DrawableAsPage(const SDL_Surface* Output, int Width, int Height) {
  return Output != nullptr && Output->w == Width && Output->h == Height &&
         DrawingFormatFor(const_cast<SDL_Surface*>(Output)) == Output->format->format;
}

// The windowed page: the window's own surface, cleared to black as a new page is; a page of its
// own where the window's surface does not fit (another layout, a size not yet followed).
std::unique_ptr<TDirectDrawSurface> NewWindowPage(SDL_Window* Window, int Width, int Height) {
  SDL_Surface* Output = SDL_GetWindowSurface(Window);
  if (!DrawableAsPage(Output, Width, Height)) return NewPage(Width, Height, DrawingFormatFor(Output));
  auto Page = std::make_unique<TDirectDrawSurface>();
  Page->Native()->Borrow(Output);
  Page->Fill(0);
  return Page;
}

// Chooses the display mode nearest the requested one among those the window's monitor lists, and
// has the window cover that monitor at the monitor's own mode; fails with the component's message
// when the monitor lists none that fits. Returns the chosen mode: the pages' size.
TDisplayMode EnterFullScreen(TDXDrawNative& N, SDL_Window* Window, const TDXDrawDisplay& Display) {
  const std::string Refused =
      Format("Display mode cannot be changed (%dx%d %dbit)", Display.Width, Display.Height, Display.BitCount);
  int DisplayIndex = SDL_GetWindowDisplayIndex(Window);
  if (DisplayIndex < 0) DisplayIndex = 0;
  std::vector<TDisplayMode> Offered;
  const int Count = SDL_GetNumDisplayModes(DisplayIndex);
  for (int I = 0; I < Count; ++I) {
    SDL_DisplayMode Mode{};
    if (SDL_GetDisplayMode(DisplayIndex, I, &Mode) != 0) continue;
    Offered.push_back(TDisplayMode{Mode.w, Mode.h, static_cast<int>(SDL_BITSPERPIXEL(Mode.format))});
  }
  const auto Chosen =
      ChooseDisplayMode(TDisplayMode{Display.Width, Display.Height, Display.BitCount}, Offered, Display.FixedRatio);
  if (!Chosen) throw Exception(Refused);
  // A fixed size takes the requested size or nothing.
  if (Display.FixedSize && (Chosen->Width != Display.Width || Chosen->Height != Display.Height))
    throw Exception(Refused);

  if ((SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN) == 0) {
    SDL_GetWindowSize(Window, &N.SavedWidth, &N.SavedHeight);
    SDL_GetWindowPosition(Window, &N.SavedX, &N.SavedY);
    N.SavedGeometry = true;
  }
  N.FullScreen = true;
  N.OutputCurrent = false;
  // The desktop's own mode, on the monitor the window is on.
  if (SDL_SetWindowFullscreen(Window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) throw Exception(Refused);
  return *Chosen;
}

// The restore after a set-up or a loss: the pages cleared to black, the palette loaded (nothing to
// do on 32-bit surfaces), the pictures converted anew, then OnRestoreSurface.
void Restore(TDXDraw& Draw, TDXDrawNative& N) {
  for (int I = 0; I < N.PageCount; ++I) N.Pages[static_cast<std::size_t>(I)]->Fill(0);
  for (TDXImageList* List : N.ImageLists) List->Restore();
  N.Lost = false;
  // The window still shows what was there before the pages were cleared.
  N.OutputCurrent = false;
  Fire(Draw.OnRestoreSurface, &Draw);
}

void LeaveFullScreen(TDXDrawNative& N, TDXForm& Form) {
  N.FullScreen = false;
  N.OutputCurrent = false;
  N.Output = nullptr;
  SDL_Window* Window = WindowOf(Form);
  if (Window == nullptr) return;
  SDL_SetWindowFullscreen(Window, 0);
  // The size is set again for systems that forget it. The place waits for the next windowed
  // set-up: moved now, before the window manager has framed the window again, the window would
  // land one title bar lower, and a little lower again at every round trip.
  if (N.SavedGeometry) {
    SDL_SetWindowSize(Window, N.SavedWidth, N.SavedHeight);
    N.SavedGeometry = false;
    N.PlaceToRestore = true;
  }
}

// Back from full screen the window manager gives the window its frame again, and restores the
// place it had, in its own time. A window placed before that is placed by a frame it no longer
// has (and lands one title bar lower), or is moved again by the manager afterwards. So the
// place waits until the frame is back: a few milliseconds, a quarter of a second at most (a
// system without a window manager never gives one).
void AwaitFrame(SDL_Window* Window) {
  int Top = 0, Left = 0, Bottom = 0, Right = 0;
  // Systems that do not tell frames (Wayland) place windows themselves.
  if (SDL_GetWindowBordersSize(Window, &Top, &Left, &Bottom, &Right) != 0) return;
  const Uint64 Until = SDL_GetTicks64() + 250;
  while (SDL_GetTicks64() < Until) {
    SDL_PumpEvents();
    if (SDL_GetWindowBordersSize(Window, &Top, &Left, &Bottom, &Right) == 0 && Top > 0 &&
        (SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN) == 0)
      return;
    SDL_Delay(5);
  }
}

// Puts the window's client area at (X, Y). A window manager still busy with an earlier switch
// (keys pressed in quick succession) may take the request as meant for the frame's corner, or
// move the window again afterwards: the place is checked for a little while and asked for once
// more while it is not right; a third of a second at most.
void PlaceWindow(SDL_Window* Window, int X, int Y) {
  SDL_SetWindowPosition(Window, X, Y);
  const Uint64 Start = SDL_GetTicks64();
  Uint64 Asked = Start;
  while (SDL_GetTicks64() - Start < 330) {
    SDL_Delay(10);
    SDL_PumpEvents();
    int NowX = 0, NowY = 0;
    SDL_GetWindowPosition(Window, &NowX, &NowY);
    if (NowX == X && NowY == Y && SDL_GetTicks64() - Asked >= 50) return;
    if ((NowX != X || NowY != Y) && SDL_GetTicks64() - Asked >= 100) {
      SDL_SetWindowPosition(Window, X, Y);
      Asked = SDL_GetTicks64();
    }
  }
}

// Full screen at another size than the mode: Page scaled into the window. Only the areas where
// Page differs from the page on show are scaled and sent, while the window still shows that one.
void PresentScaled(TDXDrawNative& N, SDL_Window* Window, SDL_Surface* Output, SDL_Surface* Source,
                   TDirectDrawSurface* OnShow) {
  const TPagePlacement Placement = PlacePage(Output->w, Output->h, Source->w, Source->h);
  SDL_Surface* Before = OnShow != nullptr && OnShow->Native()->Surface != Source ? OnShow->Native()->Surface : nullptr;
  if (N.OutputCurrent && N.Output == Output && Before != nullptr) {
    std::vector<SDL_Rect> Sent;
    for (const SDL_Rect& Area : ChangedAreas(Source, Before)) {
      const SDL_Rect Written = ScalePageArea(Source, Area, Output, Placement);
      if (Written.w > 0 && Written.h > 0) Sent.push_back(Written);
    }
    if (!Sent.empty()) PresentWindowSurface(Window, Sent.data(), static_cast<int>(Sent.size()));
    return;
  }
  SDL_FillRect(Output, nullptr, SDL_MapRGB(Output->format, 0, 0, 0));
  if (Output->format->format == Source->format->format) {
    ScalePageArea(Source, SDL_Rect{0, 0, Source->w, Source->h}, Output, Placement);
    N.Output = Output;
    N.OutputCurrent = true;
  } else {
    // A window surface of another layout than the pages (not seen on X11 or Wayland): SDL's
    // converting nearest-pixel copy, whole every time.
    SDL_Rect Shown = Placement.Shown;
    SDL_BlitScaled(Source, nullptr, Output, &Shown);
  }
  PresentWindowSurface(Window);
}

// The windowed page drawn on the window's own surface: sent as it is. A window that changed size
// since has a new surface, and the frame drawn on the old one is gone with it: the page becomes
// the new surface (or one of its own, where that does not fit) and is restored before the next
// frame, which draws everything again.
void PresentOwnSurface(TDXDrawNative& N, SDL_Window* Window, TDirectDrawSurface& Page) {
  N.OutputCurrent = false;
  if (PresentWindowSurface(Window)) return;
  const int Width = Page.Width(), Height = Page.Height();
  // The old surface is freed here: the page lets go of it without reading it again.
  SDL_Surface* Output = SDL_GetWindowSurface(Window);
  if (DrawableAsPage(Output, Width, Height)) {
    Page.Native()->Borrow(Output);
  } else {
    Page.Native()->Reset(CreateDrawingSurface(std::max(Width, 1), std::max(Height, 1), DrawingFormatFor(Output)));
  }
  N.Lost = true;
}

// Copies Page into the window and shows it; OnShow is the page the window shows now, if any.
void Present(TDXDrawNative& N, SDL_Window* Window, TDirectDrawSurface* Page, TDirectDrawSurface* OnShow) {
  SDL_Surface* Source = Page != nullptr ? Page->Native()->Surface : nullptr;
  if (Window == nullptr || Source == nullptr) return;
  if (Page->Native()->Borrowed) {
    PresentOwnSurface(N, Window, *Page);
    return;
  }
  SDL_Surface* Output = SDL_GetWindowSurface(Window);
  if (Output == nullptr) return;
  if (N.FullScreen && (Output->w != Source->w || Output->h != Source->h)) {
    PresentScaled(N, Window, Output, Source, OnShow);
    return;
  }
  N.OutputCurrent = false;
  if (Output->w == Source->w && Output->h == Source->h) {
    SDL_BlitSurface(Source, nullptr, Output, nullptr);
  } else {
    // The client area has just changed size and the surface will follow it: show what there is.
    SDL_FillRect(Output, nullptr, SDL_MapRGB(Output->format, 0, 0, 0));
    SDL_BlitSurface(Source, nullptr, Output, nullptr);
  }
  PresentWindowSurface(Window);
}

}  // namespace

TDXDraw::TDXDraw(TDXForm& Owner) : FOwner(Owner), FNative(std::make_unique<TDXDrawNative>()) {
  FOwner.DrawControl = this;
}

TDXDraw::~TDXDraw() {
  // The owner is being torn down: give the window back without calling into it.
  OnFinalize = nullptr;
  Finalize();
  if (FOwner.DrawControl == this) FOwner.DrawControl = nullptr;
}

int TDXDraw::SurfaceWidth() const { return FNative->DrawingPage() != nullptr ? FNative->DrawingPage()->Width() : 0; }

int TDXDraw::SurfaceHeight() const { return FNative->DrawingPage() != nullptr ? FNative->DrawingPage()->Height() : 0; }

bool TDXDraw::Initialized() const { return FNative->Initialized; }

TDirectDrawSurface* TDXDraw::Surface() { return FNative->DrawingPage(); }

void TDXDraw::AddImageList(TDXImageList* List) {
  if (std::find(FNative->ImageLists.begin(), FNative->ImageLists.end(), List) == FNative->ImageLists.end())
    FNative->ImageLists.push_back(List);
}

void TDXDraw::RemoveImageList(TDXImageList* List) { std::erase(FNative->ImageLists, List); }

void TDXDraw::Initialize() {
  TDXDrawNative& N = *FNative;
  Finalize();
  N.Initializing = true;
  // Whatever happens below, the component is not left half-way through initializing.
  struct TInitializingGuard {
    bool& Flag;
    ~TInitializingGuard() { Flag = false; }
  } Guard{N.Initializing};

  try {
    // The window keeps its frame from the moment it is meant to cover the monitor until a
    // windowed set-up takes it back, whatever border the form is given meanwhile: its new border
    // is given to it only then, once it is a window again.
    const bool WantFullScreen = (Options & doFullScreen) != 0;
    if (WantFullScreen) detail::SetFullScreenWindow(FOwner, true);
    // Before the window is taken: a border change made here may still recreate it.
    Fire(OnInitializing, this);
    if (!WantFullScreen) detail::SetFullScreenWindow(FOwner, false);
    FOwner.HandleNeeded();
    SDL_Window* Window = WindowOf(FOwner);
    if (Window == nullptr) throw Exception(Format("%s cannot be made", "Primary Surface"));
    int Width = 0, Height = 0;
    if ((Options & doFullScreen) != 0) {
      const TDisplayMode Mode = EnterFullScreen(N, Window, Display);
      Width = Mode.Width;
      Height = Mode.Height;
    } else {
      if (N.PlaceToRestore) {
        AwaitFrame(Window);
        PlaceWindow(Window, N.SavedX, N.SavedY);
        N.PlaceToRestore = false;
      }
      Width = FOwner.CurrentClientWidth();
      Height = FOwner.CurrentClientHeight();
    }
    N.PageCount = 0;
    N.Drawing = 0;
    if (N.FullScreen) {
      const Uint32 Layout = DrawingFormatFor(SDL_GetWindowSurface(Window));
      N.Pages[0] = NewPage(Width, Height, Layout);
      N.Pages[1] = NewPage(Width, Height, Layout);
      N.PageCount = 2;
    } else {
      N.Pages[0] = NewWindowPage(Window, Width, Height);
      N.PageCount = 1;
    }
  } catch (...) {
    N.Initializing = false;
    Finalize();
    throw;
  }
  N.Initialized = true;
  N.EverInitialized = true;
  // Should a handler below fail, the next can-draw query still restores.
  N.Lost = true;
  Fire(OnInitialize, this);
  Fire(OnInitializeSurface, this);
  Restore(*this, N);
}

void TDXDraw::Finalize() {
  TDXDrawNative& N = *FNative;
  if (!N.Initialized && N.PageCount == 0 && !N.FullScreen) return;
  if (N.Initialized) Fire(OnFinalize, this);
  N.Initialized = false;
  N.Lost = false;
  for (TDXImageList* List : N.ImageLists) List->Unload();
  N.PageCount = 0;
  N.Drawing = 0;
  for (auto& Page : N.Pages) Page.reset();
  if (N.FullScreen) LeaveFullScreen(N, FOwner);
}

bool TDXDraw::CanDraw() {
  TDXDrawNative& N = *FNative;
  if (!N.Initialized || N.Initializing || N.DrawingPage() == nullptr) return false;
  if (N.Lost) Restore(*this, N);
  return true;
}

void TDXDraw::Flip() {
  TDXDrawNative& N = *FNative;
  if (!N.Initialized || N.DrawingPage() == nullptr) return;
  Present(N, WindowOf(FOwner), N.DrawingPage(), N.PageCount == 2 ? N.ShownPage() : nullptr);
  // The page just shown waits for the frame after next; the one shown before is drawn on now.
  if (N.PageCount == 2) N.Drawing ^= 1;
}

void TDXDraw::Paint() {
  TDXDrawNative& N = *FNative;
  if (!N.Initialized || N.Initializing) return;
  // The system asks for the window's contents again: show the page on show once more, whole.
  N.OutputCurrent = false;
  Present(N, WindowOf(FOwner), N.ShownPage(), nullptr);
}

void TDXDraw::FormShown() {
  TDXDrawNative& N = *FNative;
  if (AutoInitialize && !N.EverInitialized && !N.Initialized) Initialize();
}

void TDXDraw::ClientResized() {
  TDXDrawNative& N = *FNative;
  if (!N.Initialized || N.Initializing) return;
  // A new window surface: what was shown is gone, so the next frame redraws everything.
  N.Lost = true;
  if (N.FullScreen || !AutoSize) return;
  SDL_Window* Window = WindowOf(FOwner);
  // The page on the window's old surface goes first: taking the new surface frees the old one.
  N.Pages[0].reset();
  N.Pages[0] = Window != nullptr
                   ? NewWindowPage(Window, FOwner.CurrentClientWidth(), FOwner.CurrentClientHeight())
                   : NewPage(FOwner.CurrentClientWidth(), FOwner.CurrentClientHeight(), DefaultDrawingFormat);
  Fire(OnInitializeSurface, this);
}

void TDXDraw::SurfacesLost() {
  if (FNative->Initialized) FNative->Lost = true;
}

void TDXDraw::MousePressed(TMouseButton Button, TShiftState Shift, int WindowX, int WindowY) {
  TDXDrawNative& N = *FNative;
  int X = WindowX;
  int Y = WindowY;
  SDL_Window* Window = WindowOf(FOwner);
  TDirectDrawSurface* Page = N.DrawingPage();
  if (N.FullScreen && Window != nullptr && Page != nullptr) {
    int Width = 0, Height = 0;
    SDL_GetWindowSize(Window, &Width, &Height);
    if (Width > 0 && Height > 0 && (Width != Page->Width() || Height != Page->Height())) {
      // Back from window points to page pixels, through the placement of the picture; a press
      // on the black margins around it is on nothing of the game's.
      const TPagePlacement Placement = PlacePage(Width, Height, Page->Width(), Page->Height());
      if (!OutputToPage(Placement, Page->Width(), Page->Height(), WindowX, WindowY, X, Y)) return;
    }
  }
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}
