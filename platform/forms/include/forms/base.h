// The basics every part of the forms layer shares: the object behind an
// event's Sender, colours, fonts, alignment and the event types.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace forms {

// Every component is a TObject; an event passes its source as Sender.
class TObject {
 public:
  virtual ~TObject() = default;
};

// A component: a form or one of its controls.
class TComponent : public TObject {};

// Colours are 0xRRGGBB.
using TColor = std::uint32_t;
inline constexpr TColor clBtnFace = 0xD4D0C8;     // faces of forms, panels and buttons
inline constexpr TColor clWindowText = 0x000000;  // text

// A font by its design name at a height in pixels. "MS Sans Serif" (and any
// name the layer does not know) shows in the platform's sans-serif family
// (DejaVu Sans Condensed on X11; MS Sans Serif itself on Windows), "Courier"
// and "Courier New" in its fixed-pitch one (DejaVu Sans Mono; Consolas or
// Courier New); a negative height means the same as its magnitude, as
// designers write it.
struct TFont {
  std::string Name = "MS Sans Serif";
  int Height = 11;
  bool Bold = false;
  TColor Color = clWindowText;
};

// How a parent places a child: alNone keeps the child's bounds; alTop puts it
// below the parent's earlier alTop children (in creation order), full width,
// at its own height; alClient gives it what the alTop children leave.
enum TAlign { alNone, alTop, alClient };

// What Close does after OnClose: caHide closes (hides a form, ends the
// application for the main form), caNone keeps the form open.
enum TCloseAction { caNone, caHide };

// Handlers. An exception that escapes one is shown in the error box and ends
// that handler only; the program goes on.
using TNotifyEvent = std::function<void(TObject* Sender)>;
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;

}  // namespace forms
