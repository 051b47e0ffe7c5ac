#include "cli/command_line.h"

#include <fcntl.h>
#include <getopt.h>
#include <locale.h>
#include <unistd.h>
#include <wctype.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cwchar>
#include <limits>
#include <string_view>

#ifndef RECKONER_VERSION
#error "the build defines RECKONER_VERSION"
#endif

namespace cli {

const char* programName = "reckoner";
std::FILE* messageStream = nullptr;
int practiceOver = 0;

namespace {

// The long options without a letter, told apart by codes no letter has.
constexpr int dotOption = 256;
constexpr int colorOption = 257;
constexpr int formatOption = 258;
constexpr int quizOption = 259;
constexpr int exerciseOption = 260;
constexpr int blankOption = 261;
constexpr int answersOption = 262;
constexpr int seedOption = 263;
constexpr int levelOption = 264;

// 1 once a message could not be written to standard error.
int messagesLost = 0;
// 1 once the failed write to standard output has been reported.
int writeErrorReported = 0;

// One write, so that messages of programs sharing standard error never mix.
void writeMessage(const std::string& message) {
  std::FILE* to = messageStream != nullptr ? messageStream : stderr;
  if (std::fwrite(message.data(), 1, message.size(), to) != message.size()) {
    messagesLost = 1;
  }
}

// What follows the options: the operands. "--" alone is an option too,
// which stops the dialogue: standard input is read.
void takeOperands(int argc, char** argv, Arguments& arguments) {
  if (argc > 1) {
    arguments.dialogue = 0;
  }
  for (int i = optind; i < argc; ++i) {
    arguments.expressions.push_back(argv[i]);
  }
}

// The words --color takes, as GNU's tools take them, grouped by meaning.
struct ColorWord {
  std::string_view word;
  trace::ColorWhen when;
};

constexpr ColorWord colorWords[] = {
    {"always", trace::ColorWhen::always},    {"yes", trace::ColorWhen::always},
    {"force", trace::ColorWhen::always},     {"never", trace::ColorWhen::never},
    {"no", trace::ColorWhen::never},         {"none", trace::ColorWhen::never},
    {"auto", trace::ColorWhen::automatic},   {"tty", trace::ColorWhen::automatic},
    {"if-tty", trace::ColorWhen::automatic},
};

// The valid words, as a usage error lists them: those of one meaning together.
constexpr char colorWordList[] = "always, yes, force; never, no, none; auto, tty, if-tty";

// Takes `text` as --color's WHEN by argmatch's rule: a word whole, or the
// start of words that all mean the same. Returns 1 with `when` set, 0 for
// no word, -1 for the start of words of different meanings.
int matchColorWord(std::string_view text, trace::ColorWhen& when) {
  for (const ColorWord& entry : colorWords) {
    if (entry.word == text) {
      when = entry.when;
      return 1;
    }
  }
  int found = 0;
  for (const ColorWord& entry : colorWords) {
    if (entry.word.starts_with(text)) {
      if (found == 1 && entry.when != when) {
        return -1;
      }
      when = entry.when;
      found = 1;
    }
  }
  return found;
}

// Takes one of the trace's options into `show`; --color without WHEN is
// "always". Returns statusGoOn, or trouble for a WHEN it does not know or
// that is ambiguous.
int takeShowOption(int choice, const char* argument, trace::Show& show) {
  switch (choice) {
    case 's':
      show.steps = 1;
      break;
    case 't':
      show.tree = 1;
      break;
    case 'j':
      show.format = trace::Format::json;
      break;
    case dotOption:
      show.tree = 1;
      show.format = trace::Format::dot;
      break;
    case formatOption:
      if (trace::parseFormat(argument, show.format) != 1) {
        return usageError(std::string("invalid argument '") + argument +
                          "' for '--format' (text, markdown, latex, html, json or dot)");
      }
      break;
    default:
      if (argument == nullptr) {
        show.color = trace::ColorWhen::always;
      } else if (int matched = matchColorWord(argument, show.color); matched != 1) {
        return usageError(std::string(matched == 0 ? "invalid" : "ambiguous") + " argument '" +
                          argument + "' for '--color' (" + colorWordList + ")");
      }
      break;
  }
  return statusGoOn;
}

// `text` as a whole decimal number from `least` to `most` into `number`;
// 0 for anything else (a sign, a blank, a number out of range).
int parseNumber(const char* text, std::uint64_t least, std::uint64_t most, std::uint64_t& number) {
  std::string_view digits(text);
  if (digits.empty() || digits.size() > 20) {
    return 0;
  }
  std::uint64_t value = 0;
  for (char c : digits) {
    auto digit = static_cast<std::uint64_t>(c - '0');
    if (c < '0' || c > '9' || value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
      return 0;
    }
    value = value * 10 + digit;
  }
  number = value;
  return value >= least && value <= most ? 1 : 0;
}

// The cells --blank names, as the sheet's tables head them.
struct BlankWord {
  std::string_view word;
  unsigned blank;
};

constexpr BlankWord blankWords[] = {
    {"stack", blankStack}, {"output", blankOutput}, {"action", blankAction},
    {"why", blankWhy},     {"value", blankValue},
};

// `text`, a list of cells parted by commas, as bits of blanks; 0 when a
// word is none of them or the list is empty.
unsigned parseBlanks(std::string_view text) {
  unsigned blanks = 0;
  while (true) {
    std::string_view word = text.substr(0, text.find(','));
    unsigned found = 0;
    for (const BlankWord& entry : blankWords) {
      found = entry.word == word ? entry.blank : found;
    }
    if (found == 0) {
      return 0;
    }
    blanks |= found;
    if (word.size() == text.size()) {
      return blanks;
    }
    text.remove_prefix(word.size() + 1);
  }
}

// The usage error for `argument`, not valid for the long option `name`:
// what it takes is `valid`.
int invalidArgument(const char* argument, const char* name, const char* valid) {
  return usageError(std::string("invalid argument '") + argument + "' for '--" + name + "' (" +
                    valid + ")");
}

// Takes one of the practice's options into `practice`. Returns statusGoOn,
// or trouble for an argument it cannot take.
int takePracticeOption(int choice, const char* argument, Practice& practice) {
  std::uint64_t number = 0;
  if (choice != 'w' && choice != quizOption && choice != exerciseOption) {
    practice.sheetOptionGiven = 1;
  }
  switch (choice) {
    case 'w':
      practice.walk = 1;
      break;
    case quizOption:
      practice.quiz = 1;
      break;
    case exerciseOption:
      if (parseNumber(argument, 1, mostExercises, number) != 1) {
        return invalidArgument(argument, "exercise", "a number of expressions from 1 to 10000");
      }
      practice.exercises = static_cast<std::uint32_t>(number);
      break;
    case blankOption:
      practice.blanks = parseBlanks(argument);
      if (practice.blanks == 0) {
        return invalidArgument(argument, "blank",
                               "stack, output, action, why or value, or a list of them "
                               "parted by commas");
      }
      break;
    case answersOption:
      practice.answers = 1;
      break;
    case seedOption:
      if (parseNumber(argument, 0, std::numeric_limits<std::uint64_t>::max(), practice.seed) != 1) {
        return invalidArgument(argument, "seed", "a number from 0 to 18446744073709551615");
      }
      practice.seedGiven = 1;
      break;
    default:
      if (parseNumber(argument, 1, 3, number) != 1) {
        return invalidArgument(argument, "level", "1, 2 or 3");
      }
      practice.level = static_cast<int>(number);
      break;
  }
  return statusGoOn;
}

// The options getopt_long takes: those of both programs and the program's
// own, as long options and as the string of short ones.
struct OptionTables {
  std::vector<option> longOptions;
  std::string shortOptions;
};

OptionTables optionTables(std::span<const OwnOption> own) {
  OptionTables tables{{
                          {"file", required_argument, nullptr, 'f'},
                          {"help", no_argument, nullptr, 'h'},
                          {"version", no_argument, nullptr, 'V'},
                          {"steps", no_argument, nullptr, 's'},
                          {"tree", no_argument, nullptr, 't'},
                          {"dot", no_argument, nullptr, dotOption},
                          {"json", no_argument, nullptr, 'j'},
                          {"color", optional_argument, nullptr, colorOption},
                          {"format", required_argument, nullptr, formatOption},
                          {"walk", no_argument, nullptr, 'w'},
                          {"quiz", no_argument, nullptr, quizOption},
                          {"exercise", required_argument, nullptr, exerciseOption},
                          {"blank", required_argument, nullptr, blankOption},
                          {"answers", no_argument, nullptr, answersOption},
                          {"seed", required_argument, nullptr, seedOption},
                          {"level", required_argument, nullptr, levelOption},
                      },
                      // "+" would stop at the first operand; GNU order takes options anywhere.
                      "f:hVstjw"};
  for (const OwnOption& ownOption : own) {
    tables.longOptions.push_back({ownOption.name,
                                  ownOption.takesArgument == 1 ? required_argument : no_argument,
                                  nullptr, ownOption.letter});
    tables.shortOptions += ownOption.letter;
    if (ownOption.takesArgument == 1) {
      tables.shortOptions += ':';
    }
  }
  tables.longOptions.push_back({nullptr, 0, nullptr, 0});
  return tables;
}

// The options of the trace and those of the practice, each kind taken by a
// function of its own.
constexpr int showChoices[] = {'s', 't', 'j', dotOption, colorOption, formatOption};
constexpr int practiceChoices[] = {'w',           quizOption, exerciseOption, blankOption,
                                   answersOption, seedOption, levelOption};

int isAmong(int choice, std::span<const int> choices) {
  return std::find(choices.begin(), choices.end(), choice) != choices.end() ? 1 : 0;
}

// Takes the option getopt_long returned as `choice`, with its optarg.
// Returns statusGoOn, or the status to end with.
int takeOption(int choice, void (*writeHelp)(std::FILE*), Arguments& arguments,
               const std::function<int(char, const char*)>& take) {
  if (isAmong(choice, showChoices) == 1) {
    if (choice == 'j' || choice == dotOption || choice == formatOption) {
      arguments.formatGiven = 1;
    }
    return takeShowOption(choice, optarg, arguments.show);
  }
  if (isAmong(choice, practiceChoices) == 1) {
    return takePracticeOption(choice, optarg, arguments.practice);
  }
  switch (choice) {
    case 'f':
      arguments.files.push_back(optarg);
      return statusGoOn;
    case 'h':
      writeHelp(stdout);
      return finish(stdout, statusAnswered);
    case 'V':
      writeVersion(stdout);
      return finish(stdout, statusAnswered);
    case '?':
      return usageError("");
    default:
      return take(static_cast<char>(choice), optarg);
  }
}

// The usage error of a worksheet that the rest of the command line
// contradicts, or statusGoOn.
int checkSheet(const Arguments& arguments) {
  const Practice& practice = arguments.practice;
  if (practice.exercises > 0 && (!arguments.files.empty() || !arguments.expressions.empty())) {
    return usageError("--exercise makes its own expressions: give no EXPRESSION and no -f");
  }
  const trace::Format format = arguments.show.format;
  if (practice.exercises > 0 && (format == trace::Format::json || format == trace::Format::dot)) {
    return usageError(
        "--exercise writes its sheet as text, markdown, latex or html: "
        "leave out -j, --dot and --format=json or dot");
  }
  if (practice.exercises == 0 && practice.sheetOptionGiven == 1) {
    return usageError("--blank, --answers, --seed and --level are for --exercise");
  }
  return statusGoOn;
}

// The usage error of a quiz whose expressions would come from standard
// input, which holds its answers; else statusGoOn.
int checkQuizInput(const Arguments& arguments) {
  if (arguments.practice.quiz != 1) {
    return statusGoOn;
  }
  if (std::any_of(arguments.files.begin(), arguments.files.end(),
                  [](const char* file) { return file == std::string_view("-"); })) {
    return usageError("--quiz reads its answers from standard input: -f - cannot be used");
  }
  if (arguments.files.empty() && arguments.expressions.empty()) {
    return usageError(
        "--quiz reads its answers from standard input: "
        "give the expressions as operands or -f FILE");
  }
  return statusGoOn;
}

// The usage error of a practice that the rest of the command line
// contradicts, or statusGoOn.
int checkPractice(const Arguments& arguments) {
  const Practice& practice = arguments.practice;
  if (practice.walk + practice.quiz + (practice.exercises > 0 ? 1 : 0) > 1) {
    return usageError("--walk, --quiz and --exercise go one at a time");
  }
  const char* walking = practice.walk == 1 ? "--walk" : "--quiz";
  const trace::Show& show = arguments.show;
  if ((practice.walk == 1 || practice.quiz == 1) &&
      (show.steps == 1 || show.tree == 1 || arguments.formatGiven == 1)) {
    return usageError(std::string(walking) +
                      " shows every step itself: leave out -s, -t, -j, --dot and --format");
  }
  if (int status = checkQuizInput(arguments); status != statusGoOn) {
    return status;
  }
  return checkSheet(arguments);
}

}  // namespace

int parseArguments(int argc, char** argv, std::span<const OwnOption> own,
                   void (*writeHelp)(std::FILE*), Arguments& arguments,
                   const std::function<int(char, const char*)>& take) {
  const OptionTables tables = optionTables(own);
  const std::vector<option>& longOptions = tables.longOptions;
  const std::string& shortOptions = tables.shortOptions;
  if (argc < 1) {
    return statusGoOn;  // started with no argv at all: nothing to parse
  }
  // getopt_long names the program after argv[0] in its messages.
  argv[0] = const_cast<char*>(programName);
  int choice = 0;
  while ((choice = getopt_long(argc, argv, shortOptions.c_str(), longOptions.data(), nullptr)) !=
         -1) {
    int status = takeOption(choice, writeHelp, arguments, take);
    if (status != statusGoOn) {
      return status;
    }
  }
  takeOperands(argc, argv, arguments);
  trace::Show& show = arguments.show;
  if (show.format == trace::Format::dot) {
    if (show.steps == 1) {
      return usageError("the dot format draws trees, not steps: leave out --steps");
    }
    show.tree = 1;  // a digraph is a tree's
  }
  return checkPractice(arguments);
}

void reserveStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) {
      continue;
    }
    // open takes the lowest free descriptor, which is `fd` now.
    int standIn = open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
    if (standIn >= 0 && standIn != fd) {
      close(standIn);
    }
  }
}

void report(std::initializer_list<std::string_view> pieces) {
  // The answers before it go out first.
  if (answers.length > 0) {
    handOverLines();
    std::fflush(answers.out);
  }
  std::string message = programName;
  message += ": ";
  for (std::string_view piece : pieces) {
    message += piece;
  }
  message += '\n';
  writeMessage(message);
}

int usageError(std::string_view problem) {
  if (!problem.empty()) {
    report({problem});
  }
  writeMessage(std::string("Try '") + programName + " --help' for more information.\n");
  return statusTrouble;
}

void writeVersion(std::FILE* out) {
  cli::writeText(out, programName);
  cli::writeText(out, " (reckoner) " RECKONER_VERSION
                      "\n"
                      "Copyright (C) 2026 The reckoner authors.\n"
                      "License MIT <https://opensource.org/license/mit>.\n"
                      "This is free software: you are free to change and redistribute it.\n"
                      "There is NO WARRANTY, to the extent permitted by law.\n");
}

int outputFailed(std::FILE* out) {
  // The unlocked test is a flag read where the header inlines it; the
  // program has one thread, and this is asked after every answer.
  if (ferror_unlocked(out) == 0) {
    return 0;
  }
  if (writeErrorReported == 0) {
    writeErrorReported = 1;
    // A stream may fail without a word of why.
    report({"write error: ", std::strerror(errno != 0 ? errno : EIO)});
  }
  return 1;
}

void reportReadError(const char* path, int error) {
  if (std::string_view(path) == "-") {
    report({"read error: ", std::strerror(error)});
  } else {
    report({quotedName(path), ": read error: ", std::strerror(error)});
  }
}

void reportFileProblem(const char* file, std::uint64_t line, const char* reason) {
  std::string where = line != 0 ? sourceText({file, line}) : quotedName(file);
  report({where, ": ", reason});
}

LineWriter answers;

char* lineSpace(std::FILE* out, std::size_t size) {
  if (size > sizeof answers.buffer - answers.length || out != answers.out) {
    handOverLines();
    if (out != answers.out) {
      answers.out = out;
      int fd = fileno(out);
      answers.outputIsTerminal = fd >= 0 && isatty(fd) == 1 ? 1 : 0;
    }
  }
  return answers.buffer + answers.length;
}

void endLine(std::size_t size) {
  answers.length += size;
  if (answers.inputIsTerminal == 1 || answers.outputIsTerminal == 1) {
    handOverLines();
    std::fflush(answers.out);
  }
}

namespace {

// Before a read that would wait: every answer made goes out first.
void handOverAnswers() {
  if (answers.out != nullptr) {
    handOverLines();
    std::fflush(answers.out);
  }
}

}  // namespace

void writeLines(std::FILE* out, std::string_view text) {
  while (!text.empty()) {
    std::size_t size = std::min(text.size(), longestLine);
    std::memcpy(lineSpace(out, size), text.data(), size);
    endLine(size);
    text.remove_prefix(size);
  }
}

void handOverLines() {
  if (answers.length > 0) {
    std::fwrite(answers.buffer, 1, answers.length, answers.out);
    answers.length = 0;
  }
}

int finish(std::FILE* out, int status) {
  errno = 0;
  if (out == answers.out) {
    handOverLines();
  }
  if (std::fflush(out) != 0 && errno == 0) {
    errno = EIO;
  }
  if (outputFailed(out) == 1) {
    status = statusTrouble;
  }
  return messagesLost == 1 ? statusTrouble : status;
}

int openInputFile(console::InputStream& in, const char* path) {
  int fd = STDIN_FILENO;
  if (std::string_view(path) != "-") {
    fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      report({quotedName(path), ": ", std::strerror(errno)});
      return 0;
    }
  }
  console::attachInput(in, fd);
  in.tie = nullptr;
  in.beforeWait = handOverAnswers;
  answers.inputIsTerminal = isatty(fd) == 1 ? 1 : 0;
  return 1;
}

void closeInputFile(console::InputStream& in) {
  if (in.fd != STDIN_FILENO) {
    close(in.fd);
  }
}

std::vector<const char*> inputFiles(const std::vector<const char*>& files,
                                    const std::vector<const char*>& expressions) {
  if (files.empty() && expressions.empty()) {
    return {"-"};
  }
  return files;
}

std::string placeText(const Place& place) {
  return sourceText(place) + ": ";
}

const char exerciseSource[] = "exercise";

std::string sourcePrefix(const char* file) {
  if (file == exerciseSource) {
    return "exercise ";
  }
  return file == nullptr ? std::string("argument ") : quotedName(file) + ":";
}

std::string sourceText(const Place& place) {
  return sourcePrefix(place.file) + std::to_string(place.index);
}

std::string shownText(std::string_view text, std::size_t longest) {
  std::string shown(text.substr(0, longest));
  for (char& c : shown) {
    if (c < ' ' || c > '~') {
      c = '?';
    }
  }
  if (text.size() > longest) {
    shown += "...";
  }
  return shown;
}

}  // namespace cli

namespace cli {
namespace {

// 1 for the bytes a name may hold and still need no quotes.
int needsNoQuotes(unsigned char byte) {
  return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
                 (byte >= 'a' && byte <= 'z') ||
                 std::string_view("%+,-./@_]{}").find(static_cast<char>(byte)) !=
                     std::string_view::npos
             ? 1
             : 0;
}

int isPrintable(unsigned char byte) {
  return byte >= ' ' && byte <= '~' ? 1 : 0;
}

// How a byte that is no printable ASCII shows inside $'...'.
void appendEscaped(std::string& to, unsigned char byte) {
  static constexpr char letters[] = "abtnvfr";  // \a (7) to \r (13)
  to += '\\';
  if (byte >= '\a' && byte <= '\r') {
    to += letters[byte - '\a'];
    return;
  }
  to += static_cast<char>('0' + (byte >> 6));
  to += static_cast<char>('0' + ((byte >> 3) & 7));
  to += static_cast<char>('0' + (byte & 7));
}

// The user's character set, from the environment as setlocale(LC_CTYPE,
// "") reads it, but looked up only when a name holds a byte beyond ASCII,
// so that no other run pays for it; nothing else of the program changes
// locale for it. Null when it cannot be had: then no such byte is printable.
locale_t userCharacters() {
  static int lookedUp = 0;
  static locale_t characters = nullptr;
  if (lookedUp == 0) {
    lookedUp = 1;
    characters = newlocale(LC_CTYPE_MASK, "", nullptr);
  }
  return characters;
}

// The length of the character that starts `text` when it is beyond ASCII
// and printable in the user's character set, else 0. A message quotes the
// name before it says why, which errno tells: errno is left as it was.
std::size_t printableBeyondAscii(std::string_view text) {
  if (static_cast<unsigned char>(text.front()) < 0x80) {
    return 0;
  }
  int savedErrno = errno;
  std::size_t length = 0;
  if (locale_t characters = userCharacters(); characters != nullptr) {
    locale_t before = uselocale(characters);
    std::mbstate_t state{};
    wchar_t wide = 0;
    std::size_t used = std::mbrtowc(&wide, text.data(), text.size(), &state);
    if (used != 0 && used <= text.size() && iswprint(static_cast<wint_t>(wide)) != 0) {
      length = used;
    }
    uselocale(before);
  }
  errno = savedErrno;
  return length;
}

// 1 when every character of `name` is printable beyond ASCII or a byte
// that `fits`, as that function says.
int allCharactersFit(std::string_view name, int (*fits)(unsigned char byte)) {
  while (!name.empty()) {
    std::size_t length = printableBeyondAscii(name);
    if (length == 0 && fits(static_cast<unsigned char>(name.front())) != 1) {
      return 0;
    }
    name.remove_prefix(length > 0 ? length : 1);
  }
  return 1;
}

// 1 when `name` needs no quotes at all.
int isPlain(std::string_view name) {
  if (name.empty() || name.front() == '#' || name.front() == '~') {
    return 0;
  }
  return allCharactersFit(name, needsNoQuotes);
}

// What double quotes hold as it is besides the single quote they are for.
int fitsDoubleQuotes(unsigned char byte) {
  return needsNoQuotes(byte) == 1 ||
                 std::string_view("' #~").find(static_cast<char>(byte)) != std::string_view::npos
             ? 1
             : 0;
}

// 1 when double quotes serve: a single quote is there, and besides it only
// what needs no quotes, blanks, "#" and "~".
int suitsDoubleQuotes(std::string_view name) {
  if (name.find('\'') == std::string_view::npos) {
    return 0;
  }
  return allCharactersFit(name, fitsDoubleQuotes);
}

}  // namespace

std::string quotedName(std::string_view name) {
  if (isPlain(name) == 1) {
    return std::string(name);
  }
  if (suitsDoubleQuotes(name) == 1) {
    return "\"" + std::string(name) + "\"";
  }
  std::string quoted = "'";
  int escaping = 0;  // 1 inside $'...'
  while (!name.empty()) {
    std::size_t length = printableBeyondAscii(name);
    unsigned char byte = static_cast<unsigned char>(name.front());
    if (length == 0 && isPrintable(byte) != 1) {
      quoted += escaping == 1 ? "" : "'$'";
      escaping = 1;
      appendEscaped(quoted, byte);
      name.remove_prefix(1);
      continue;
    }
    quoted += escaping == 1 ? "''" : "";
    escaping = 0;
    quoted +=
        byte == '\'' ? std::string("'\\''") : std::string(name.substr(0, length > 0 ? length : 1));
    name.remove_prefix(length > 0 ? length : 1);
  }
  quoted += "'";
  return quoted;
}

}  // namespace cli
