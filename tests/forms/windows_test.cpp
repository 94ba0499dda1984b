// The forms on Windows (under wine here): the design's fonts in installed
// faces, with the design's tightest line still fitting its list, a form's
// client area as its designed frame leaves it, and the loop's handlers
// for each pass left alone by the system's own timers.
#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "application_fixture.h"
#include "forms/forms.h"
#include "rtl/win32.h"

namespace {

using forms::Application;
using forms::TFont;
using FormsOnWindows = ApplicationTest;

// The face Windows draws a family in: the family itself when it is
// installed, else whatever it finds closest.
std::string FaceDrawn(const std::string& family) {
  HDC screen = GetDC(nullptr);
  HFONT font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0,
                           DEFAULT_PITCH, rtl::Widen(family).c_str());
  HGDIOBJ before = SelectObject(screen, font);
  wchar_t face[LF_FACESIZE] = {};
  GetTextFaceW(screen, LF_FACESIZE, face);
  SelectObject(screen, before);
  DeleteObject(font);
  ReleaseDC(nullptr, screen);
  return rtl::Narrow(face);
}

// Shows the form and lets it draw.
void ShowDrawn(forms::TForm& form) {
  form.Show();
  for (int i = 0; i < 20; ++i) Fl::check();
}

TEST_F(FormsOnWindows, DesignFontsShowInInstalledFacesAndTheOptionListFitsItsLines) {
  struct Case {
    TFont font;
    bool fixed_pitch;
  };
  const Case cases[] = {
      {{.Name = "MS Sans Serif", .Height = 11}, false},
      {{.Name = "MS Sans Serif", .Height = 19, .Bold = true}, false},
      {{.Name = "Courier", .Height = 13}, true},
  };
  forms::TForm* form = nullptr;
  Application->CreateForm(form);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.font.Name + " " + std::to_string(c.font.Height));
    auto* label = new forms::TLabel(form, form);
    label->SetFont(c.font);
    // FLTK's name of a face: a letter for the style, then the family.
    const std::string family = std::string(Fl::get_font(label->labelfont())).substr(1);
    EXPECT_EQ(FaceDrawn(family), family) << "Windows draws another face than the one chosen";
    fl_font(label->labelfont(), label->labelsize());
    EXPECT_EQ(fl_width("iiii") == fl_width("WWWW"), c.fixed_pitch) << family;
  }

  // The setup window's option list and its longest line: all 29 lines
  // show, whole, with no scroll bar.
  auto* list = new forms::TCheckListBox(form, form);
  list->SetBounds(8, 8, 169, 393);
  for (int line = 0; line < 29; ++line) list->Items.Add("windowed primary secondary");
  ShowDrawn(*form);
  EXPECT_FALSE(list->scrollbar.visible());
  EXPECT_FALSE(list->hscrollbar.visible());
}

// Windows sizes a window's client area, and the frame it adds is its own:
// the designed outer size gives the same client area as on X11, so nothing
// of the layout is cut off whatever the frame's size.
TEST_F(FormsOnWindows, AFormsClientAreaIsItsDesignedFrameLess) {
  forms::TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetBounds(327, 60, 497, 582);
  ShowDrawn(*form);
  RECT client{};
  ASSERT_TRUE(GetClientRect(fl_xid(form), &client));
  EXPECT_EQ(client.right - client.left, 489);
  EXPECT_EQ(client.bottom - client.top, 555);
  POINT origin{0, 0};
  ClientToScreen(fl_xid(form), &origin);
  EXPECT_EQ(origin.x, 331);
  EXPECT_EQ(origin.y, 83);
}

// While the pointer rests on a window, wine (and Windows, for hover) sends
// it the system's mouse-tracking timer a few times a second: those passes
// must not call the handlers, or a library served by them (the toolkit's
// calls, each logged) works all the time the program waits. Any other
// message calls them once, in the pass after it.
TEST_F(FormsOnWindows, TheSystemsOwnTimersCallNoPassHandler) {
  constexpr UINT kSystemTimer = 0x0118;
  forms::TForm* form = nullptr;
  Application->CreateForm(form);
  ShowDrawn(*form);
  int passes = 0;
  Application->AfterEachPass([&] { ++passes; });
  Application->ProcessMessages();
  ASSERT_EQ(passes, 1);

  const struct {
    const char* what;
    UINT message;
    int passes_after;
  } cases[] = {
      {"the mouse-tracking timer", kSystemTimer, 0},
      {"a message of the program's", WM_USER, 1},
  };
  for (const auto& c : cases) {
    passes = 0;
    ASSERT_TRUE(PostMessageW(fl_xid(form), c.message, 0xFFFA, 0));
    for (int i = 0; i < 3; ++i) Application->ProcessMessages();
    EXPECT_EQ(passes, c.passes_after) << c.what;
  }
}

}  // namespace
