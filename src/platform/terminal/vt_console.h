// The status display on a terminal that takes ANSI/VT escape sequences.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/output_stream.h"
#include "platform/terminal/screen_model.h"

namespace vx {

// A real terminal driven with ANSI/VT escape sequences. The model decides
// every position, so the rules hold whatever the terminal's size; output
// is collected and sent in a few writes.
class VtConsole final : public ScreenModel {
 public:
  explicit VtConsole(OutputTarget& terminal) : terminal_(terminal) {}
  void clear_screen() override;
  void set_colour(int colour) override;
  void move_to(int column, int row) override;
  void clear_to_end_of_row() override;
  void write(std::string_view text) override;
  void flush() override;
  void finish() override;

 private:
  void emit(std::string_view bytes);
  void emit_position();

  OutputTarget& terminal_;
  char pending_[4096];
  std::size_t used_ = 0;
};

}  // namespace vx
