// The setup window, used as a user uses it: the real VTRSetupTest on the
// headless memory display, driven by xdotool clicks and keys, closed through
// the window manager (wmctrl); what reached the toolkit is read from its log
// (VTR_LOG), what the window shows from screenshots (ImageMagick import).
// Two cases run the forms in this process instead: the exact text of the
// mode lines, and a Start that arrives while a run is ending.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <FL/Fl.H>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "UnitFormMain.h"
#include "UnitFormVTRSetup.h"
#include "Unit_Vistrel.h"
#include "forms/forms.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

// Sanitizer builds run several times slower.
constexpr auto kPatience = 20s;

struct Point {
  int x, y;
};
struct Box {
  int left, top, width, height;
};

// Places in the setup window's client area (489 x 555), from its layout:
// Panel3 starts at 49 and holds PageControl1 at 8, 8; the pages lie below a
// 21-pixel tab row inside a 2-pixel frame, so a page's 0, 0 is at 10, 80.
// Lists have a 2-pixel frame and lines as high as their font plus two: 15
// for the modes' 13-pixel font, 13 for the options' 11-pixel font; the tick
// boxes lie in the first 15 columns of the option lines.
namespace layout {
constexpr Point kOptionsTab{135, 68};
constexpr Point kStart{45, 533};
constexpr Point kExit{125, 533};
constexpr Point kModeListBlank{318, 404};  // inside the mode list, below its lines
constexpr Box kEditDefaultWidth{202, 120, 41, 21};
constexpr Box kEditDefaultHeight{298, 120, 41, 21};
constexpr Box kEditDefaultBits{394, 120, 33, 21};
constexpr Box kEditFrequency{202, 168, 41, 21};
constexpr Box kValueEdits[] = {kEditDefaultWidth, kEditDefaultHeight, kEditDefaultBits,
                               kEditFrequency};
constexpr int kDefaultWidthOption = 3;

Point ModeLine(int index) { return {120, 106 + 15 * index + 7}; }
Point OptionBox(int index) { return {27, 106 + 13 * index + 6}; }
Point OptionText(int index) { return {80, 106 + 13 * index + 6}; }
// The inside of an option's tick box, where the tick is drawn.
Box OptionTick(int index) { return {24, 106 + 13 * index + 3, 7, 7}; }
Point EditText(const Box& edit) { return {edit.left + 10, edit.top + 10}; }
// Right of any text the edit holds.
Point EditBlank(const Box& edit) { return {edit.left + edit.width - 6, edit.top + 10}; }
}  // namespace layout

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kButtonFace = 0xD4D0C8;

bool Eventually(const std::function<bool()>& test, std::chrono::milliseconds timeout = kPatience) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!test()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// Runs a shell command and gives its standard output.
std::string Output(const std::string& command) {
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("cannot run " + command);
  std::string output;
  char buffer[65536];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  pclose(pipe);
  return output;
}

void Shell(const std::string& command) {
  if (std::system(command.c_str()) != 0) ADD_FAILURE() << "failed: " << command;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

Lines SplitLines(const std::string& text) {
  Lines lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A screenshot of one window, as 0xRRGGBB pixels.
struct Image {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;

  std::uint32_t At(Point p) const { return pixels.at(p.y * width + p.x); }
  // Pixels in the box darker than half grey.
  int DarkIn(const Box& box) const {
    int dark = 0;
    for (int y = box.top; y < box.top + box.height; ++y) {
      for (int x = box.left; x < box.left + box.width; ++x) {
        const std::uint32_t p = At({x, y});
        if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 128) ++dark;
      }
    }
    return dark;
  }
};

Image Screenshot(const std::string& window) {
  const std::string ppm = Output("import -window " + window + " -depth 8 ppm:-");
  std::istringstream in(ppm);
  std::string magic;
  int max = 0;
  Image image;
  in >> magic >> image.width >> image.height >> max;
  in.get();
  if (magic != "P6" || max != 255) throw std::runtime_error("no screenshot of " + window);
  const size_t start = static_cast<size_t>(in.tellg());
  image.pixels.resize(static_cast<size_t>(image.width) * image.height);
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    const auto byte = [&](size_t k) { return static_cast<std::uint8_t>(ppm.at(start + 3 * i + k)); };
    image.pixels[i] = byte(0) << 16 | byte(1) << 8 | byte(2);
  }
  return image;
}

// The log's lines that name a call, e.g. every "ConsoleOption(" line.
Lines Calls(const Lines& log, const std::string& call) {
  Lines found;
  for (const std::string& line : log) {
    if (line.rfind(call + "(", 0) == 0) found.push_back(line);
  }
  return found;
}

// The handle a logged call returned: "ConsoleCreate() = 0x10000001" gives
// "0x10000001".
std::string Result(const std::string& line) { return line.substr(line.rfind(" = ") + 3); }

// One run of the real program, with its own toolkit log.
class Program {
 public:
  // extra: environment entries ("NAME=value") on top of the memory display
  // and the log.
  explicit Program(const Lines& extra = {}) {
    char log_path[] = "/tmp/setup_test_log_XXXXXX";
    char err_path[] = "/tmp/setup_test_err_XXXXXX";
    close(mkstemp(log_path));
    close(mkstemp(err_path));
    log_path_ = log_path;
    err_path_ = err_path;

    Lines environment;
    for (char** entry = environ; *entry; ++entry) {
      const std::string text = *entry;
      if (text.rfind("VTR_", 0) != 0) environment.push_back(text);
    }
    // The extra entries come first, so that they win over the defaults.
    environment.insert(environment.end(), extra.begin(), extra.end());
    environment.push_back("VTR_DISPLAY=memory");
    environment.push_back("VTR_LOG=" + log_path_);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, err_path, O_WRONLY | O_TRUNC, 0);
    char program[] = VTRSETUPTEST;
    char* argv[] = {program, nullptr};
    const int failed = posix_spawn(&pid_, program, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed) throw std::runtime_error("cannot start " + std::string(program));
  }

  ~Program() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    std::remove(log_path_.c_str());
    std::remove(err_path_.c_str());
  }

  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // The visible window of that title, "" when there is none. The forms
  // make a new X window each time a form is shown again.
  std::string Window(const std::string& title) const {
    const std::string found = Output("xdotool search --all --onlyvisible --pid " +
                                     std::to_string(pid_) + " --name '^" + title + "$'");
    return found.substr(0, found.find('\n'));
  }
  std::string WaitForWindow(const std::string& title) const {
    std::string window;
    Eventually([&] { return !(window = Window(title)).empty(); });
    return window;
  }
  std::string Setup() const { return WaitForWindow("FormVTRSetup"); }

  void Click(Point p) const {
    Shell("xdotool mousemove --window " + Setup() + " " + std::to_string(p.x) + " " +
          std::to_string(p.y) + " click 1");
  }
  // Keys go to the window that has the focus, as the user's do.
  void Keys(const std::string& keys) const { Shell("xdotool key " + keys); }
  void Type(const std::string& text) const { Shell("xdotool type '" + text + "'"); }
  void CloseBox(const std::string& window) const { Shell("wmctrl -i -c " + window); }
  // Presses Return in a message box, which takes its OK button.
  void Dismiss(const std::string& box) const {
    Shell("xdotool windowactivate --sync " + box + " key Return");
  }

  Lines Log() const { return SplitLines(ReadFile(log_path_)); }
  std::string Errors() const { return ReadFile(err_path_); }

  // Waits until the log has a line that matches.
  bool WaitForLog(const std::string& pattern) const {
    const std::regex line(pattern);
    return Eventually([&] {
      for (const std::string& logged : Log()) {
        if (std::regex_match(logged, line)) return true;
      }
      return false;
    });
  }

  // Starts a run, waits for the animation window, then closes it with its
  // close box; returns once the setup window is back.
  void StartAndEndRun() const {
    Click(layout::kStart);
    const std::string animation = WaitForWindow("Corvane Vistrel Tester");
    ASSERT_FALSE(animation.empty()) << Errors();
    CloseBox(animation);
    ASSERT_FALSE(Setup().empty()) << Errors();
  }

  // Ticks "default width" on the options page, waits until it has been sent
  // with its edit's text, then empties the edit.
  void TickDefaultWidthAndEmptyItsEdit() const {
    Click(layout::kOptionsTab);
    Click(layout::OptionBox(layout::kDefaultWidthOption));
    ASSERT_TRUE(WaitForLog(".*\"default width 320\"\\) = 1"));
    Click(layout::EditText(layout::kEditDefaultWidth));
    Keys("ctrl+a BackSpace");
  }

  // The program's exit status once it has ended, -1 if it did not end in
  // time or died of a signal.
  int WaitForExit() {
    int status = 0;
    const bool ended = Eventually([&] { return waitpid(pid_, &status, WNOHANG) == pid_; });
    if (!ended) return -1;
    // The next test on the display starts once the window manager has let
    // go of this program's windows.
    const std::string pid = " " + std::to_string(pid_) + " ";
    Eventually([&] { return Output("wmctrl -l -p").find(pid) == std::string::npos; });
    pid_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  void ExitWithStatusZero() {
    Click(layout::kExit);
    EXPECT_EQ(WaitForExit(), 0) << Errors();
  }

 private:
  pid_t pid_ = 0;
  std::string log_path_;
  std::string err_path_;
};

class SetupWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
  }
};

TEST_F(SetupWindow, AfterStartTheConsoleIsCreatedClosedAndNothingIsSent) {
  Program program;
  const std::string setup = program.Setup();
  ASSERT_FALSE(setup.empty()) << program.Errors();
  const Lines log = program.Log();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0].rfind("SetErrorHandler(", 0), 0u) << log[0];
  ASSERT_EQ(log[1].rfind("ConsoleCreate() = 0x1", 0), 0u) << log[1];
  const std::string console = Result(log[1]);

  // Then the modes, each asked in reading order, up to the first invalid one.
  size_t line = 2;
  int modes = 0;
  for (;; ++modes) {
    ASSERT_LT(line + 1, log.size());
    const std::string asked = "ConsoleMode(" + console + ", " + std::to_string(modes) + ") = ";
    ASSERT_EQ(log[line].rfind(asked, 0), 0u) << log[line];
    const std::string mode = Result(log[line]);
    if (log[line + 1] == "ModeValid(" + mode + ") = 0") break;
    ASSERT_LT(line + 5, log.size());
    EXPECT_EQ(log[line + 1], "ModeValid(" + mode + ") = 1");
    EXPECT_EQ(log[line + 2].rfind("ModeWidth(" + mode + ") = ", 0), 0u) << log[line + 2];
    EXPECT_EQ(log[line + 3].rfind("ModeHeight(" + mode + ") = ", 0), 0u) << log[line + 3];
    EXPECT_EQ(log[line + 4].rfind("ModeFormat(" + mode + ") = ", 0), 0u) << log[line + 4];
    EXPECT_EQ(log[line + 5].rfind("FormatBits(" + Result(log[line + 4]) + ") = ", 0), 0u)
        << log[line + 5];
    line += 6;
  }
  EXPECT_EQ(modes, 19) << "the display's one mode and the 18 classic ones";
  // Last, the program's message loop takes in the console's event source.
  ASSERT_LT(line + 2, log.size());
  EXPECT_EQ(log[line + 2].rfind("EventFd() = ", 0), 0u) << log[line + 2];
  EXPECT_EQ(line + 3, log.size()) << "nothing else is called; the last line: " << log.back();

  // The first page is in front: the mode list, whose white reaches where the
  // options page shows the button face.
  EXPECT_TRUE(Eventually([&] { return Screenshot(setup).At(layout::kModeListBlank) == kWhite; }));
  program.Click(layout::kOptionsTab);
  ASSERT_TRUE(Eventually([&] {
    return Screenshot(program.Setup()).At(layout::kModeListBlank) == kButtonFace;
  }));
  const Image options = Screenshot(program.Setup());
  for (const Box& edit : layout::kValueEdits) {
    EXPECT_NE(options.At(layout::EditBlank(edit)), kWhite) << "a disabled edit is greyed";
  }
  EXPECT_EQ(options.DarkIn(layout::OptionTick(0)), 0);
  EXPECT_GT(options.DarkIn(layout::OptionTick(1)), 5) << "\"windowed output\" is ticked";
  EXPECT_EQ(options.DarkIn(layout::OptionTick(2)), 0);
  EXPECT_EQ(program.Log(), log) << "looking at the options sends nothing";
  program.ExitWithStatusZero();
}

// The text each line of the option list sends, its edit's design text
// after a value option.
Lines SentOptionTexts() {
  const TFormVTRSetup form;
  Lines texts;
  for (int index = 0; index < form.CheckListBoxConsoleOptions->Items.Count(); ++index)
    texts.push_back(form.OptionText(index));
  return texts;
}

// Every line of the option list, as it is sent, is a text the toolkit takes.
// Needs no display: the form is only built, never shown.
TEST(SetupOptions, TheToolkitTakesEveryTextOfTheOptionList) {
  setenv("VTR_DISPLAY", "memory", 1);
  // "enable logging" logs to VTR_LOG: a file of this test's own.
  char log_path[] = "/tmp/setup_test_options_log_XXXXXX";
  close(mkstemp(log_path));
  setenv("VTR_LOG", log_path, 1);
  const Lines texts = SentOptionTexts();
  ASSERT_EQ(texts.size(), 29u);
  const std::uint32_t console = ConsoleCreate();
  ASSERT_NE(console, 0u);
  for (const std::string& text : texts) EXPECT_EQ(ConsoleOption(console, text.c_str()), 1) << text;
  ConsoleDestroy(console);
  std::remove(log_path);
}

// Each line of the option list, ticked by the user, sends its text at once
// (a value option's with its edit's design text), and the toolkit takes it.
TEST_F(SetupWindow, TickingAnOptionSendsItAtOnce) {
  Lines texts = SentOptionTexts();
  // The last one turns the log off, and its own line with it.
  ASSERT_EQ(texts.back(), "disable logging");
  texts.pop_back();
  Program program;
  program.Click(layout::kOptionsTab);
  int index = 0;
  for (const std::string& sent : texts) {
    // "windowed output" is ticked already: the first click unticks it.
    if (index == 1) program.Click(layout::OptionBox(index));
    program.Click(layout::OptionBox(index));
    EXPECT_TRUE(program.WaitForLog("ConsoleOption\\(0x\\w+, \"" + sent + "\"\\) = 1")) << sent;
    ++index;
  }
  Lines sent = Calls(program.Log(), "ConsoleOption");
  ASSERT_EQ(sent.size(), texts.size());
  for (size_t i = 0; i < sent.size(); ++i) {
    EXPECT_NE(sent[i].find("\"" + texts[i] + "\""), std::string::npos) << sent[i];
  }
  // The last one turns the log off, and its own line with it: the toolkit
  // takes it if no error comes, which would show on stderr and in a box.
  program.Click(layout::OptionBox(index));
  EXPECT_TRUE(Eventually([&] {
    return Screenshot(program.Setup()).DarkIn(layout::OptionTick(index)) > 5;
  }));
  EXPECT_EQ(program.Errors(), "");
  EXPECT_EQ(program.Window("VTRSetupTest"), "");
  program.ExitWithStatusZero();
}

// A value option's edit is enabled exactly while the user has the option
// ticked, by a click in its box or by Space on its selected line: the
// selected line is the one toggled. Ticking sends the option, unticking
// sends nothing.
struct ToggleCase {
  const char* name;
  int option;
  Box edit;
  const char* sent;
  bool by_space;  // the line selected by a click on its text, then Space
};

void PrintTo(const ToggleCase& c, std::ostream* out) { *out << c.name; }

const ToggleCase kToggleCases[] = {
    {"DefaultWidthByItsBox", 3, layout::kEditDefaultWidth, "default width 320", false},
    {"DefaultHeightBySpace", 4, layout::kEditDefaultHeight, "default height 200", true},
    {"FrequencyByItsBox", 22, layout::kEditFrequency, "frequency 10", false},
};

class ValueOption : public SetupWindow, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(ValueOption, ItsEditIsEnabledWhileTheUserHasItTicked) {
  const ToggleCase& c = GetParam();
  Program program;
  program.Click(layout::kOptionsTab);
  const auto toggle = [&] {
    if (c.by_space) {
      program.Keys("space");
    } else {
      program.Click(layout::OptionBox(c.option));
    }
  };
  const auto edit_enabled = [&](bool enabled) {
    return Eventually([&] {
      return (Screenshot(program.Setup()).At(layout::EditBlank(c.edit)) == kWhite) == enabled;
    });
  };
  if (c.by_space) program.Click(layout::OptionText(c.option));

  toggle();
  EXPECT_TRUE(program.WaitForLog("ConsoleOption\\(0x\\w+, \"" + std::string(c.sent) + "\"\\) = 1"));
  EXPECT_TRUE(edit_enabled(true));

  const Lines ticked = program.Log();
  toggle();
  EXPECT_TRUE(edit_enabled(false));
  EXPECT_EQ(program.Log(), ticked) << "unticking sends nothing";
  EXPECT_EQ(Calls(ticked, "ConsoleOption").size(), 1u) << "selecting a line sends nothing";
  program.ExitWithStatusZero();
}

INSTANTIATE_TEST_SUITE_P(SetupWindow, ValueOption, ::testing::ValuesIn(kToggleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// At Start every ticked option goes again, in list order, with the edits'
// texts as they are then; each Start makes a new format and surface of the
// console's size and releases the last ones, and the end releases its own.
TEST_F(SetupWindow, StartSendsTheTickedOptionsWithTheEditsCurrentTexts) {
  Program program;
  ASSERT_NO_FATAL_FAILURE(program.TickDefaultWidthAndEmptyItsEdit());
  program.Type("10245");  // one digit more than the edit takes
  program.StartAndEndRun();
  program.StartAndEndRun();
  program.ExitWithStatusZero();

  // The calls that make, configure, open and release things, in order.
  const char* const kLifecycle[] = {"ConsoleOption(", "FormatCreateDirect(", "FormatDestroy(",
                                    "ConsoleOpen",    "ConsoleWidth(",       "ConsoleHeight(",
                                    "SurfaceCreate(", "SurfaceDestroy(",     "ConsoleDestroy(",
                                    "error"};
  const Lines log = program.Log();
  Lines calls;
  for (const std::string& line : log) {
    for (const char* call : kLifecycle) {
      if (line.rfind(call, 0) == 0) calls.push_back(line);
    }
  }
  ASSERT_EQ(calls.size(), 20u) << ::testing::PrintToString(calls);
  const std::string console = Result(log.at(1));
  const std::string format1 = Result(calls[1]), surface1 = Result(calls[7]);
  const std::string format2 = Result(calls[10]), surface2 = Result(calls[16]);
  // One Start: its format, the ticked options, the open, the surface.
  const auto start = [&](const std::string& format, const std::string& surface) {
    return Lines{
        "FormatCreateDirect(32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0x00000000) = " + format,
        "ConsoleOption(" + console + ", \"windowed output\") = 1",
        "ConsoleOption(" + console + ", \"default width 1024\") = 1",
        "ConsoleOpenFormat(" + console + ", \"Corvane example\", " + format + ", 0) = 1",
        "ConsoleWidth(" + console + ") = 1024",
        "ConsoleHeight(" + console + ") = 200",
        "SurfaceCreate(1024, 200, " + format + ") = " + surface,
    };
  };
  const Lines releases1 = {"SurfaceDestroy(" + surface1 + ") = 1",
                           "FormatDestroy(" + format1 + ") = 1"};
  const Lines end = {"ConsoleDestroy(" + console + ") = 1", "SurfaceDestroy(" + surface2 + ") = 1",
                     "FormatDestroy(" + format2 + ") = 1"};
  Lines expected = {"ConsoleOption(" + console + ", \"default width 320\") = 1"};
  for (const Lines& part : {start(format1, surface1), releases1, start(format2, surface2), end}) {
    expected.insert(expected.end(), part.begin(), part.end());
  }
  EXPECT_EQ(calls, expected);
}

// An emptied edit sends the option and one space; the toolkit refuses it and
// its error reaches the handler, whose box waits for the user; then Start
// goes on.
TEST_F(SetupWindow, AnEmptyEditsErrorReachesTheHandlerAndTheProgramGoesOn) {
  Program program;
  ASSERT_NO_FATAL_FAILURE(program.TickDefaultWidthAndEmptyItsEdit());
  program.Click(layout::kStart);

  const std::string box = program.WaitForWindow("VTRSetupTest");
  ASSERT_FALSE(box.empty()) << "the handler's message box";
  // While the box waits, the failing call has not returned yet: the log ends
  // with its error, the toolkit's report and the handler's ErrorReport.
  const Lines log = program.Log();
  ASSERT_GE(log.size(), 3u);
  const std::string error = "ConsoleOption: \"default width \": ";
  EXPECT_EQ(log.end()[-3].rfind("error: " + error, 0), 0u) << log.end()[-3];
  EXPECT_EQ(log.end()[-2].rfind("report: " + error, 0), 0u) << log.end()[-2];
  EXPECT_EQ(log.end()[-1].rfind("ErrorReport(0x5", 0), 0u) << log.end()[-1];
  EXPECT_NE(program.Errors().find(error), std::string::npos) << program.Errors();

  program.Dismiss(box);
  const std::string animation = program.WaitForWindow("Corvane Vistrel Tester");
  ASSERT_FALSE(animation.empty());
  EXPECT_TRUE(program.WaitForLog("ConsoleOpenFormat\\(.*\\) = 1"));
  const Lines sent = Calls(program.Log(), "ConsoleOption");
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[2].substr(sent[2].find(", ")), ", \"default width \") = 0");
  program.CloseBox(animation);
  ASSERT_FALSE(program.Setup().empty());
  program.ExitWithStatusZero();
}

// A Start whose console cannot open (a full screen larger than every mode
// of the real display) used to run the balls without a console: every call
// of every frame reported its own error, two boxes each. Now the failed open
// is reported once, the toolkit's box then the handler's, and no run starts:
// the setup window stays and Exit ends the program.
TEST_F(SetupWindow, AStartWhoseConsoleCannotOpenRunsNothingAndReportsOnce) {
  constexpr int kFullscreenOutput = 2;
  Program program({"VTR_DISPLAY=sdl2"});
  program.Click(layout::kOptionsTab);
  program.Click(layout::OptionBox(kFullscreenOutput));
  program.Click(layout::OptionBox(layout::kDefaultWidthOption));
  ASSERT_TRUE(program.WaitForLog(".*\"default width 320\"\\) = 1"));
  program.Click(layout::EditText(layout::kEditDefaultWidth));
  program.Keys("ctrl+a BackSpace");
  program.Type("4000");
  program.Click(layout::kStart);

  // The toolkit's own box comes from a process of its own, and xdotool does
  // not match its name: found by title in the window tree.
  std::string toolkit_box;
  ASSERT_TRUE(Eventually([&] {
    toolkit_box = Output("xwininfo -root -tree | awk '/\"vtr error\"/ { print $1 }'");
    return !toolkit_box.empty();
  })) << program.Errors();
  program.Dismiss(toolkit_box.substr(0, toolkit_box.find('\n')));
  const std::string box = program.WaitForWindow("VTRSetupTest");
  ASSERT_FALSE(box.empty()) << "the handler's message box";
  program.Dismiss(box);
  program.ExitWithStatusZero();

  const Lines log = program.Log();
  const Lines opened = Calls(log, "ConsoleOpenFormat");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(Result(opened[0]), "0");
  EXPECT_EQ(Calls(log, "ErrorReport").size(), 1u);
  EXPECT_TRUE(Calls(log, "SurfaceCreate").empty());
  EXPECT_TRUE(Calls(log, "ConsoleUpdate").empty());
}

// A console that the toolkit could not create is 0: the user hears of it
// through the handler's box, the window comes up all the same, and nothing
// is sent to console 0.
TEST_F(SetupWindow, WithoutAConsoleATickSendsNothing) {
  Program program({"VTR_MEMORY_MODES=bad"});  // the memory display cannot start
  // ConsoleCreate fails, and so does asking console 0 for its first mode.
  for (size_t reports = 1; reports <= 2; ++reports) {
    const std::string box = program.WaitForWindow("VTRSetupTest");
    ASSERT_FALSE(box.empty()) << program.Errors();
    ASSERT_TRUE(Eventually([&] { return Calls(program.Log(), "ErrorReport").size() == reports; }));
    program.Dismiss(box);
  }
  ASSERT_FALSE(program.Setup().empty()) << program.Errors();
  program.Click(layout::kOptionsTab);
  program.Click(layout::OptionBox(layout::kDefaultWidthOption));
  const Point blank = layout::EditBlank(layout::kEditDefaultWidth);
  EXPECT_TRUE(Eventually([&] { return Screenshot(program.Setup()).At(blank) == kWhite; }));
  // The tick has been handled, its edit is on: an option sent to console 0
  // would have logged its error by now (and its box would hold up Exit).
  for (const std::string& line : program.Log())
    ASSERT_EQ(line.find("ConsoleOption"), std::string::npos) << line;
  program.ExitWithStatusZero();

  const Lines log = program.Log();
  EXPECT_EQ(Calls(log, "ConsoleCreate"), Lines{"ConsoleCreate() = 0x00000000"});
  EXPECT_TRUE(Calls(log, "ConsoleOption").empty());
  EXPECT_TRUE(Calls(log, "ConsoleDestroy").empty());
}

// What Start opens: the selected mode, or the program's format when no mode
// is selected; the surface takes the console's size in the program's format.
struct OpenCase {
  const char* name;
  const char* modes;  // VTR_MEMORY_MODES
  int click_line;     // the mode line clicked before Start, -1 for none
  int opened_mode;    // the mode expected to open, -1 for the format
  int width, height;
};

void PrintTo(const OpenCase& c, std::ostream* out) { *out << c.name; }

const OpenCase kOpenCases[] = {
    {"NoModeSelectedOpensWithTheFormat", "1280x1024x32", -1, -1, 320, 200},
    {"ASelectedModeOpensThatMode", "640x480x16,800x600x8", 1, 1, 640, 480},
    {"AnEmptyModeListOpensWithTheFormat", "none", 0, -1, 320, 200},
};

class StartOpens : public SetupWindow, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(StartOpens, TheSelectedModeOrTheFormat) {
  const OpenCase& c = GetParam();
  Program program({std::string("VTR_MEMORY_MODES=") + c.modes});
  ASSERT_FALSE(program.Setup().empty()) << program.Errors();
  if (c.click_line >= 0) program.Click(layout::ModeLine(c.click_line));
  program.StartAndEndRun();
  program.ExitWithStatusZero();

  const Lines log = program.Log();
  const std::string console = Result(log.at(1));
  const Lines created = Calls(log, "FormatCreateDirect");
  ASSERT_EQ(created.size(), 1u);
  const std::string format = Result(created[0]);
  const std::string title = "\"Corvane example\"";
  if (c.opened_mode < 0) {
    EXPECT_EQ(Calls(log, "ConsoleOpenFormat"),
              Lines{"ConsoleOpenFormat(" + console + ", " + title + ", " + format + ", 0) = 1"});
    EXPECT_TRUE(Calls(log, "ConsoleOpenMode").empty());
  } else {
    // The mode of that line when the list was made.
    const Lines listed = Calls(log, "ConsoleMode");
    const std::string mode = Result(listed.at(c.opened_mode));
    EXPECT_EQ(Calls(log, "ConsoleOpenMode"),
              Lines{"ConsoleOpenMode(" + console + ", " + title + ", " + mode + ", 0) = 1"});
    EXPECT_TRUE(Calls(log, "ConsoleOpenFormat").empty());
  }
  const std::string size = std::to_string(c.width) + ", " + std::to_string(c.height);
  const Lines surfaces = Calls(log, "SurfaceCreate");
  ASSERT_EQ(surfaces.size(), 1u);
  EXPECT_EQ(surfaces[0].rfind("SurfaceCreate(" + size + ", " + format + ") = 0x4", 0), 0u)
      << surfaces[0];
}

INSTANTIATE_TEST_SUITE_P(SetupWindow, StartOpens, ::testing::ValuesIn(kOpenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// "Exit" and the window's close box each end the program with status 0, and
// the console is destroyed once.
struct EndCase {
  const char* name;
  bool close_box;
};

void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }

class Ending : public SetupWindow, public ::testing::WithParamInterface<EndCase> {};

TEST_P(Ending, EndsTheProgramAndDestroysTheConsoleOnce) {
  Program program;
  const std::string setup = program.Setup();
  ASSERT_FALSE(setup.empty()) << program.Errors();
  if (GetParam().close_box) {
    program.CloseBox(setup);
  } else {
    program.Click(layout::kExit);
  }
  EXPECT_EQ(program.WaitForExit(), 0) << program.Errors();
  const Lines log = program.Log();
  const std::string console = Result(log.at(1));
  EXPECT_EQ(Calls(log, "ConsoleDestroy"), Lines{"ConsoleDestroy(" + console + ") = 1"});
  EXPECT_EQ(log.back(), "ConsoleDestroy(" + console + ") = 1") << "and nothing after it";
}

INSTANTIATE_TEST_SUITE_P(SetupWindow, Ending,
                         ::testing::Values(EndCase{"Exit", false}, EndCase{"CloseBox", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// In this process: the forms themselves, on the memory display.
class SetupForms : public SetupWindow {
 protected:
  void SetUp() override {
    SetupWindow::SetUp();
    if (IsSkipped()) return;
    setenv("VTR_DISPLAY", "memory", 1);
  }
};

TEST_F(SetupForms, ModeLinesPadTheirNumbersAndNeverCutThem) {
  setenv("VTR_MEMORY_MODES", "16384x16384x32,320x240x15", 1);
  forms::TApplication application;
  forms::Application->CreateForm(FormVTRSetup);
  const forms::TStrings& lines = FormVTRSetup->ListBoxConsoleModes->Items;
  ASSERT_EQ(lines.Count(), 20);  // the display's two modes, then 18 classic ones
  EXPECT_EQ(lines[0], "mode   0: 16384 x 16384 x  32 bit colors");
  EXPECT_EQ(lines[1], "mode   1:  320 x  240 x  15 bit colors");
  EXPECT_EQ(lines[2], "mode   2:  320 x  200 x   8 bit colors");
  EXPECT_EQ(lines[19], "mode  19: 1024 x  768 x  32 bit colors");
  EXPECT_EQ(FormVTRSetup->ListBoxConsoleModes->ItemIndex(), -1);
}

// Closes FormMain while a run goes on, as its close box does, and keeps
// trying every 50 ms.
void CloseTheRun(void*) {
  // Armed again first: a second run would begin inside Close.
  Fl::repeat_timeout(0.05, CloseTheRun);
  if (FormMain->Running) FormMain->Close();
}

// A click on Start can wait in the queue behind the close of FormMain and be
// handled in the same pass over the messages, after FormClose has shown the
// setup window again, while the run's RunBalls has not returned. Such a Start
// must leave the run's surface alone and begin no second run.
TEST_F(SetupForms, AStartWhileARunEndsIsRefused) {
  unsetenv("VTR_MEMORY_MODES");
  forms::TApplication application;
  forms::Application->CreateForm(FormVTRSetup);
  forms::Application->CreateForm(FormMain);
  bool clicked = false;
  bool refused = false;
  FormMain->OnClose = [&](forms::TObject* Sender, forms::TCloseAction& Action) {
    FormMain->FormClose(Sender, Action);
    if (std::exchange(clicked, true)) return;
    const std::uint32_t format = FormVTRSetup->PixelFormat;
    const std::uint32_t surface = FormVTRSetup->Surface;
    FormVTRSetup->Button1Click(FormVTRSetup->Button1);
    refused = FormVTRSetup->PixelFormat == format && FormVTRSetup->Surface == surface;
  };
  Fl::add_timeout(0.05, CloseTheRun);
  FormVTRSetup->Button1Click(FormVTRSetup->Button1);
  Fl::remove_timeout(CloseTheRun);

  EXPECT_TRUE(clicked);
  EXPECT_TRUE(refused);
  EXPECT_FALSE(FormMain->Running);
  EXPECT_TRUE(FormVTRSetup->Visible());
  EXPECT_FALSE(FormMain->Visible());
  // And the refusal lasts only while the run does.
  Fl::add_timeout(0.05, CloseTheRun);
  const std::uint32_t surface = FormVTRSetup->Surface;
  FormVTRSetup->Button1Click(FormVTRSetup->Button1);
  Fl::remove_timeout(CloseTheRun);
  EXPECT_NE(FormVTRSetup->Surface, surface);
}

}  // namespace
