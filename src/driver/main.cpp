// vxbullet: turns the Vexo card game's score files into bulletin screens.
#include "driver/command_line.h"
#include "driver/driver.h"
#include "platform/files/input_files.h"
#include "platform/process/end_signals.h"
#include "platform/process/process.h"
#include "platform/process/standard_stream.h"
#include "platform/terminal/console.h"
#include "platform/terminal/terminal_echo.h"

int main(int argc, char** argv) {
  vx::prepare_process();
  vx::end_cleanly_on_signals();
  // Every command but a run is answered before the terminal is touched.
  if (const vx::CommandLine line = vx::parse_command_line(argc, argv); line.action != vx::CommandLineAction::run) {
    vx::StandardStream standard_output(vx::StandardStream::output);
    vx::StandardStream standard_error(vx::StandardStream::error);
    return vx::run_command(line, argc, argv, standard_output, standard_error, standard_error.is_terminal());
  }
  vx::Console& console = vx::open_console();
  vx::StandardStream standard_output(vx::StandardStream::output);
  vx::StandardStream standard_error(vx::StandardStream::error);
  // Score-file lines printed on the console's terminal move its cursor.
  vx::TerminalEcho echoed(standard_output, console);
  vx::OutputTarget& out =
      console.is_terminal() && standard_output.is_terminal() ? static_cast<vx::OutputTarget&>(echoed) : standard_output;
  static vx::DiskFiles score_files;
  vx::ProgramIo io{console, out, standard_error, score_files};
  return vx::run_program(argc, argv, io);
}
