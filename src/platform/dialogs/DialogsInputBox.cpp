// The modal text prompt, a dialog of the program's own (detail/ModalDialog.h): a prompt, a
// one-line edit field, "OK" and "Cancel".
#include "Classes.h"
#include "DXDraws.h"
#include "Dialogs.h"

#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "Forms.h"
#include "Graphics.h"
#include "Keys.h"
#include "SysUtils.h"
#include "detail/InputBoxForm.h"
#include "detail/ModalDialog.h"

TInputBoxHook InputBoxHook;

namespace detail {
namespace {

constexpr int MinClientWidth = 320;
constexpr int MaxClientWidth = 640;
constexpr int EditPadding = 3;  // between the field's inner edge and its text

}  // namespace

TInputBoxForm::TInputBoxForm(const std::string& ACaption, const std::string& APrompt, const std::string& ADefault)
    : TModalDialog(ACaption), Prompt(APrompt) {
  Edit.SetText(ADefault);
  DXDraw.OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int X, int Y) { MouseDown(X, Y); };
  OnKeyDown = [this](TObject*, std::uint16_t& Key, TShiftState Shift) { KeyDown(Key, Shift); };
  OnTextInput = [this](const std::string& Text) {
    // What an input method commits ends its composition.
    Composition.Clear();
    Edit.Insert(Text);
    Invalidate();
  };
  OnTextEditing = [this](const std::string& Text, int Start, int Length) {
    Composition.Edit(Text, Start, Length);
    Invalidate();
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

// Text input is on only while the prompt is open; the input method's candidates are placed at
// the caret when the field is drawn.
void TInputBoxForm::ModalStarted() {
  CaretRect = TRect{};
  SDL_StartTextInput();
}

void TInputBoxForm::ModalEnded() { SDL_StopTextInput(); }

void TInputBoxForm::KeyDown(std::uint16_t Key, TShiftState Shift) {
  // While an input method composes, keys that reach the window are its own (Enter commits the
  // composition, Backspace edits it): the field and the buttons leave them alone.
  if (!Composition.Empty()) return;
  const TShiftState Mods = Shift & (ssShift | ssCtrl | ssAlt);
  switch (Key) {
    case VK_RETURN: Accept(); return;
    case VK_ESCAPE: Cancel(); return;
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
  Invalidate();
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
    Accept();
  } else if (Contains(CancelRect, X, Y)) {
    Cancel();
  } else if (Contains(EditRect, X, Y)) {
    SetCaretFromX(X);
    Invalidate();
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

// The input method shows its candidates just below this area; telling it again only when the
// area moves spares it a round trip on every frame.
void TInputBoxForm::PlaceCandidates(const TRect& Area) {
  if (Area == CaretRect) return;
  CaretRect = Area;
  SDL_Rect Rect{Area.Left, Area.Top, Area.Width(), Area.Height()};
  SDL_SetTextInputRect(&Rect);
}

void TInputBoxForm::Paint(TDirectDrawSurface& Surface) {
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
  const std::string& Composed = Composition.Text();
  const std::string Shown = Before + Composed + Edit.Text().substr(Before.size());
  const int CompositionX = TextWidth(Before);
  const int CaretX = TextWidth(Before + Composition.TextBeforeCursor());
  const int TextEnd = TextWidth(Shown);
  if (CaretX - FScroll > Room) FScroll = CaretX - Room;
  if (CaretX < FScroll) FScroll = CaretX;
  if (FScroll > 0 && TextEnd - FScroll < Room) FScroll = std::max(0, std::min(CaretX, TextEnd - Room));
  const int TextLeft = Inner.Left + EditPadding - FScroll;
  const int TextTop = Inner.Top + (Inner.Height() - FontHeight) / 2;
  Canvas.Brush.Color = clWhite;
  Canvas.Font.Color = clBlack;
  Canvas.TextRect(Inner, TextLeft, TextTop, Shown);
  const int Under = std::min(TextTop + FontHeight, Inner.Bottom - 1);
  if (!Composition.Empty()) {
    const int From = std::max(TextLeft + CompositionX, Inner.Left);
    const int To = std::min(TextLeft + TextWidth(Before + Composed), Inner.Right);
    FillRect(Surface, Rect(From, Under, std::max(From, To), Under + 1), clBlack);
  }
  const int Caret = std::clamp(TextLeft + CaretX, Inner.Left + 1, Inner.Right - 2);
  FillRect(Surface, Rect(Caret, TextTop, Caret + 1, TextTop + FontHeight), clBlack);
  // The candidate window opens below the area: it takes in the underline's row, so that the
  // window leaves the underline in sight.
  PlaceCandidates(Rect(Caret, TextTop, Caret + 1, Under + 1));

  DrawButton(Surface, OkRect, "OK", true);
  DrawButton(Surface, CancelRect, "Cancel", false);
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
