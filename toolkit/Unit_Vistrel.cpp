/*
 * Routes plain functions to a dynamically loaded library through one table of typed function
 * pointers. A single list of names is expanded into the table's members, the compile-time
 * signature checks and the rows that pair an ordinal with its slot, so these cannot drift apart.
 * During static initialization VistrelBind opens the library, fills a temporary table row by row
 * and copies it into the shared one once complete. The functions at the end then call through that
 * shared table without checking it, so binding has to come first.
 */
#include "Unit_Vistrel.h"

#include <cstdlib>
#include <memory>
#include <type_traits>

#include "VistrelLibrary.h"
#include "rtl/program.h"
#include "vtr.h"

namespace {

// What vtr.h says of each call: its ordinal, its name and its type (unused
// for the calls the program does not bind).
namespace api {
// decltype does not evaluate its operand, so naming the vtr_ functions here takes their types
// without making the program link against them.
#define VISTREL_CALL(number, Name, function, every_frame)          \
  struct Name {                                                    \
    [[maybe_unused]] static constexpr int32_t ordinal = number;    \
    [[maybe_unused]] static constexpr const char* name = #Name;    \
    using Type = decltype(&::vtr_##function);                      \
  };
VTR_CALLS(VISTREL_CALL)
#undef VISTREL_CALL
}  // namespace api

// The operations the program binds, by their names in VTR_CALLS.
#define VISTREL_OPERATIONS(X)                                                         \
  X(ConsoleCreate) X(ConsoleDestroy) X(ConsoleOption) X(ConsoleMode)                  \
  X(ConsoleOpenFormat) X(ConsoleOpenMode) X(ConsoleClose) X(ConsoleUpdate)            \
  X(ConsoleKey) X(ConsoleWidth) X(ConsoleHeight) X(EventFd) X(HandleEvents)           \
  X(ErrorReport) X(SetErrorHandler)                                                   \
  X(FormatCreateDirect) X(FormatDestroy) X(FormatBits) X(ModeValid) X(ModeWidth)      \
  X(ModeHeight) X(ModeFormat) X(SurfaceCreate) X(SurfaceDestroy) X(SurfaceCopy)       \
  X(SurfaceLock) X(SurfaceUnlock) X(SurfaceWidth) X(SurfaceHeight)

// The bound operations, each of the type vtr.h declares it with.
struct Operations {
#define VISTREL_MEMBER(Name) api::Name::Type Name = nullptr;
  VISTREL_OPERATIONS(VISTREL_MEMBER)
#undef VISTREL_MEMBER
};

// Unit_Vistrel.h declares each operation as vtr.h does, in the program's
// names; SurfaceLock alone gives the program's 32-bit pixels their type.
template <class Program, class Toolkit>
constexpr bool kSameType = std::is_same_v<Program, Toolkit>;
// Both sides share the pack A, so only the return type may differ: a changed parameter still fails
// the assertion below.
template <class... A>
constexpr bool kSameType<uint32_t* (*)(A...), void* (*)(A...)> = true;
#define VISTREL_SAME_TYPE(Name)                                  \
  static_assert(kSameType<decltype(&::Name), api::Name::Type>,   \
                #Name " in Unit_Vistrel.h differs from vtr.h");
VISTREL_OPERATIONS(VISTREL_SAME_TYPE)
#undef VISTREL_SAME_TYPE

Operations bound{};

// Stores a looked-up address into one member, as that member's type.
template <auto Member>
void store(Operations& operations, void* function) {
  using Function = std::remove_reference_t<decltype(operations.*Member)>;
  // The cast must restore the exact type, since calls later go through this pointer; taking it
  // from the member keeps the two in step.
  operations.*Member = reinterpret_cast<Function>(function);
}

// One row per bound operation. Its store function hides the member's type, so a single loop can
// fill members of different types.
struct Ordinal {
  int32_t number;
  const char* name;
  void (*store)(Operations&, void*);
};

const Ordinal kOrdinals[] = {
#define VISTREL_ORDINAL(Name) {api::Name::ordinal, api::Name::name, store<&Operations::Name>},
    VISTREL_OPERATIONS(VISTREL_ORDINAL)
#undef VISTREL_ORDINAL
};

// Lets unique_ptr close the library on an early return.
struct CloseLibrary {
  void operator()(vistrel::Library library) const { vistrel::Close(library); }
};

// Binds once, before main: the program cannot run without the toolkit.
const bool kBound = [] {
  std::string error;
  // kLibraryFile is initialized from a literal, a constant, so it is ready here although it is
  // defined in another source file.
  if (!VistrelBind(vistrel::kLibraryFile, error)) {
    rtl::ReportFatalError(error);
    std::exit(EXIT_FAILURE);
  }
  return true;
}();

}  // namespace

bool VistrelBind(const char* library, std::string& error) {
  // Open has already filled error when it returns null.
  std::unique_ptr<void, CloseLibrary> handle(vistrel::Open(library, error));
  if (!handle) return false;
  // Filled apart from bound, so if, say, the tenth lookup fails, the nine addresses already stored
  // are dropped and the previous binding stays whole.
  Operations operations{};
  for (const Ordinal& o : kOrdinals) {
    void* function = vistrel::Ordinal(handle.get(), o.number);
    if (!function) {
      error = std::string("the pixel toolkit ") + library + " has no ordinal " +
              std::to_string(o.number) + " (" + o.name + ")";
      return false;
    }
    o.store(operations, function);
  }
  // A plain copy without a lock: binding again must not overlap calls from other threads.
  bound = operations;
  handle.release();  // the toolkit stays loaded for the program's life
  return true;
}

// From here on, arguments and results pass through unchanged. Until binding succeeds the pointers
// are null, so a static initializer in another source file must not call these.
uint32_t ConsoleCreate() { return bound.ConsoleCreate(); }
int32_t ConsoleDestroy(uint32_t c) { return bound.ConsoleDestroy(c); }
int32_t ConsoleOption(uint32_t c, const char* o) { return bound.ConsoleOption(c, o); }
uint32_t ConsoleMode(uint32_t c, int32_t i) { return bound.ConsoleMode(c, i); }
int32_t ConsoleOpenFormat(uint32_t c, const char* t, uint32_t f, int32_t flags) {
  return bound.ConsoleOpenFormat(c, t, f, flags);
}
int32_t ConsoleOpenMode(uint32_t c, const char* t, uint32_t m, int32_t flags) {
  return bound.ConsoleOpenMode(c, t, m, flags);
}
int32_t ConsoleClose(uint32_t c) { return bound.ConsoleClose(c); }
int32_t ConsoleUpdate(uint32_t c) { return bound.ConsoleUpdate(c); }
int32_t ConsoleKey(uint32_t c) { return bound.ConsoleKey(c); }
int32_t ConsoleWidth(uint32_t c) { return bound.ConsoleWidth(c); }
int32_t ConsoleHeight(uint32_t c) { return bound.ConsoleHeight(c); }
int32_t EventFd() { return bound.EventFd(); }
int32_t HandleEvents() { return bound.HandleEvents(); }
void ErrorReport(uint32_t e) { bound.ErrorReport(e); }
void SetErrorHandler(TErrorHandler h) { bound.SetErrorHandler(h); }
uint32_t FormatCreateDirect(int32_t bits, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  return bound.FormatCreateDirect(bits, r, g, b, a);
}
int32_t FormatDestroy(uint32_t f) { return bound.FormatDestroy(f); }
int32_t FormatBits(uint32_t f) { return bound.FormatBits(f); }
int32_t ModeValid(uint32_t m) { return bound.ModeValid(m); }
int32_t ModeWidth(uint32_t m) { return bound.ModeWidth(m); }
int32_t ModeHeight(uint32_t m) { return bound.ModeHeight(m); }
uint32_t ModeFormat(uint32_t m) { return bound.ModeFormat(m); }
uint32_t SurfaceCreate(int32_t w, int32_t h, uint32_t f) { return bound.SurfaceCreate(w, h, f); }
int32_t SurfaceDestroy(uint32_t s) { return bound.SurfaceDestroy(s); }
int32_t SurfaceCopy(uint32_t s, uint32_t c) { return bound.SurfaceCopy(s, c); }
// The one result that needs a cast, from void* to 32-bit pixels; a null result stays null.
uint32_t* SurfaceLock(uint32_t s) { return static_cast<uint32_t*>(bound.SurfaceLock(s)); }
int32_t SurfaceUnlock(uint32_t s) { return bound.SurfaceUnlock(s); }
int32_t SurfaceWidth(uint32_t s) { return bound.SurfaceWidth(s); }
int32_t SurfaceHeight(uint32_t s) { return bound.SurfaceHeight(s); }
