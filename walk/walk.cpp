#include "walk/walk.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/quiz.h"
#include "console/screen/screen_module.h"
#include "console/terminal.h"
#include "trace/lesson.h"
#include "trace/quiz.h"
#include "trace/steps.h"
#include "walk/layout.h"

namespace walk {
namespace {

// What the walk keeps from one expression to the next.
struct Walk {
  const console::ScreenModule* module = nullptr;
  int fd = -1;  // the console, for the keys
  int colour = 0;
  int screenUp = 0;
  int left = 0;  // 1 once the learner left, or the walk could not go on
  int trouble = 0;
  int quizzing = 0;  // 1 for --quiz at the terminal, which asks before each step
  trace::QuizScore score;
  std::uint64_t number = 0;  // of the expression walked last
  console::ScreenSize size{0, 0};
  // The messages said while the screen is up, said once it is down.
  std::FILE* messages = nullptr;
  std::FILE* messagesBefore = nullptr;
};

Walk walking;

// The keys as the walk reads them.
enum class Key : unsigned char { next, goOn, back, first, last, leave, help, redraw, none, failed };

// The terminal's settings for the whole screen, from those in force: what
// the screen library itself would set, so that its own change at the start
// changes nothing, and a stop and continue can set them again.
int applyScreenMode(int fd, const termios& inForce) {
  termios mode = inForce;
  mode.c_lflag &= ~static_cast<tcflag_t>(ICANON);         // a key at a time, without Enter
  mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);  // keys are not shown
  mode.c_lflag |= ISIG;  // Ctrl-C and Ctrl-Z stay signals, which the guard answers
  // Ctrl-S and Ctrl-Q are keys, not flow control; Enter comes as it is.
  mode.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR);
  mode.c_oflag &= ~static_cast<tcflag_t>(ONLCR);  // the screen moves the cursor itself
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  return tcsetattr(fd, TCSANOW, &mode) == 0 ? 1 : 0;
}

// Messages go to a buffer of their own while the screen is up, where they
// would be drawn over.
void holdMessages() {
  walking.messages = walking.module->holdText();
  if (walking.messages != nullptr) {
    walking.messagesBefore = cli::messageStream;
    cli::messageStream = walking.messages;
  }
}

void sayHeldMessages() {
  if (walking.messages == nullptr) {
    return;
  }
  cli::messageStream = walking.messagesBefore;
  walking.module->sayHeldText(walking.messages,
                              cli::messageStream != nullptr ? cli::messageStream : stderr);
  walking.messages = nullptr;
}

void endScreen() {
  if (walking.screenUp == 0) {
    return;
  }
  walking.module->endScreen();
  console::releaseScreen();
  console::leaveReadMode();
  walking.screenUp = 0;
  sayHeldMessages();
}

// Ends the walk for good, saying why: it cannot go on.
void fail(const char* what, int error) {
  endScreen();
  walking.left = 1;
  walking.trouble = 1;
  cli::report({what, error != 0 ? ": " : "", error != 0 ? std::strerror(error) : ""});
}

// Takes the console and the window for the screen; 0 when it cannot.
int startScreen() {
  std::fflush(stdout);
  console::guardTerminal();
  walking.fd = console::consoleDescriptor();
  if (console::enterReadMode(walking.fd, applyScreenMode, 0) != 1) {
    fail("cannot take the terminal", errno);
    return 0;
  }
  if (walking.module->startScreen(stdout, walking.colour) != 1) {
    console::leaveReadMode();
    const char* term = std::getenv("TERM");
    fail(("cannot draw on a terminal of type " + std::string(term != nullptr ? term : "(none)"))
             .c_str(),
         0);
    return 0;
  }
  console::holdScreen(walking.module->leavingSequence());
  walking.screenUp = 1;
  walking.size = walking.module->takeWindowSize();
  holdMessages();
  return 1;
}

// Back from a stop: the console and the screen again.
void takeScreenAgain() {
  if (console::enterReadMode(walking.fd, applyScreenMode, 0) != 1) {
    fail("cannot take the terminal again", errno);
    return;
  }
  walking.module->resumeScreen();
  console::holdScreen(walking.module->leavingSequence());
  walking.size = walking.module->takeWindowSize();
}

void show(const Picture& picture) {
  std::vector<console::ScreenText> texts;
  texts.reserve(picture.size());
  for (const Piece& piece : picture) {
    texts.push_back({piece.row, piece.column, piece.text.data(), piece.text.size(), piece.ink});
  }
  walking.module->drawScreen(texts.data(), texts.size());
}

// A cursor key by the final byte of its sequence and the parameters
// before it.
Key cursorKey(int final, const std::string& parameters) {
  switch (final) {
    case 'C':
      return Key::next;
    case 'D':
      return Key::back;
    case 'H':
      return Key::first;
    case 'F':
      return Key::last;
    case '~':
      return parameters == "1" || parameters == "7"   ? Key::first
             : parameters == "4" || parameters == "8" ? Key::last
                                                      : Key::none;
    default:
      return Key::none;
  }
}

// The rest of a key that starts with Escape: the final byte of a cursor
// key's sequence (ESC [ C or ESC O C, ESC [ 1 ~ ...), or none for Escape
// pressed alone, which nothing follows at once.
Key escapeKey() {
  int byte = console::readByteWithin(walking.fd, 50);
  if (byte != '[' && byte != 'O') {
    return byte < 0 ? Key::leave : Key::none;
  }
  std::string parameters;
  for (int k = 0; k < 8; ++k) {
    byte = console::readByteWithin(walking.fd, 50);
    if (byte < 0x30 || byte > 0x3f) {
      break;  // the final byte, or none
    }
    parameters.push_back(static_cast<char>(byte));
  }
  return cursorKey(byte, parameters);
}

Key keyOf(int byte) {
  switch (byte) {
    case ' ':
      return Key::next;
    case '\r':
    case '\n':
    case 'n':
      return Key::goOn;
    case 0x7f:  // Backspace, as most terminals send it
    case '\b':
    case 'p':
      return Key::back;
    case 'q':
    case 0x04:  // Ctrl-D
      return Key::leave;
    case '?':
      return Key::help;
    case 0x1b:
      return escapeKey();
    default:
      return Key::none;
  }
}

// What nextByte gives besides a byte.
constexpr int byteRedraw = -2;
constexpr int byteFailed = -3;

// The next byte from the keys; or byteRedraw when the window changed or
// the program came back from a stop meanwhile; or byteFailed once the
// walk cannot go on.
int nextByte() {
  for (;;) {
    if (console::takeResumed() == 1) {
      takeScreenAgain();
      return walking.left == 1 ? byteFailed : byteRedraw;
    }
    if (console::takeResized() == 1) {
      walking.size = walking.module->takeWindowSize();
      return byteRedraw;
    }
    if (console::waitForInput(walking.fd) != 1) {
      continue;
    }
    int byte = console::readTerminalByte(walking.fd);
    if (byte < 0) {
      fail("cannot read the keys", errno != 0 ? errno : EIO);
      return byteFailed;
    }
    return byte;
  }
}

// The next key, or redraw as nextByte says.
Key nextKey() {
  int byte = nextByte();
  if (byte == byteRedraw || byte == byteFailed) {
    return byte == byteRedraw ? Key::redraw : Key::failed;
  }
  return keyOf(byte);
}

int windowTooSmall() {
  return walking.size.columns < leastColumns || walking.size.rows < leastRows ? 1 : 0;
}

Picture pictureOf(const Walked& walked, std::size_t at, int help) {
  if (windowTooSmall() == 1) {
    return drawTooSmall(walking.size);
  }
  return help == 1 ? drawKeys(walking.size) : drawStep(walked, at, walking.size);
}

// Moves `at` as `key` says among the pictures up to `last`; returns 1
// when the walk of the expression ends (`key` goes on past the last, or
// leaves), else 0.
int move(Key key, std::size_t& at, std::size_t last, int& help) {
  switch (key) {
    case Key::goOn:
      if (at == last) {
        return 1;
      }
      at = at + 1;
      return 0;
    case Key::next:
      at = at < last ? at + 1 : at;
      return 0;
    case Key::back:
      at = at > 0 ? at - 1 : 0;
      return 0;
    case Key::first:
    case Key::last:
      at = key == Key::first ? 0 : last;
      return 0;
    case Key::help:
      help = 1;
      return 0;
    case Key::leave:
    case Key::failed:
      return 1;
    default:
      return 0;
  }
}

// Walks one expression's pictures until the learner goes on past its end
// (returns 1) or leaves (0).
int walkThrough(const Walked& walked) {
  const std::size_t last = pictureCount(walked.lesson) - 1;
  std::size_t at = 0;
  int help = 0;
  for (;;) {
    show(pictureOf(walked, at, help));
    Key key = nextKey();
    if (help == 1 && key != Key::redraw && key != Key::failed) {
      help = 0;  // any key leaves the keys' page
      continue;
    }
    if (move(key, at, last, help) == 1) {
      return key == Key::goOn ? 1 : 0;
    }
  }
}

// The quiz's keys besides the answer: Escape and Ctrl-D leave, as in the
// walk; q is a letter an answer may hold.
constexpr const char* quizKeys = "any key: go on   Escape: leave the quiz";

// What a picture of the quiz shows: a step before it happens, a step as
// the walk shows it, or the score.
enum class Shown { question, step, score };

// Shows `shown` for picture `at` of `walked` with `quiz`'s line, or the
// score, whatever the window's size.
void showQuiz(Shown shown, const Walked* walked, std::size_t at, const QuizLine& quiz) {
  if (windowTooSmall() == 1) {
    show(drawTooSmall(walking.size, "Escape"));  // q may be in an answer
  } else if (shown == Shown::score) {
    show(drawScore(trace::scoreLines(walking.score), walking.size));
  } else if (shown == Shown::question) {
    show(drawQuestion(*walked, at, walking.size, quiz));
  } else {
    show(drawStep(*walked, at, walking.size, &quiz));
  }
}

// What the learner did at a picture of the quiz.
enum class Typed { given, leave, failed };

// Shows `shown` until a key is pressed: Escape alone or Ctrl-D leave,
// any other goes on.
Typed awaitKey(Shown shown, const Walked* walked, std::size_t at, const QuizLine& quiz) {
  for (;;) {
    showQuiz(shown, walked, at, quiz);
    int byte = nextByte();
    if (byte == byteFailed) {
      return Typed::failed;
    }
    if (byte == 0x04 || (byte == 0x1b && escapeKey() == Key::leave)) {
      return Typed::leave;
    }
    if (byte != byteRedraw) {
      return Typed::given;
    }
  }
}

// The most of an answer the line holds: no right answer comes near it.
constexpr std::size_t longestTyped = 24;

// Reads the answer to the question of picture `at`, shown with the
// answer as typed: printable keys add to it, Backspace takes the last
// back, Enter gives it; Escape alone and Ctrl-D leave, other sequences
// (the cursor keys) do nothing.
Typed typeAnswer(const Walked& walked, std::size_t at, QuizLine& quiz, std::string& answer) {
  const std::string asking = quiz.text;
  for (answer.clear();;) {
    quiz.text = asking + answer;
    showQuiz(Shown::question, &walked, at, quiz);
    int byte = nextByte();
    if (byte == byteFailed) {
      return Typed::failed;
    }
    if (byte == '\r' || byte == '\n') {
      return Typed::given;
    }
    if (byte == 0x04 || (byte == 0x1b && escapeKey() == Key::leave)) {
      return Typed::leave;
    }
    if ((byte == 0x7f || byte == '\b') && !answer.empty()) {
      answer.pop_back();
    } else if (byte >= ' ' && byte <= '~' && answer.size() < longestTyped) {
      answer.push_back(static_cast<char>(byte));
    }
  }
}

// Asks the step of picture `at`, then shows it with the verdict.
Typed askStep(const Walked& walked, std::size_t at, const trace::KeptStep& step) {
  QuizLine quiz{
      "answer (" + std::string(trace::answerChoices(step.phase)) + "): ", console::Ink::top,
      "Enter: give the answer   Backspace: a key back   Escape: leave"};
  std::string answer;
  if (Typed typed = typeAnswer(walked, at, quiz, answer); typed != Typed::given) {
    return typed;
  }
  const std::string name = trace::stepName(step, trace::namesPhase(walked.lesson, step.phase));
  const std::string right = trace::rightAnswer(step);
  if (trace::scoreAnswer(walking.score, step, answer, trace::missPlace(walked.lesson) + name) ==
      1) {
    quiz = {"right: " + right, console::Ink::top, quizKeys};
  } else {
    quiz = {"wrong: the answer is " + right, console::Ink::fault, quizKeys};
  }
  return awaitKey(Shown::step, &walked, at, quiz);
}

// Quizzes one expression: each step asked, or shown only, then its end.
// Returns 1 when the learner goes on past its end, else 0.
int quizThrough(const Walked& walked) {
  const std::size_t count = pictureCount(walked.lesson);
  const QuizLine shownOnly{"", console::Ink::plain, quizKeys};
  for (std::size_t at = 0; at < count; ++at) {
    const trace::KeptStep* step = stepAt(walked.lesson, at);
    Typed typed = step != nullptr && trace::isAsked(*step) == 1
                      ? askStep(walked, at, *step)
                      : awaitKey(Shown::step, &walked, at, shownOnly);
    if (typed != Typed::given) {
      return 0;
    }
  }
  return 1;
}

void walkLesson(const trace::Lesson& lesson, const std::vector<std::string>& actions) {
  ++walking.number;
  if (walking.left == 1 || (walking.screenUp == 0 && startScreen() != 1)) {
    return;
  }
  const Walked walked{lesson, actions, walking.number};
  if ((walking.quizzing == 1 ? quizThrough(walked) : walkThrough(walked)) != 1) {
    walking.left = 1;
    if (walking.quizzing == 1) {
      walking.score.ranOut = 1;
    }
    // Leaving leaves the program: no more expressions are taken.
    cli::practiceOver = 1;
    endScreen();
  }
}

// The quiz's end: its score on the screen until a key, then, with the
// screen left, the same lines where they stay in the scroll-back.
void endQuiz(std::string& text) {
  if (walking.screenUp == 1 && walking.left == 0) {
    awaitKey(Shown::score, nullptr, 0, {"", console::Ink::plain, ""});
  }
  endScreen();
  text += trace::scoreLines(walking.score);
}

// The trace's writer of the walk: it keeps each expression's records, and
// what each step did in the tables' words, and walks them at the end record.
class WalkWriter : public trace::Writer {
 public:
  explicit WalkWriter(const trace::Settings& settings);
  void begin(const trace::Begin& record) override;
  void phase(const trace::PhaseStart& record) override;
  void step(const trace::Step& record) override;
  void fault(const trace::Fault& record) override;
  void end(const trace::End& record) override;
  void close() override;

 private:
  std::vector<std::string> actions_;
  trace::LessonKeeper keeper_;
};

WalkWriter::WalkWriter(const trace::Settings& settings)
    : trace::Writer(settings),
      keeper_([this](const trace::Lesson& lesson) { walkLesson(lesson, actions_); }) {}

void WalkWriter::begin(const trace::Begin& record) {
  actions_.clear();
  keeper_.begin(record);
}

void WalkWriter::phase(const trace::PhaseStart& record) {
  keeper_.phase(record);
}

void WalkWriter::step(const trace::Step& record) {
  actions_.push_back(trace::doneText(record));
  keeper_.step(record);
}

void WalkWriter::fault(const trace::Fault& record) {
  keeper_.fault(record);
}

void WalkWriter::end(const trace::End& record) {
  keeper_.end(record);
}

void WalkWriter::close() {
  if (walking.quizzing == 1) {
    endQuiz(text_);
  }
  endScreen();
}

// 1 when the run reads its expressions from standard input, and that is
// the terminal.
int readsTerminalLines(const cli::Arguments& arguments) {
  std::vector<const char*> files = cli::inputFiles(arguments.files, arguments.expressions);
  int readsInput = std::any_of(files.begin(), files.end(),
                               [](const char* file) { return std::strcmp(file, "-") == 0; })
                       ? 1
                       : 0;
  return readsInput == 1 && isatty(STDIN_FILENO) == 1 ? 1 : 0;
}

// 1 when --quiz runs at the terminal, which it then takes whole: the
// answers are typed there and the steps drawn there; else it is the quiz
// of a pipe.
int quizOnScreen(const cli::Arguments& arguments) {
  return arguments.practice.quiz == 1 && isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1 &&
                 console::consoleDescriptor() >= 0
             ? 1
             : 0;
}

}  // namespace

int checkTerminal() {
  if (console::consoleDescriptor() < 0) {
    return cli::usageError("--walk reads its keys from the terminal, and there is no terminal");
  }
  if (isatty(STDOUT_FILENO) != 1) {
    return cli::usageError("--walk draws on the terminal, and standard output is not one");
  }
  const char* path = "";
  const char* reason = "";
  walking.module = console::screenModule(path, reason);
  if (walking.module == nullptr) {
    cli::report({path, ": ", reason});
    return cli::statusTrouble;
  }
  return cli::statusGoOn;
}

int prepareShow(const cli::Arguments& arguments, trace::Show& show) {
  show = arguments.show;
  walking.quizzing = quizOnScreen(arguments);
  if (arguments.practice.walk != 1 && walking.quizzing == 0) {
    return cli::statusGoOn;
  }
  show.steps = 1;
  show.tree = 1;
  int ready = checkTerminal();
  if (walking.quizzing == 1) {
    return ready;  // its expressions come from operands or files
  }
  if (ready == cli::statusGoOn && readsTerminalLines(arguments) == 1) {
    // The walk's keys and the expressions would come from the one terminal.
    return cli::usageError(
        "--walk takes its keys from the terminal: give the expressions as operands, "
        "with -f, or through a pipe");
  }
  return ready;
}

std::unique_ptr<trace::Writer> practiceWriter(const cli::Arguments& arguments,
                                              trace::Settings& settings, std::FILE* out) {
  if (arguments.practice.walk != 1 && walking.quizzing == 0) {
    return cli::makeQuizWriter(arguments, settings, out);
  }
  walking.colour = settings.look.marking;
  if (walking.quizzing == 1) {
    cli::judgeBy(walking.score);
  }
  return std::make_unique<WalkWriter>(settings);
}

int walkStatus() {
  return walking.trouble == 1 ? cli::statusTrouble : cli::statusAnswered;
}

}  // namespace walk
