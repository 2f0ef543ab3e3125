// The modal text prompt: a small window of its own, centred on the screen and modal for
// the main window, drawn with the same surface and canvas as the game. It runs a nested
// message loop, so the game's timer and idle drawing go on behind it while the loop
// drops the game window's keys and clicks.
#include "Dialogs.h"

#include <SDL.h>

#include <algorithm>

#include "Keys.h"
#include "SysUtils.h"
#include "detail/FormNative.h"
#include "detail/GameControllers.h"
#include "detail/InputBoxForm.h"
#include "detail/SurfaceNative.h"

TInputBoxHook InputBoxHook;

namespace detail {
namespace {

constexpr int FontHeight = 16;  // one line of text, in pixels
constexpr int Margin = 10;
constexpr int MinClientWidth = 320;
constexpr int MaxClientWidth = 640;
constexpr int ButtonWidth = 80;
constexpr int ButtonHeight = 26;
constexpr int ButtonGap = 8;
constexpr int EditPadding = 3;  // between the field's inner edge and its text

constexpr TColor clBtnShadow = RGBColor(128, 128, 128);
constexpr TColor clBtnHighlight = RGBColor(255, 255, 255);
constexpr TColor cl3DLight = RGBColor(223, 223, 223);
constexpr TColor cl3DDkShadow = RGBColor(64, 64, 64);

void Fill(TDirectDrawSurface& Surface, const TRect& Rect, TColor Color) {
  SDL_Surface* Native = SdlSurfaceOf(Surface);
  if (Native == nullptr) return;
  const auto R = static_cast<Uint8>(Color & 0xFF);
  const auto G = static_cast<Uint8>((Color >> 8) & 0xFF);
  const auto B = static_cast<Uint8>((Color >> 16) & 0xFF);
  Surface.FillRect(Rect, SDL_MapRGB(Native->format, R, G, B));
}

// A one-pixel frame: TopLeft along the top and left edges, BottomRight along the others.
void Frame(TDirectDrawSurface& Surface, const TRect& R, TColor TopLeft, TColor BottomRight) {
  Fill(Surface, Rect(R.Left, R.Top, R.Right, R.Top + 1), TopLeft);
  Fill(Surface, Rect(R.Left, R.Top, R.Left + 1, R.Bottom), TopLeft);
  Fill(Surface, Rect(R.Left, R.Bottom - 1, R.Right, R.Bottom), BottomRight);
  Fill(Surface, Rect(R.Right - 1, R.Top, R.Right, R.Bottom), BottomRight);
}

TRect Inflate(const TRect& R, int By) { return Rect(R.Left - By, R.Top - By, R.Right + By, R.Bottom + By); }

bool Contains(const TRect& R, int X, int Y) { return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom; }

// The first Count characters of a UTF-8 text (all of it when it has fewer).
std::string FirstCharacters(const std::string& Text, std::size_t Count) {
  std::size_t End = 0;
  for (; End < Text.size(); ++End) {
    const bool Continuation = (static_cast<unsigned char>(Text[End]) & 0xC0u) == 0x80u;
    if (!Continuation && Count-- == 0) break;
  }
  return Text.substr(0, End);
}

}  // namespace

TInputBoxForm::TInputBoxForm(const std::string& ACaption, const std::string& APrompt, const std::string& ADefault)
    : Prompt(APrompt) {
  Caption = ACaption;
  Position_ScreenCenter = true;
  SetBorderStyle(TBorderStyle::bsDialog);
  Edit.SetText(ADefault);
  DXDraw.Color = clBtnFace;
  DXDraw.OnInitializeSurface = [this](TObject*) { FDirty = true; };
  DXDraw.OnRestoreSurface = [this](TObject*) { FDirty = true; };
  DXDraw.OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int X, int Y) { MouseDown(X, Y); };
  OnKeyDown = [this](TObject*, std::uint16_t& Key, TShiftState Shift) { KeyDown(Key, Shift); };
  TakeControllerAsDialog(*this);
  OnTextInput = [this](const std::string& Text) {
    // What an input method commits ends its composition.
    Composition.clear();
    Edit.Insert(Text);
    FDirty = true;
  };
  OnTextEditing = [this](const std::string& Text, int Cursor) {
    Composition = Text;
    FCompositionCursor = static_cast<std::size_t>(std::max(Cursor, 0));
    FDirty = true;
  };

  // The field is as wide as the prompt needs, within reason; the buttons sit centred below.
  const int Width = std::clamp(TextWidth(APrompt) + 2 * Margin, MinClientWidth, MaxClientWidth);
  PromptRect = Rect(Margin, Margin, Width - Margin, Margin + FontHeight);
  const int EditTop = PromptRect.Bottom + 6;
  EditRect = Rect(Margin, EditTop, Width - Margin, EditTop + FontHeight + 2 * (2 + EditPadding));
  const int ButtonTop = EditRect.Bottom + 14;
  const int Middle = Width / 2;
  OkRect = Rect(Middle - ButtonGap / 2 - ButtonWidth, ButtonTop, Middle - ButtonGap / 2, ButtonTop + ButtonHeight);
  CancelRect = Rect(Middle + ButtonGap / 2, ButtonTop, Middle + ButtonGap / 2 + ButtonWidth, ButtonTop + ButtonHeight);
  ClientWidth = Width;
  ClientHeight = ButtonTop + ButtonHeight + Margin;
}

TInputBoxForm::~TInputBoxForm() = default;

int TInputBoxForm::TextWidth(const std::string& Text) {
  TCanvas& Canvas = FMeasure.Canvas();
  Canvas.Font.Height = FontHeight;
  return Canvas.TextWidth(Text);
}

TModalResult TInputBoxForm::ShowModal() {
  HandleNeeded();
  SDL_Window* Window = Native()->Window;
  TDXForm* Owner = Application->MainForm;
  SDL_Window* OwnerWindow = (Owner != nullptr && Owner != this) ? Owner->Native()->Window : nullptr;
  if (OwnerWindow != nullptr) SDL_SetWindowModalFor(Window, OwnerWindow);

  // Whatever way the loop ends, the prompt stops being modal and text input goes off.
  struct TModalGuard {
    TDXForm* Form;
    explicit TModalGuard(TDXForm* AForm) : Form(AForm) {
      Application->PushModal(Form);
      SDL_StartTextInput();
    }
    ~TModalGuard() {
      SDL_StopTextInput();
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
    // maps, and a click on the disabled main window takes it too: the prompt comes back on top.
    if (OwnerWindow != nullptr && Owner->Focused() && !Focused()) {
      SDL_RaiseWindow(Window);
      SDL_SetWindowInputFocus(Window);
    }
  }
  SDL_HideWindow(Window);
  return ModalResult == mrOk ? mrOk : mrCancel;
}

void TInputBoxForm::KeyDown(std::uint16_t Key, TShiftState Shift) {
  // While an input method composes, keys that reach the window are its own (Enter commits the
  // composition, Backspace edits it): the field and the buttons leave them alone.
  if (!Composition.empty()) return;
  const TShiftState Mods = Shift & (ssShift | ssCtrl | ssAlt);
  switch (Key) {
    case VK_RETURN: ModalResult = mrOk; return;
    case VK_ESCAPE: ModalResult = mrCancel; return;
    case VK_BACK: Edit.Backspace(); break;
    case VK_DELETE: Edit.Delete(); break;
    case VK_LEFT: Edit.Left(); break;
    case VK_RIGHT: Edit.Right(); break;
    case VK_HOME: Edit.Home(); break;
    case VK_END: Edit.End(); break;
    case VK_INSERT:
      if (Mods == ssShift) Paste();
      break;
    case 'V':
      if (Mods == ssCtrl || Mods == (ssCtrl | ssShift)) Paste();
      break;
    default: return;
  }
  FDirty = true;
}

void TInputBoxForm::Paste() {
  char* Clipboard = SDL_GetClipboardText();
  if (Clipboard == nullptr) return;
  std::string Text = Clipboard;
  SDL_free(Clipboard);
  // A one-line field takes the first line of what was copied.
  Text = Text.substr(0, Text.find_first_of("\r\n"));
  Edit.Insert(Text);
}

void TInputBoxForm::MouseDown(int X, int Y) {
  if (Contains(OkRect, X, Y)) {
    ModalResult = mrOk;
  } else if (Contains(CancelRect, X, Y)) {
    ModalResult = mrCancel;
  } else if (Contains(EditRect, X, Y)) {
    SetCaretFromX(X);
    FDirty = true;
  }
}

// The caret goes to the gap between characters nearest the click.
void TInputBoxForm::SetCaretFromX(int X) {
  const int Target = X - (EditRect.Left + 2 + EditPadding) + FScroll;
  const std::size_t Saved = Edit.Caret();
  std::size_t Best = 0;
  int BestDistance = -1;
  for (std::size_t Position = 0; Position <= Edit.Length(); ++Position) {
    Edit.SetCaret(Position);
    const int Distance = std::abs(TextWidth(Edit.TextBeforeCaret()) - Target);
    if (BestDistance < 0 || Distance < BestDistance) {
      BestDistance = Distance;
      Best = Position;
    }
  }
  Edit.SetCaret(BestDistance < 0 ? Saved : Best);
}

// The input method shows its candidates next to the caret; telling it again only when the caret
// moves spares it a round trip on every frame.
void TInputBoxForm::PlaceCandidates(const TRect& Caret) {
  if (Caret == CaretRect) return;
  CaretRect = Caret;
  SDL_Rect Area{Caret.Left, Caret.Top, Caret.Width(), Caret.Height()};
  SDL_SetTextInputRect(&Area);
}

void TInputBoxForm::DrawButton(TDirectDrawSurface& Surface, const TRect& R, const std::string& ButtonCaption,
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

void TInputBoxForm::Draw() {
  if (!DXDraw.CanDraw()) return;
  TDirectDrawSurface& Surface = *DXDraw.Surface();
  FDirty = false;
  Fill(Surface, Rect(0, 0, Surface.Width(), Surface.Height()), clBtnFace);
  TCanvas& Canvas = Surface.Canvas();
  Canvas.Font.Height = FontHeight;
  Canvas.Font.Color = clBlack;
  Canvas.Brush.Color = clBtnFace;
  Canvas.TextRect(PromptRect, PromptRect.Left, PromptRect.Top, Prompt);

  // The sunken field, scrolled so that the caret stays in view. Text being composed by an input
  // method stands at the caret, underlined, with its own cursor as the caret.
  Frame(Surface, EditRect, clBtnShadow, clBtnHighlight);
  Frame(Surface, Inflate(EditRect, -1), cl3DDkShadow, cl3DLight);
  const TRect Inner = Inflate(EditRect, -2);
  const int Room = std::max(1, Inner.Width() - 2 * EditPadding);
  const std::string Before = Edit.TextBeforeCaret();
  const std::string Shown = Before + Composition + Edit.Text().substr(Before.size());
  const int CompositionX = TextWidth(Before);
  const int CaretX = TextWidth(Before + FirstCharacters(Composition, FCompositionCursor));
  const int TextEnd = TextWidth(Shown);
  if (CaretX - FScroll > Room) FScroll = CaretX - Room;
  if (CaretX < FScroll) FScroll = CaretX;
  if (FScroll > 0 && TextEnd - FScroll < Room) FScroll = std::max(0, std::min(CaretX, TextEnd - Room));
  const int TextLeft = Inner.Left + EditPadding - FScroll;
  const int TextTop = Inner.Top + (Inner.Height() - FontHeight) / 2;
  Canvas.Brush.Color = clWhite;
  Canvas.Font.Color = clBlack;
  Canvas.TextRect(Inner, TextLeft, TextTop, Shown);
  if (!Composition.empty()) {
    const int From = std::max(TextLeft + CompositionX, Inner.Left);
    const int To = std::min(TextLeft + TextWidth(Before + Composition), Inner.Right);
    const int Under = std::min(TextTop + FontHeight, Inner.Bottom - 1);
    Fill(Surface, Rect(From, Under, std::max(From, To), Under + 1), clBlack);
  }
  const int Caret = std::clamp(TextLeft + CaretX, Inner.Left + 1, Inner.Right - 2);
  Fill(Surface, Rect(Caret, TextTop, Caret + 1, TextTop + FontHeight), clBlack);
  PlaceCandidates(Rect(Caret, TextTop, Caret + 1, TextTop + FontHeight));

  DrawButton(Surface, OkRect, "OK", true);
  DrawButton(Surface, CancelRect, "Cancel", false);
  Canvas.Release();
  DXDraw.Flip();
}

}  // namespace detail

std::string InputBox(const std::string& ACaption, const std::string& APrompt, const std::string& ADefault) {
  if (InputBoxHook) {
    std::optional<std::string> Answer = InputBoxHook(ACaption, APrompt, ADefault);
    return Answer ? *Answer : ADefault;
  }
  if (Application == nullptr) throw Exception("InputBox needs the application object");
  detail::TInputBoxForm Form(ACaption, APrompt, ADefault);
  return Form.ShowModal() == mrOk ? Form.Edit.Text() : ADefault;
}
