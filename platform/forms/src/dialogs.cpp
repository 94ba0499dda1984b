#include "forms/dialogs.h"

#include <FL/fl_ask.H>

#include "dispatch.h"
#include "forms/application.h"
#include "rtl/program.h"

namespace forms {
namespace {

using Box = void (*)(const char* format, ...);

void ShowBox(Box box, const std::string& text) {
  fl_message_title(Application ? Application->Title().c_str() : rtl::ProgramName().c_str());
  fl_close = "OK";
  // The text goes in as an argument, never as the format: a '%' in it is text.
  box("%s", text.c_str());
}

}  // namespace

void ShowMessage(const std::string& text) { ShowBox(fl_message, text); }

void ShowErrorBox(const std::string& text) { ShowBox(fl_alert, text); }

}  // namespace forms
