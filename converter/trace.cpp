#include "converter/trace.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "converter/converter_state.h"
#include "converter/flow.h"
#include "converter/watch.h"
#include "trace/record.h"
#include "trace/tree.h"

namespace converter {

trace::Settings traceSettings;

namespace {

// What the trace keeps from one line to the next: the writer, the watch
// that makes the records of the stages' steps, and what the records of the
// line around them need.
struct Tracer {
  std::unique_ptr<trace::Writer> writer;
  std::unique_ptr<Watch> watch;
  trace::Tree tree;
  const char* file = nullptr;
  int sourceShown = 0;
  std::string placeText;
  std::string expression;
};

Tracer tracer;

// Writes the source when the line comes from another than the last, and
// the line's begin; starts the watch on it.
void startLine(const cli::Place& place, GivenLine expression, char mode) {
  if (tracer.sourceShown == 0 || place.file != tracer.file) {
    tracer.writer->source({place.file == nullptr ? 1 : 0, place.file != nullptr ? place.file : ""});
    tracer.sourceShown = 1;
    tracer.file = place.file;
  }
  tracer.placeText = cli::sourceText(place);
  tracer.expression.assign(expression.text.substr(0, trace::longestKept));
  tracer.watch->start(tracer.expression.size());
  const Mode* found = findMode(mode);
  tracer.writer->begin({trace::Program::transcriber, tracer.expression,
                        std::max<std::uint64_t>(expression.length, tracer.expression.size()),
                        place.index, -1, found != nullptr ? found->name : "", mode,
                        tracer.placeText});
}

// Writes the line's end, with its result or its fault, and its tree.
void finishLine(const cli::Place& place, const Conversion& conversion) {
  trace::End end{};
  end.program = trace::Program::transcriber;
  end.expression = tracer.expression;
  end.line = place.index;
  end.failed = conversion.error == Error::none ? 0 : 1;
  end.result = end.failed == 0 ? conversion.result : "";
  std::string code = trace::errorCode(errorText(conversion.error));
  end.code = code;
  end.message = end.failed == 1 ? errorText(conversion.error) : "";
  end.faultColumn = tracer.watch->faultColumn();
  end.root = end.failed == 0 ? tracer.watch->root() : trace::noNode;
  end.tree = end.root != trace::noNode ? &tracer.tree : nullptr;
  tracer.writer->end(end);
}

}  // namespace

void startTrace(std::unique_ptr<trace::Writer> writer) {
  tracer.writer = writer != nullptr ? std::move(writer) : trace::makeWriter(traceSettings);
  tracer.watch = std::make_unique<Watch>(*tracer.writer,
                                         traceSettings.show.tree == 1 ? &tracer.tree : nullptr);
}

int traceLine(char mode, Error lineError, std::size_t length, GivenLine expression,
              const cli::Place& place, std::FILE* out) {
  startLine(place, expression, mode);
  Conversion conversion = convertMeasuredLine(mode, lineError, length, out, tracer.watch.get());
  finishLine(place, conversion);
  cli::writeLines(out, tracer.writer->written());
  tracer.writer->clear();
  if (conversion.error != Error::none) {
    cli::report({cli::placeText(place), errorText(conversion.error)});
    return 0;
  }
  if (tracer.writer->answerLineFollows() == 1) {
    cli::writeLines(out, std::string(conversion.result) + "\n");
  }
  return 1;
}

void finishTrace(std::FILE* out) {
  if (tracer.writer != nullptr) {
    tracer.writer->close();
    cli::writeLines(out, tracer.writer->written());
    tracer.writer->clear();
  }
}

}  // namespace converter
