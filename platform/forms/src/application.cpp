/*
 * Owns the program's forms and runs FLTK's event loop for them. Creating a form initializes the
 * layer first, then stores the form and fires its handler. Run loops until terminated_ is set, and
 * nothing here clears it again.
 */
#include "forms/application.h"

#include <FL/Fl.H>
#include <FL/fl_ask.H>

#include <stdexcept>
#include <utility>

#include "dispatch.h"
#include "display.h"
#include "keys.h"
#include "look.h"
#include "rtl/program.h"

namespace forms {

TApplication* Application = nullptr;

TApplication::TApplication() : title_(rtl::ProgramName()) {
  if (Application) throw std::logic_error("the program already has an application");
  Application = this;
}

TApplication::~TApplication() {
  while (!forms_.empty()) {
    // The form is still in forms_ here, so its handler can use MainForm().
    Fire(forms_.back()->OnDestroy, forms_.back().get());
    forms_.pop_back();
  }
  Application = nullptr;
}

void TApplication::Initialize() {
  if (initialized_) return;
  OpenDisplay();
  WatchKeys();
  SetUpLook();
  fl_message_font(Face(TFont{}), Size(TFont{}));
  fl_message_hotspot(0);
  // Set last, so that if OpenDisplay throws, the next call tries again.
  initialized_ = true;
}

void TApplication::AddForm(std::unique_ptr<TForm> form) {
  TForm& created = *form;
  // Stored before OnCreate fires, so the first form's handler already finds it as MainForm().
  forms_.push_back(std::move(form));
  Fire(created.OnCreate, &created);
}

void TApplication::Run() {
  if (forms_.empty() || terminated_) return;
  MainForm()->Show();
  while (!terminated_) Fl::wait();
}

void TApplication::ProcessMessages() { Fl::check(); }

}  // namespace forms
