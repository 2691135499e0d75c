// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The long options of the companion programs: "--name VALUE" or
// "--name=VALUE", flags alone, "--" before names that begin with a dash;
// "-h" for "--help". File names are names: "-" is refused, not taken for
// standard input or output.

#include <cstddef>
#include <optional>
#include <span>
#include <string>

namespace brelvank::tools {

// What a name on the command line is for, to say what "-" would have been.
enum class NameFor { reading, writing, output_folder };

// Many programs take "-" for standard input or output; these read and
// write named files only, and a file called "-" is an accident more often
// than not. Throws UsageProblem for "-", naming what the name was for.
void refuse_standard_stream(const std::string& what, const std::string& name, NameFor use);

class OptionReader {
 public:
  explicit OptionReader(std::span<const std::string> arguments) : arguments_(arguments) {}

  bool done() const { return at_ >= arguments_.size(); }
  // The argument at hand; an operand when it does not begin with "-", or
  // once "--" has been passed.
  const std::string& current() const { return arguments_[at_]; }
  bool at_operand() const;
  // Takes the "--" after which every argument is an operand.
  bool take_end_of_options();
  // Takes a flag of this name; "--name=..." is refused.
  bool take_flag(const std::string& name);
  // Takes an option of this name with its value; a missing or empty value
  // is refused.
  std::optional<std::string> take_value(const std::string& name);
  void skip() { ++at_; }

 private:
  std::span<const std::string> arguments_;
  std::size_t at_ = 0;
  bool options_ended_ = false;
};

}  // namespace brelvank::tools
