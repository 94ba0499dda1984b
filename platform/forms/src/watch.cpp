// What the message loop serves beside its own windows: descriptors it
// watches, and handlers it calls in each pass.
#include <FL/Fl.H>

#include <algorithm>

#include "forms/application.h"
#include "passes.h"

namespace forms {
namespace {

void Readable(FL_SOCKET, void* data) {
  // A copy: the handler may end its own watch.
  const std::function<void()> handler = static_cast<TDescriptorWatch*>(data)->onReadable;
  handler();
}

void Pass(void* data) {
  auto* pass = static_cast<TPassHandler*>(data);
  if (PassSince(pass->seen)) pass->handler();
}

}  // namespace

TDescriptorWatch::TDescriptorWatch(int descriptor, std::function<void()> onReadable)
    : descriptor(descriptor), onReadable(std::move(onReadable)) {
  Fl::add_fd(descriptor, FL_READ, Readable, this);
}

TDescriptorWatch::~TDescriptorWatch() { Fl::remove_fd(descriptor, FL_READ); }

void TApplication::WatchDescriptor(int descriptor, std::function<void()> onReadable) {
  UnwatchDescriptor(descriptor);
  watches_.push_back(std::make_unique<TDescriptorWatch>(descriptor, std::move(onReadable)));
}

void TApplication::UnwatchDescriptor(int descriptor) {
  std::erase_if(watches_, [descriptor](const std::unique_ptr<TDescriptorWatch>& watch) {
    return watch->descriptor == descriptor;
  });
}

// FLTK runs its checks at the start of each wait, before it sleeps: after
// the messages of the pass before.
TPassHandler::TPassHandler(std::function<void()> handler) : handler(std::move(handler)) {
  WatchPasses();
  Fl::add_check(Pass, this);
}

TPassHandler::~TPassHandler() { Fl::remove_check(Pass, this); }

void TApplication::AfterEachPass(std::function<void()> handler) {
  passes_.push_back(std::make_unique<TPassHandler>(std::move(handler)));
}

}  // namespace forms
