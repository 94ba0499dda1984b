// The application: its forms and its message loop.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "forms/form.h"

namespace forms {

// A descriptor that the message loop watches, and what it calls when the
// descriptor is readable. Destroying it ends the watch.
struct TDescriptorWatch {
  TDescriptorWatch(int descriptor, std::function<void()> onReadable);
  ~TDescriptorWatch();
  TDescriptorWatch(const TDescriptorWatch&) = delete;
  TDescriptorWatch& operator=(const TDescriptorWatch&) = delete;

  const int descriptor;
  const std::function<void()> onReadable;
};

// A handler that the message loop calls once in each pass (AfterEachPass).
// Destroying it ends that.
struct TPassHandler {
  explicit TPassHandler(std::function<void()> handler);
  ~TPassHandler();
  TPassHandler(const TPassHandler&) = delete;
  TPassHandler& operator=(const TPassHandler&) = delete;

  const std::function<void()> handler;
  std::uint64_t seen = 0;  // the loop's pass mark when it last ran
};

// One per program, made at the top of main and living until main returns:
//
//   int main() {
//     forms::TApplication application;
//     Application->Initialize();
//     Application->CreateForm(FormSetup);   // the first form is the main form
//     Application->CreateForm(FormOther);
//     Application->Run();
//   }
class TApplication {
 public:
  // Makes this the program's Application; a second one at the same time
  // throws std::logic_error.
  TApplication();
  // Destroys the forms, the newest first, each after its OnDestroy.
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // Connects to the window system (std::runtime_error if there is none, as
  // when X has no display) and sets up the fonts, colours and dialogs.
  // CreateForm does it if the program has not; a second call does nothing.
  void Initialize();

  // Builds a form of class Form, points `reference` at it, then runs its
  // OnCreate, so that the handler can reach the form through `reference`.
  // The first form created is the main form. The application owns the form.
  template <class Form>
  void CreateForm(Form*& reference);

  // Shows the main form and handles messages until the main form is closed.
  // Returns at once when there is no form or the main form is closed already.
  void Run();

  // Handles every pending message and returns as soon as none is left; never
  // waits for one.
  void ProcessMessages();

  // From now on the message loop (Run, ProcessMessages, a modal box) calls
  // onReadable whenever descriptor is readable, as it handles a message: so
  // windows of another connection (a library's own) are served by this
  // loop too. onReadable must read what is waiting, or it is called again
  // at once. A second watch of the same descriptor replaces the first.
  void WatchDescriptor(int descriptor, std::function<void()> onReadable);
  // Ends the watch of descriptor, if any.
  void UnwatchDescriptor(int descriptor);

  // From now on the message loop (Run, ProcessMessages, a modal box) calls
  // handler once in each pass, after it has handled the messages that woke
  // it and before it waits again: for a library with windows of its own
  // whose messages this loop dispatches (they share the thread's message
  // queue) but no descriptor to watch; the handler handles what those
  // messages left the library. An idle loop still sleeps in its wait: the
  // handler runs again only after a pass that handled something for the
  // program (a message, an event, a timeout; on Windows not the system's
  // own timers, which run while the pointer rests on a window); the first
  // pass always runs it.
  void AfterEachPass(std::function<void()> handler);

  TForm* MainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }
  bool Terminated() const { return terminated_; }

  // The title of message boxes and the default window class: the program's
  // file name.
  const std::string& Title() const { return title_; }

 private:
  friend class TForm;

  void AddForm(std::unique_ptr<TForm> form);
  void Terminate() { terminated_ = true; }

  std::vector<std::unique_ptr<TForm>> forms_;  // in creation order
  std::vector<std::unique_ptr<TDescriptorWatch>> watches_;
  std::vector<std::unique_ptr<TPassHandler>> passes_;
  std::string title_;
  bool initialized_ = false;
  bool terminated_ = false;
};

// The program's application while one exists, otherwise null.
extern TApplication* Application;

template <class Form>
void TApplication::CreateForm(Form*& reference) {
  static_assert(std::is_base_of_v<TForm, Form>, "CreateForm builds forms");
  Initialize();
  auto form = std::make_unique<Form>();
  reference = form.get();
  AddForm(std::move(form));
}

}  // namespace forms
