// The form base: one top-level SDL window, created hidden when first needed.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Forms.h"
#include "SysUtils.h"
#include "DisplayErrors.h"
#include "FormNative.h"
#include "detail/DisplayScale.h"
#include "detail/WindowIcon.h"
#include "detail/WindowPlace.h"

TDXForm::TDXForm() : FNative(std::make_unique<TFormNative>()) {
  if (Application != nullptr) Application->AddForm(this);
}

TDXForm::~TDXForm() {
  if (Application != nullptr) Application->RemoveForm(this);
  // With the display gone, SDL would wait for ever for the server to confirm; the system
  // frees what is left as the program ends.
  if (FNative->Window != nullptr && !detail::DisplayLost()) SDL_DestroyWindow(FNative->Window);
}

void TDXForm::HandleNeeded() {
  if (FNative->Window != nullptr) return;
  std::uint32_t Flags = SDL_WINDOW_HIDDEN;
  // Made to go full screen at once, the window gets the frame of a sizeable window: its border
  // style is settled when it first becomes a window (see SetBorderStyle).
  if (FNative->FullScreen) {
    Flags |= SDL_WINDOW_RESIZABLE;
  } else {
    if (FBorderStyle == TBorderStyle::bsNone) Flags |= SDL_WINDOW_BORDERLESS;
    if (FBorderStyle == TBorderStyle::bsSizeable) Flags |= SDL_WINDOW_RESIZABLE;
  }
  // Left and Top are the frame's corner: the system's backend moves the window there once it
  // exists, where the system put something else at the position given (PlaceOuterCorner).
  const int X = Position_ScreenCenter ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : Left;
  const int Y = Position_ScreenCenter ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : Top;
  // A dialog says so to the window manager: marked as an ordinary window, one that belongs to a
  // full-screen window is kept below it by some managers, although it has the focus.
  const bool Dialog = FBorderStyle == TBorderStyle::bsDialog;
  const char* Type = SDL_GetHint(SDL_HINT_X11_WINDOW_TYPE);
  const std::string OldType = Type != nullptr ? Type : "";
  if (Dialog) SDL_SetHint(SDL_HINT_X11_WINDOW_TYPE, "_NET_WM_WINDOW_TYPE_DIALOG");
  // A window the player may resize lays itself out at any size, so on a high-density monitor it
  // opens as large as it looks at the standard density; a dialog's fixed layout keeps its pixels.
  const double Scale =
      FBorderStyle == TBorderStyle::bsSizeable ? detail::NewWindowScale(Position_ScreenCenter, Left, Top) : 1.0;
  const int Width = std::max(1, static_cast<int>(std::lround(ClientWidth * Scale)));
  const int Height = std::max(1, static_cast<int>(std::lround(ClientHeight * Scale)));
  SDL_Window* Window = SDL_CreateWindow(Caption.c_str(), X, Y, Width, Height, Flags);
  if (Dialog) SDL_SetHint(SDL_HINT_X11_WINDOW_TYPE, OldType.c_str());
  if (Window == nullptr) throw Exception(std::string("Cannot create the window: ") + SDL_GetError());
  FNative->Window = Window;
  FNative->WindowID = SDL_GetWindowID(Window);
  if (!Position_ScreenCenter) detail::PlaceOuterCorner(Window, X, Y);
  detail::WatchDisplayErrors(Window);
  if (IconSize > 0 && IconRgba.size() >= static_cast<std::size_t>(IconSize) * static_cast<std::size_t>(IconSize) * 4)
    detail::SetWindowIcon(Window, IconRgba, IconSize);
  detail::UpdateMinimumSize(*this);
}

void detail::UpdateMinimumSize(TDXForm& Form) {
  SDL_Window* Window = Form.Native()->Window;
  if (Window == nullptr || (Form.MinWidth <= 0 && Form.MinHeight <= 0)) return;
  int Top = 0, Left = 0, Bottom = 0, Right = 0;
  // The frame is known only once the window manager has framed the window; until then
  // the outer limits stand for the client's, a little stricter.
  if (SDL_GetWindowBordersSize(Window, &Top, &Left, &Bottom, &Right) != 0) Top = Left = Bottom = Right = 0;
  const int MinW = std::max(1, Form.MinWidth - Left - Right);
  const int MinH = std::max(1, Form.MinHeight - Top - Bottom);
  int OldW = 0, OldH = 0;
  SDL_GetWindowMinimumSize(Window, &OldW, &OldH);
  if (OldW != MinW || OldH != MinH) SDL_SetWindowMinimumSize(Window, MinW, MinH);
}

namespace {
// Gives the window the frame and sizing of the form's border style, where they differ.
void ApplyBorderStyle(TDXForm& Form) {
  SDL_Window* Window = Form.Native()->Window;
  if (Window == nullptr) return;
  const Uint32 Flags = SDL_GetWindowFlags(Window);
  const bool Bordered = Form.BorderStyle() != TBorderStyle::bsNone;
  const bool Resizable = Form.BorderStyle() == TBorderStyle::bsSizeable;
  if (((Flags & SDL_WINDOW_BORDERLESS) == 0) != Bordered)
    SDL_SetWindowBordered(Window, Bordered ? SDL_TRUE : SDL_FALSE);
  if (((Flags & SDL_WINDOW_RESIZABLE) != 0) != Resizable)
    SDL_SetWindowResizable(Window, Resizable ? SDL_TRUE : SDL_FALSE);
  detail::UpdateMinimumSize(Form);
}
}  // namespace

void TDXForm::SetBorderStyle(TBorderStyle Value) {
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  // A window that covers its monitor shows no frame whatever its style, so its frame is left
  // alone until it is a window again. Taking the frame away on the way into full screen and
  // giving it back on the way out makes a window manager re-frame the window while it is
  // being resized: some lose track of it (requests fail on a frame that has just gone, the
  // focus is lost, keys go astray, the window comes back higher), others leave the full-screen
  // picture on the screen.
  if (FNative->FullScreen) return;
  ApplyBorderStyle(*this);
}

void detail::SetFullScreenWindow(TDXForm& Form, bool FullScreen) {
  TFormNative& Native = *Form.Native();
  if (Native.FullScreen == FullScreen) return;
  Native.FullScreen = FullScreen;
  if (!FullScreen) ApplyBorderStyle(Form);
}

void TDXForm::AfterConstruction() {
  if (Visible) Show();
}

void TDXForm::Show() {
  HandleNeeded();
  SDL_ShowWindow(FNative->Window);
  Visible = true;
  detail::UpdateMinimumSize(*this);
  if (FShowing) return;
  FShowing = true;
  // The drawing component sets itself up the first time its form is shown.
  if (DrawControl != nullptr) DrawControl->FormShown();
}

void TDXForm::Close() {
  if (OnClose) OnClose();
  if (Application == nullptr) return;
  if (Application->ModalForm() == this) {
    if (ModalResult == mrNone) ModalResult = mrCancel;
  } else if (Application->MainForm == this) {
    Application->Terminate();
  } else if (FNative->Window != nullptr) {
    SDL_HideWindow(FNative->Window);
    Visible = false;
  }
}

bool TDXForm::Focused() const {
  return FNative->Window != nullptr && (SDL_GetWindowFlags(FNative->Window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

int TDXForm::CurrentClientWidth() const {
  if (FNative->Window == nullptr) return ClientWidth;
  int W = 0, H = 0;
  SDL_GetWindowSize(FNative->Window, &W, &H);
  return W;
}

int TDXForm::CurrentClientHeight() const {
  if (FNative->Window == nullptr) return ClientHeight;
  int W = 0, H = 0;
  SDL_GetWindowSize(FNative->Window, &W, &H);
  return H;
}
