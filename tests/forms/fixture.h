// The fixture of the forms tests that drive a display: an application for
// each test, and a watch for message boxes that fails the test on one it
// did not expect.
#pragma once

// gtest first: it names a type None, which X11 defines as a macro.
#include <gtest/gtest.h>

#include <FL/Fl.H>

#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "desk.h"
#include "forms/forms.h"

namespace forms_test {

using namespace forms;

// A form to drive. A click on its marker button, once handled, shows that
// everything sent before it has been handled too, so a test can tell that
// something did not happen.
class TFormDesk : public TForm {
 public:
  TButton* ButtonMarker;
  int Marks = 0;

  TFormDesk() {
    SetCaption("Desk");
    SetBounds(100, 100, 408, 327);
    ButtonMarker = new TButton(this, this);
    ButtonMarker->SetBounds(317, 267, 75, 25);
    ButtonMarker->SetCaption("Marker");
    ButtonMarker->OnClick = [this](TObject*) { ++Marks; };
  }
};

class Forms : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "the forms tests need an X display";
    application = std::make_unique<TApplication>();
    Application->Initialize();
  }

  // A box that a test does not expect fails it instead of waiting forever.
  void TearDown() override {
    for (const desk::Dialog& box : answerer.dialogs) {
      ADD_FAILURE() << "unexpected message box: " << (box.texts.empty() ? "" : box.texts[0]);
    }
  }

  // The boxes seen so far, which the test then expects.
  std::vector<desk::Dialog> TakeDialogs() { return std::exchange(answerer.dialogs, {}); }

  // Shows the form and waits until the window manager has put it on screen.
  static void ShowManaged(TForm& form) {
    form.Show();
    ASSERT_TRUE(desk::WaitManaged(form));
  }

  // A new desk form on screen, with the focus in its window.
  static TFormDesk* NewDesk() {
    TFormDesk* form = nullptr;
    Application->CreateForm(form);
    ShowManaged(*form);
    desk::Click(*form, form->w() - 2, 2);
    return form;
  }

  static void Mark(TFormDesk& form) {
    const int before = form.Marks;
    desk::ClickCenter(*form.ButtonMarker);
    ASSERT_TRUE(desk::PumpUntil([&] { return form.Marks > before; }));
  }

  static bool ModalShown() {
    for (Fl_Window* window = Fl::first_window(); window; window = Fl::next_window(window)) {
      if (window->modal()) return true;
    }
    return false;
  }

  std::unique_ptr<TApplication> application;
  desk::DialogAnswerer answerer;
};

}  // namespace forms_test
