#pragma once

// A loopback instrument that reads what it is sent as IEEE 488.2 program messages in one stream
// (ProgramReader), as a real one does: a string or block that a write leaves open takes in what
// comes after it, the driver's step markers too, and a unit it rejects may be skipped past a
// quote. It answers each message it ends that has answered units, in one of two forms: joined by
// ";" in one line, or one line per query. The socket, the order of answers and their delays are
// ScriptedInstrument's.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/ProgramReader.h"
#include "tests/support/ScriptedInstrument.h"

namespace Morvane::Test {

enum class AnswerForm { kJoined, kLineByLine };

// A message's answers as the form gives them: joined into one, after the delays of all of them
// added up, or one per query.
inline std::vector<ScriptedInstrument::Answer> Compose(AnswerForm form,
                                                       std::vector<ScriptedInstrument::Answer> answers) {
  if (form == AnswerForm::kLineByLine || answers.size() < 2) return answers;
  ScriptedInstrument::Answer joined = std::move(answers.front());
  for (std::size_t i = 1; i < answers.size(); ++i) {
    joined.text += ";" + answers[i].text;
    joined.delay += answers[i].delay;
  }
  return {std::move(joined)};
}

// The answer to one answered unit, given its bytes (without its ";" or newline); none leaves it
// unanswered.
using UnitResponder =
    std::function<std::optional<ScriptedInstrument::Answer>(const ProgramUnit& unit, std::string_view text)>;
// Changes the answers to the n-th message received, counted from 1 (the driver's own "*IDN?" when
// it opened is the first).
using MessageAdjust = std::function<void(std::size_t message, std::vector<ScriptedInstrument::Answer>& answers)>;

// The stream reader of such an instrument, for ScriptedInstrument's constructor.
inline ScriptedInstrument::StreamReader ReadingPrograms(ReaderOptions options, AnswerForm form, UnitResponder respond,
                                                        MessageAdjust adjust = {}) {
  struct Shared {
    UnitResponder respond;
    MessageAdjust adjust;
  };
  auto shared = std::make_shared<Shared>(Shared{std::move(respond), std::move(adjust)});
  return [reader = ProgramReader(std::move(options)), form, shared, stream = std::string(),
          count = std::size_t{0}](std::string_view bytes) mutable {
    stream.append(bytes);
    std::vector<ScriptedInstrument::Message> messages;
    std::size_t taken = 0;
    for (ProgramMessage& message : reader.Read(bytes)) {
      std::string text = stream.substr(taken, message.size);
      taken += message.size;
      auto answers = [form, shared, index = ++count, message = std::move(message), text] {
        std::vector<ScriptedInstrument::Answer> answers;
        for (const ProgramUnit& unit : message.units) {
          if (!unit.Answered()) continue;
          if (auto answer = shared->respond(unit, std::string_view(text).substr(unit.from, unit.to - unit.from)))
            answers.push_back(std::move(*answer));
        }
        answers = Compose(form, std::move(answers));
        if (shared->adjust) shared->adjust(index, answers);
        return answers;
      };
      if (!text.empty() && text.back() == '\n') text.pop_back();
      messages.push_back({std::move(text), std::move(answers)});
    }
    stream.erase(0, taken);
    return messages;
  };
}

}  // namespace Morvane::Test
