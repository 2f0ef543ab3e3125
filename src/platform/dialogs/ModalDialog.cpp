// The machinery shared by the program's dialogs: the modal window and its nested loop.
#include "detail/ModalDialog.h"

#include <SDL.h>

#include <string>

#include "Classes.h"
#include "Controller.h"
#include "DXDraws.h"
#include "Forms.h"
#include "Graphics.h"
#include "DisplayErrors.h"
#include "FormNative.h"
#include "SurfaceNative.h"
#include "WindowOwner.h"

namespace detail {

void FillRect(TDirectDrawSurface& Surface, const TRect& Rect, TColor Color) {
  SDL_Surface* Native = SdlSurfaceOf(Surface);
  if (Native == nullptr) return;
  const auto R = static_cast<Uint8>(Color & 0xFF);
  const auto G = static_cast<Uint8>((Color >> 8) & 0xFF);
  const auto B = static_cast<Uint8>((Color >> 16) & 0xFF);
  Surface.FillRect(Rect, SDL_MapRGB(Native->format, R, G, B));
}

void Frame(TDirectDrawSurface& Surface, const TRect& R, TColor TopLeft, TColor BottomRight) {
  FillRect(Surface, Rect(R.Left, R.Top, R.Right, R.Top + 1), TopLeft);
  FillRect(Surface, Rect(R.Left, R.Top, R.Left + 1, R.Bottom), TopLeft);
  FillRect(Surface, Rect(R.Left, R.Bottom - 1, R.Right, R.Bottom), BottomRight);
  FillRect(Surface, Rect(R.Right - 1, R.Top, R.Right, R.Bottom), BottomRight);
}

TRect Inflate(const TRect& R, int By) { return Rect(R.Left - By, R.Top - By, R.Right + By, R.Bottom + By); }

bool Contains(const TRect& R, int X, int Y) { return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom; }

TModalDialog::TModalDialog(const std::string& ACaption) {
  Caption = ACaption;
  Position_ScreenCenter = true;
  SetBorderStyle(TBorderStyle::bsDialog);
  DXDraw.Color = clBtnFace;
  DXDraw.OnInitializeSurface = [this](TObject*) { FDirty = true; };
  DXDraw.OnRestoreSurface = [this](TObject*) { FDirty = true; };
  // A controller answers a dialog as Enter and Esc do: A confirms, B cancels as the close box
  // does; nothing else does anything.
  OnControllerButton = [this](TObject*, TControllerButton Button) {
    if (Button == TControllerButton::cbA) {
      Accept();
    } else if (Button == TControllerButton::cbB) {
      Cancel();
    }
  };
}

namespace {
// The system window of the last dialog closed, hidden. SDL wakes a waiting loop by sending an
// event to its newest window from whichever thread posts; a dialog window destroyed while such
// an event is on its way makes the X library end the program. The newest window is therefore
// never destroyed: each closed dialog's window is kept until the next one takes its place, and
// SDL frees the last when the display goes.
// Kept by its number and checked against the pointer before it is used: after the display has
// gone and come back (tests) the number may name another window, and the pointer is stale.
Uint32 ParkedId = 0;
const SDL_Window* ParkedWindow = nullptr;
}  // namespace

TModalDialog::~TModalDialog() {
  DXDraw.Finalize();
  TFormNative* N = Native();
  // With the display gone, SDL would wait for ever for the server to confirm the hiding.
  if (N == nullptr || N->Window == nullptr || DisplayLost()) return;
  SDL_HideWindow(N->Window);
  SDL_Window* Older = ParkedId != 0 ? SDL_GetWindowFromID(ParkedId) : nullptr;
  if (Older != nullptr && Older == ParkedWindow) SDL_DestroyWindow(Older);
  ParkedId = SDL_GetWindowID(N->Window);
  ParkedWindow = N->Window;
  N->Window = nullptr;
  N->WindowID = 0;
}

int TModalDialog::TextWidth(const std::string& Text) {
  TCanvas& Canvas = FMeasure.Canvas();
  Canvas.Font.Height = FontHeight;
  return Canvas.TextWidth(Text);
}

TModalResult TModalDialog::ShowModal() {
  HandleNeeded();
  SDL_Window* Window = Native()->Window;
  TDXForm* Owner = Application->MainForm;
  SDL_Window* OwnerWindow =
      (Owner != nullptr && Owner != this && Owner->Native() != nullptr) ? Owner->Native()->Window : nullptr;
  if (OwnerWindow != nullptr) {
    SDL_SetWindowModalFor(Window, OwnerWindow);
    detail::SetWindowOwner(Window, OwnerWindow);
  }

  // Whatever way the loop ends, the dialog stops being modal.
  struct TModalGuard {
    TModalDialog* Dialog;
    explicit TModalGuard(TModalDialog* ADialog) : Dialog(ADialog) {
      Application->PushModal(Dialog);
      Dialog->ModalStarted();
    }
    ~TModalGuard() {
      Dialog->ModalEnded();
      Application->PopModal();
    }
  } Guard(this);

  ModalResult = mrNone;
  Show();
  SDL_RaiseWindow(Window);
  while (ModalResult == mrNone && !Application->Terminated()) {
    if (FDirty) Draw();
    Application->HandleMessage();
    // Some window managers hand the focus back to the main window right after a new window
    // maps, and a click on the disabled main window takes it too: the dialog comes back on top.
    if (OwnerWindow != nullptr && Owner->Focused() && !Focused()) {
      SDL_RaiseWindow(Window);
      SDL_SetWindowInputFocus(Window);
    }
  }
  if (!DisplayLost()) SDL_HideWindow(Window);
  // Hidden first, so that the system hands the focus back to the owner; then free of it: the window
  // kept for the next dialog (see the destructor) is not to be destroyed with the owner's.
  if (OwnerWindow != nullptr) detail::SetWindowOwner(Window, nullptr);
  return ModalResult == mrOk ? mrOk : mrCancel;
}

void TModalDialog::DrawButton(TDirectDrawSurface& Surface, const TRect& R, const std::string& ButtonCaption,
                              bool Default) {
  TRect Face = R;
  if (Default) {
    Frame(Surface, Face, clBlack, clBlack);
    Face = Inflate(Face, -1);
  }
  Frame(Surface, Face, clBtnHighlight, clBlack);
  Frame(Surface, Inflate(Face, -1), cl3DLight, clBtnShadow);
  const TRect Inner = Inflate(Face, -2);
  TCanvas& Canvas = Surface.Canvas();
  Canvas.Brush.Color = clBtnFace;
  Canvas.Font.Color = clBlack;
  Canvas.Font.Height = FontHeight;
  const int TextX = Inner.Left + (Inner.Width() - Canvas.TextWidth(ButtonCaption)) / 2;
  const int TextY = Inner.Top + (Inner.Height() - FontHeight) / 2;
  Canvas.TextRect(Inner, TextX, TextY, ButtonCaption);
}

void TModalDialog::Draw() {
  if (!DXDraw.CanDraw()) return;
  TDirectDrawSurface& Surface = *DXDraw.Surface();
  FDirty = false;
  FillRect(Surface, Rect(0, 0, Surface.Width(), Surface.Height()), clBtnFace);
  Paint(Surface);
  Surface.Canvas().Release();
  DXDraw.Flip();
}

}  // namespace detail
