// The manual pages' examples run as they are written: each command of an
// example is run by the shell, in a scratch folder, with the programs as
// built under their installed names first in PATH, and what it prints
// (output and messages, as a terminal shows them together) must be the lines
// the page gives after it, and each line of an example fits the page: man
// indents an example by 7 columns, so that a line of 73 fills a window of 80.
//
// An example is a block between .nf and .fi that holds a line "$ command".
// A roff comment before it changes how it runs:
//   .\" example at a terminal    its commands run on a terminal 72 columns wide
//   .\" example folded           a line that starts with two blanks goes on
//                                the line before, so a long record fits

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "terminal_session.h"

namespace dialogue {
namespace {

// The widest a line of an example may be, and the window its tables are
// drawn for.
constexpr std::size_t widest = 73;
constexpr unsigned short terminalColumns = 72;

struct Command {
  std::string line;  // as the shell reads it
  std::vector<std::string> shown;
};

struct Example {
  int atTerminal = 0;
  int folded = 0;
  std::size_t pageLine = 0;
  std::vector<std::string> lines;  // as the page shows them, for the width
  std::vector<Command> commands;
};

// A line of the page as a reader sees it: its roff escapes undone.
std::string shownText(const std::string& roff) {
  static const std::pair<std::string, std::string> escapes[] = {
      {"\\-", "-"},   {"\\(aq", "'"}, {"\\(ga", "`"}, {"\\(ha", "^"},
      {"\\(ti", "~"}, {"\\e", "\\"},  {"\\&", ""},
  };
  std::string shown;
  for (std::size_t at = 0; at < roff.size();) {
    bool matched = false;
    for (const auto& [escape, text] : escapes) {
      if (roff.compare(at, escape.size(), escape) == 0) {
        shown += text;
        at += escape.size();
        matched = true;
        break;
      }
    }
    if (!matched) {
      shown += roff[at++];
    }
  }
  return shown;
}

void addShownLine(Example& example, const std::string& line) {
  example.lines.push_back(line);
  if (line.starts_with("$ ")) {
    example.commands.push_back({line.substr(2), {}});
  } else if (!example.commands.empty()) {
    std::vector<std::string>& shown = example.commands.back().shown;
    if (example.folded == 1 && line.starts_with("  ") && !shown.empty()) {
      shown.back() += line.substr(2);
    } else {
      shown.push_back(line);
    }
  }
}

std::vector<Example> examplesOf(const std::string& path) {
  std::ifstream page(path);
  std::vector<Example> examples;
  Example next;
  int inBlock = 0;
  std::size_t number = 0;
  for (std::string line; std::getline(page, line);) {
    ++number;
    if (line == ".\\\" example at a terminal") {
      next.atTerminal = 1;
    } else if (line == ".\\\" example folded") {
      next.folded = 1;
    } else if (line == ".nf") {
      inBlock = 1;
      next.pageLine = number;
    } else if (line == ".fi") {
      inBlock = 0;
      if (!next.commands.empty()) {
        examples.push_back(next);
      }
      next = Example();
    } else if (inBlock == 1 && !line.starts_with(".ft")) {
      addShownLine(next, shownText(line));
    }
  }
  return examples;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

// What a terminal showed as the lines of a page: "\r\n" as "\n", and the
// marks, which it shows as colour and a page cannot, left out.
std::string asShown(const std::string& shown) {
  std::string text;
  for (std::size_t at = 0; at < shown.size(); ++at) {
    if (shown.compare(at, 2, "\r\n") == 0) {
      continue;  // its "\n" comes next
    }
    if (shown.compare(at, 2, "\x1b[") == 0) {
      at = shown.find('m', at);
      if (at == std::string::npos) {
        break;
      }
      continue;
    }
    text += shown[at];
  }
  return text;
}

// A scratch folder, with the programs under their installed names in bin/.
class Scratch {
 public:
  Scratch() {
    char pattern[] = "/tmp/page-examples-XXXXXX";
    folder_ = mkdtemp(pattern);
    std::filesystem::create_directory(folder_ + "/bin");
    std::filesystem::create_symlink(RECKONER_PATH, folder_ + "/bin/reckoner");
    std::filesystem::create_symlink(RECKONER_BASIC_PATH, folder_ + "/bin/reckoner-basic");
    std::filesystem::create_symlink(TRANSCRIBER_PATH, folder_ + "/bin/" TRANSCRIBER_NAME);
  }
  ~Scratch() {
    std::filesystem::remove_all(folder_);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  // What `command` prints, run by the shell here, lines without their ends.
  std::vector<std::string> run(const std::string& command, int atTerminal) {
    std::ofstream(folder_ + "/example.sh") << "cd " << folder_ << " || exit 99\n"
                                           << command << "\n";
    std::vector<std::string> arguments = {"-i",
                                          "HOME=" + folder_,
                                          "PATH=" + folder_ + "/bin:/usr/bin:/bin",
                                          "LANG=C.UTF-8",
                                          "TERM=xterm",
                                          "/bin/sh",
                                          folder_ + "/example.sh"};
    Launch launch{"/usr/bin/env", std::nullopt, "", {},
                  std::nullopt,   arguments,    {}, terminalColumns};
    if (atTerminal == 0) {
      return linesOf(runWithoutConsole(launch).output);
    }
    Session session = start(launch);
    EXPECT_TRUE(waitForEnd(session)) << session.output;
    finish(session);
    return linesOf(asShown(session.output));
  }

 private:
  std::string folder_;
};

class PageExamplesTest : public testing::TestWithParam<std::string> {};

TEST_P(PageExamplesTest, PrintWhatTheProgramsPrintAndFitThePage) {
  std::vector<Example> examples = examplesOf(GetParam());
  ASSERT_GT(examples.size(), 3U) << GetParam();
  Scratch scratch;
  for (const Example& example : examples) {
    SCOPED_TRACE(GetParam() + ":" + std::to_string(example.pageLine));
    for (const std::string& line : example.lines) {
      EXPECT_LE(displayColumns(line), widest) << line;
    }
    for (const Command& command : example.commands) {
      if (command.line.find("| dot ") != std::string::npos &&
          std::system("command -v dot >/dev/null 2>&1") != 0) {
        continue;  // the picture needs Graphviz, which this machine lacks
      }
      EXPECT_EQ(scratch.run(command.line, example.atTerminal), command.shown) << command.line;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, PageExamplesTest, testing::Values(RECKONER_PAGE, TRANSCRIBER_PAGE),
                         [](const testing::TestParamInfo<std::string>& page) {
                           return page.index == 0 ? "reckoner" : "transcriber";
                         });

}  // namespace
}  // namespace dialogue
