// SPDX-License-Identifier: GPL-2.0-or-later
#include "companions/shared/option_values.h"

#include "companions/shared/tool_errors.h"

namespace brelvank::tools {

// Walks the command line with one position, at_, which moves on only when an argument is taken, so
// a caller can try one option name after another. An argument must remain before any of the tests,
// as they read the current one unchecked. The take functions ignore whether "--" has passed, so
// at_operand has to be asked first.
void refuse_standard_stream(const std::string& what, const std::string& name, NameFor use) {
  if (name != "-") return;
  const bool folder = use == NameFor::output_folder;
  throw UsageProblem(what + ": '-' would be standard " + (use == NameFor::reading ? "input" : "output") +
                     ", which is not supported; give a " + (folder ? "folder" : "file") +
                     " name (./- for a " + (folder ? "folder" : "file") + " named -)");
}

bool OptionReader::take_end_of_options() {
  if (options_ended_ || current() != "--") return false;
  options_ended_ = true;
  ++at_;
  return true;
}

bool OptionReader::at_operand() const {
  // The empty test must precede front(), which needs a character. A lone "-" counts as an operand.
  return options_ended_ || current().empty() || current().front() != '-' || current() == "-";
}

bool OptionReader::take_flag(const std::string& name) {
  if (current() == name) {
    ++at_;
    return true;
  }
  if (current().starts_with(name + "=")) throw UsageProblem("option " + name + " takes no value");
  return false;
}

std::optional<std::string> OptionReader::take_value(const std::string& name) {
  if (current() == name) {
    // An empty value (--output '') names nothing: as bad as none.
    if (at_ + 1 >= arguments_.size() || arguments_[at_ + 1].empty())
      throw UsageProblem("option " + name + " needs a value");
    at_ += 2;
    return arguments_[at_ - 1];
  }
  // Including "=" in the prefix keeps --from from matching a longer name such as --fromage=3.
  if (current().starts_with(name + "=")) {
    std::string value = current().substr(name.size() + 1);
    ++at_;
    if (value.empty()) throw UsageProblem("option " + name + " needs a value");
    return value;
  }
  return std::nullopt;
}

}  // namespace brelvank::tools
